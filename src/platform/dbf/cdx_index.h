#pragma once
// A Visual FoxPro compound index file (.cdx): its tags, their B-trees, and the multi-user rules.
//
// This layer works on encoded key bytes (see cdx_key.h) and record numbers; computing keys from
// rows and evaluating FOR conditions belong to the table layer, which passes the results in. Key
// and FOR expression texts are stored and returned unchanged.
//
// Multi-user: in Shared mode every call takes the index lock (byte 0x7FFFFFFE of the file): a
// shared lock for reads, so many stations can seek at once, and an exclusive lock for writes.
// A station writing in the original engine takes the byte exclusively for reads too, which still
// conflicts correctly with both of our lock kinds. Decoded pages are cached only while the update
// counter of the directory header (bytes 8-11) stays unchanged; every write bumps it before the
// lock is released, so another station's next call sees the change. Take holdRead()/holdWrite()
// to make several calls under one lock (a scan of many rows, or one row's keys in every tag):
// pages changed under a write hold are written together when the outermost hold ends, pages the
// file does not have yet first, so a full disk fails the write before a page in use changes.
//
// Exclusive mode keeps changed pages in memory across calls (until flush(), the index's end or
// many gather) and holds the index lock byte while it does, so a second writer is refused. A key
// change edits the one decoded page it lands in; a failed call takes its key changes back from a
// log of the entries it changed, not from copies of pages.
//
// Stored order: ascending by key bytes, equal keys by record number. A descending tag stores its
// keys ascending too (only a header flag says descending); cursors walk it backwards, so they give
// the tag's own order. Unique tags keep one entry per key, the lowest record number (see insert).
// Erasing a unique tag's entry does not bring in another row with the same key (the table layer
// knows the rows and inserts the next one if it wants that; a rebuild does it anyway).
//
// A damaged page (bad offset, impossible counts or masks, broken chains, loops) gives
// IndexMismatch (114) and is never followed. Not thread-safe: one CdxIndex per thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dbf/cdx_page.h"
#include "platform/dbf/cdx_types.h"
#include "platform/dbf/file.h"
#include "platform/dbf/status.h"
#include "platform/dbf/value.h"

namespace kelvora::dbf {

class CdxCursor;

class CdxIndex {
  public:
    enum class Sharing { Exclusive, Shared };

    // Opens an existing index. Exclusive means the caller holds the table exclusively, so no
    // other process touches the index: no locks are taken and the cache is never re-validated.
    [[nodiscard]] static Result<std::unique_ptr<CdxIndex>> open(const std::string& path,
                                                                Sharing sharing,
                                                                File::Access access);
    // Creates a new index without tags (AlreadyExists when the path exists).
    [[nodiscard]] static Result<std::unique_ptr<CdxIndex>> create(const std::string& path,
                                                                  Sharing sharing);
    // Creates a new index file from an empty-index image (see emptyImage) and opens it.
    [[nodiscard]] static Result<std::unique_ptr<CdxIndex>> createFromImage(const std::string& path,
                                                                           const Bytes& image,
                                                                           Sharing sharing);
    // The bytes of an index holding these tags and no keys.
    [[nodiscard]] static Result<Bytes> imageOf(const std::vector<CdxTagDef>& tags);

    ~CdxIndex();
    CdxIndex(const CdxIndex&) = delete;
    CdxIndex& operator=(const CdxIndex&) = delete;

    [[nodiscard]] const std::string& path() const noexcept { return file_.path(); }

    // --- tags -----------------------------------------------------------------------------
    // Every tag in stored (creation) order, with its texts, kind, flags and key length.
    [[nodiscard]] Result<std::vector<CdxTagInfo>> tags();
    // Case-insensitive; NotFound when there is no such tag.
    [[nodiscard]] Result<CdxTagId> findTag(std::string_view name);
    [[nodiscard]] Result<CdxTagInfo> tagInfo(CdxTagId tag);
    // Tells the layer what the tag's keys are (the file cannot say). Until told, keys read as
    // Character and writes leave no trailing bytes out, so nothing is written wrongly; but pages
    // of other writers decode right only with the right type, so set it for every tag at open.
    [[nodiscard]] Status setKeyType(CdxTagId tag, CdxKeyType type);
    // Adds a tag built bottom-up from `keys` (sorted here when they are not; a unique or
    // candidate tag keeps the lowest record number of each key). AlreadyExists for a used name.
    [[nodiscard]] Result<CdxTagId> addTag(const CdxTagDef& def, CdxKeyList keys);
    [[nodiscard]] Status dropTag(CdxTagId tag);
    // Rewrites the whole file with every tag rebuilt from the given keys (one list per tag, in
    // the order tags() gives). Tag definitions and names are kept (CdxTagIds stay valid); the
    // file is written afresh and shrinks to what the keys need.
    [[nodiscard]] Status rebuild(std::vector<CdxKeyList> keysPerTag);
    // Empties every tag.
    [[nodiscard]] Status zap();
    // The bytes of this index with the same tags and no keys.
    [[nodiscard]] Result<Bytes> emptyImage();

    // --- keys -----------------------------------------------------------------------------
    // Adds (key, recno); `key` must be exactly the tag's key length. Returns whether the entry is
    // now in the tag. A unique tag that already holds the key keeps the lower record number (so a
    // lower one replaces a higher one, as a rebuild would choose); a candidate tag refuses a
    // duplicate with AlreadyExists ("Uniqueness of index ... is violated").
    [[nodiscard]] Result<bool> insert(const CdxTagId& tag, std::string_view key, uint32_t recno);
    // Removes (key, recno); returns false when that entry was not there.
    [[nodiscard]] Result<bool> erase(const CdxTagId& tag, std::string_view key, uint32_t recno);
    [[nodiscard]] Result<uint64_t> count(CdxTagId tag);
    // Checks the whole tree of the tag (every page, key order, interior keys, sibling chains);
    // returns the key count, or IndexMismatch (114) saying what is wrong.
    [[nodiscard]] Result<uint64_t> verify(CdxTagId tag);
    [[nodiscard]] CdxCursor cursor(CdxTagId tag);

    // --- locking --------------------------------------------------------------------------
    // A lock held on the index until release() or destruction; must not outlive the index.
    class Hold {
      public:
        Hold() = default;
        ~Hold() { release(); }
        Hold(Hold&& o) noexcept : index_(std::exchange(o.index_, nullptr)) {}
        Hold& operator=(Hold&& o) noexcept;
        void release() noexcept;

      private:
        friend class CdxIndex;
        explicit Hold(CdxIndex* index) : index_(index) {}
        CdxIndex* index_ = nullptr;
    };
    // Holds may nest. A write hold taken inside a read hold drops and retakes the lock
    // exclusively (waiting for readers), after which cursors re-seek their positions.
    [[nodiscard]] Result<Hold> holdRead();
    [[nodiscard]] Result<Hold> holdWrite();

    // Writes the changed pages now. In Shared mode they are written anyway when the outermost
    // hold ends (call this to learn of a write failure before releasing the hold); in Exclusive
    // mode they are kept across calls until flush(), the index's end, or a few thousand gather.
    [[nodiscard]] Status flush();

    // True when a write of changed pages (here or by any process) was cut short: the pages may
    // disagree with each other or with the table, and only a rebuild makes the index whole.
    [[nodiscard]] Result<bool> writeWasCutShort();
    // While kept, the write mark set by a page write is not cleared when the pages are written:
    // the index's change goes with another file's write (a row) that is yet to come. Ending the
    // keeping with `agrees` clears the mark; without, it stays until a rebuild.
    void keepWriteMark(bool keep) noexcept { keepMark_ = keep; }
    [[nodiscard]] Status keepWriteMark(bool keep, bool agrees);

    // Pages read from the file since open (a measure for tests and benchmarks).
    [[nodiscard]] uint64_t pagesRead() const noexcept { return pagesRead_; }

  private:
    friend class CdxCursor;
    struct Tree {
        uint32_t header = 0;
        uint16_t keyLength = 0;
        uint8_t fill = ' ';
        int16_t packFill = ' ';  // -1 while the key type is unknown: write every byte
        bool unique = false;
    };
    struct TagState {
        CdxTagInfo info;
        cdx::TagHeader header;
    };
    struct Position {
        std::shared_ptr<const cdx::Node> leaf;
        size_t index = 0;  // == leaf->size() means past the end
    };
    using NodePtr = std::shared_ptr<cdx::Node>;
    // One level of a descent. The nodes stay owned by the page table, which drops nothing while
    // a call runs (see trimCache), so plain pointers do.
    struct Step {
        cdx::Node* node = nullptr;
        size_t index = 0;
    };
    static constexpr int kMaxDepth = 32;
    // A decoded page and whether it differs from the file.
    struct Slot {
        NodePtr node;
        bool dirty = false;
    };
    // One key change made under the current write hold, to be taken back when the hold's call
    // fails (exclusive use, where changed pages are kept across calls): the tag, what was done and
    // the entry (its key bytes in undoKeys_).
    struct UndoEntry {
        Tree tree;
        bool inserted = false;
        uint32_t recno = 0;
        size_t keyAt = 0;
    };
    // The path of a tag's last insert, to start the next one from while no node of the tag was
    // added or had its entries moved (not stale) and no page was dropped (structure_ unchanged).
    struct Finger {
        uint32_t header = 0;
        uint64_t structure = ~uint64_t{0};
        bool stale = true;
        uint32_t leaf = cdx::kNoPage;  // the leaf's page
        bool repeated = false;  // the last two inserts went to that leaf or the next: worth a look
        size_t pathSize = 0;
        Step path[kMaxDepth + 2];
    };
    enum class Bound { Lower, Upper };

    CdxIndex(File file, Sharing sharing, bool writable);

    // Locking and cache validation.
    [[nodiscard]] Status acquire(LockKind kind);
    void releaseOne() noexcept;
    [[nodiscard]] Status refresh();
    void invalidate();
    [[nodiscard]] Status ensureLoaded();
    [[nodiscard]] Status loadDirectory();
    [[nodiscard]] Result<const TagState*> tagState(const CdxTagId& tag);
    [[nodiscard]] Tree treeOf(const TagState& tag) const;
    [[nodiscard]] Tree directoryTree() const;
    [[nodiscard]] uint32_t rootOf(const Tree& tree) const;
    void setRoot(const Tree& tree, uint32_t root);
    [[nodiscard]] Status requireWritable() const;
    [[nodiscard]] bool keepsPages() const noexcept { return sharing_ == Sharing::Exclusive; }
    // Exclusive use: whether a write hold is held with the index loaded and no error waiting, so
    // a key change can go ahead without taking another (what a nested hold would do, since its
    // end writes nothing here: changed pages wait for flush()).
    [[nodiscard]] bool insideWriteHold() const noexcept {
        return keepsPages() && holdDepth_ > 0 && writeInHold_ && loaded_ && deferredError_.ok();
    }

    // Pages.
    [[nodiscard]] Slot* slotOf(uint32_t offset) noexcept;
    // The decoded page at `offset` when it is cached, else null (readPage reads it).
    [[nodiscard]] cdx::Node* cachedPage(uint32_t offset) const noexcept {
        const size_t page = offset / cdx::kPageSize;
        return page < pages_.size() ? pages_[page].node.get() : nullptr;
    }
    [[nodiscard]] Result<cdx::Node*> readPage(const Tree& tree, uint32_t offset);
    [[nodiscard]] Result<NodePtr> readNode(const Tree& tree, uint32_t offset);
    [[nodiscard]] NodePtr shared(const cdx::Node* node) noexcept;
    // Marks a node changed in place; changed pages are written together when the outermost
    // hold ends (or at flush()).
    void touch(cdx::Node* node);
    cdx::Node* adopt(cdx::Node&& node);
    void dropSlot(uint32_t offset) noexcept;
    // Drops clean pages beyond the cache's limit; only between calls, never under a hold's descent.
    void trimCache() noexcept;
    // Writes changed pages, freed pages, roots and the directory header: pages the file does not
    // have yet first, so a full disk fails before any page the file's trees use is overwritten.
    [[nodiscard]] Status flushPages();
    // Forgets every change not yet written and every cached page.
    void discardChanges() noexcept;
    // Ends a write call: on failure forgets unwritten changes and every cached page.
    [[nodiscard]] Status endWrite(Status status);
    // Ends an insert or erase: like endWrite, except that Exclusive mode keeps the changed pages
    // and on failure takes back the key changes made since the outermost hold began.
    [[nodiscard]] Status endKeyWrite(Status status);
    void noteUndo(const Tree& tree, bool inserted, std::string_view key, uint32_t recno);
    [[nodiscard]] Status takeBack();
    [[nodiscard]] Result<uint32_t> allocatePage();
    void releasePage(uint32_t offset);
    [[nodiscard]] Status checkPageOffset(uint32_t offset);
    [[nodiscard]] Status writeDirectoryHeader();
    // Before a change: the first one of a write marks the index changed (see markDirtyFirst).
    [[nodiscard]] Status markDirty() {
        if (dirty_ && (writerClaimed_ || !keepsPages())) return {};
        return markDirtyFirst();
    }
    [[nodiscard]] Status markDirtyFirst();
    [[nodiscard]] Status reloadDirectory();
    [[nodiscard]] Status claimOneWriter();
    [[nodiscard]] Status setWriteMark(bool set);

    // Trees (stored order). descend fills path_ (pathSize_ levels, the leaf last).
    template <class Before>
    [[nodiscard]] Status descend(const Tree& tree, Before before);
    // The same, searching leaves for which useLeafBefore(leaf) holds with leafBefore instead.
    template <class Before, class UseLeafBefore, class LeafBefore>
    [[nodiscard]] Status descend(const Tree& tree, Before before, UseLeafBefore useLeafBefore,
                                 LeafBefore leafBefore);
    [[nodiscard]] Status descendTo(const Tree& tree, std::string_view key, uint32_t recno);
    // Fills path_ from the tag's last insert when (key, recno) lands in the same leaf.
    [[nodiscard]] bool descendByFinger(const Tree& tree, std::string_view key, uint32_t recno);
    void rememberPath(const Tree& tree);
    [[nodiscard]] Finger* fingerOf(const Tree& tree);
    // The node's decoded right neighbour, or nullptr when it is not in the page table.
    [[nodiscard]] cdx::Node* rightNeighbour(cdx::Node& node);
    // The tag's nodes were split, moved or given a new root: its remembered path may be wrong.
    void reshaped(const Tree& tree);
    // The last entries along the tag's right edge may be behind its last key (propagate leaves
    // them so); fixRightEdges sets them from the nodes below before pages are written or checked.
    void markRightEdgeStale(const Tree& tree);
    [[nodiscard]] Status fixRightEdges();
    [[nodiscard]] Result<Position> edge(const Tree& tree, bool last);
    [[nodiscard]] Result<Position> seekEntry(const Tree& tree, std::string_view key,
                                             uint32_t recno);
    [[nodiscard]] Result<Position> seekPrefix(const Tree& tree, std::string_view prefix,
                                              Bound bound);
    [[nodiscard]] Result<bool> stepForward(const Tree& tree, Position& pos);
    [[nodiscard]] Result<bool> stepBackward(const Tree& tree, Position& pos);
    [[nodiscard]] Result<bool> insertHeld(const CdxTagId& tag, std::string_view key,
                                          uint32_t recno);
    [[nodiscard]] Result<bool> eraseHeld(const CdxTagId& tag, std::string_view key, uint32_t recno);
    [[nodiscard]] Result<bool> treeInsert(const Tree& tree, std::string_view key, uint32_t recno);
    [[nodiscard]] Result<bool> treeErase(const Tree& tree, std::string_view key, uint32_t recno);
    [[nodiscard]] Status preferLeftNeighbour(const Tree& tree, std::string_view key,
                                             uint32_t recno);
    [[nodiscard]] Status readSiblingsForSplit(const Tree& tree);
    [[nodiscard]] Status propagate(const Tree& tree, size_t level, cdx::Node* child,
                                   cdx::Node* newRight);
    [[nodiscard]] Status splitNode(const Tree& tree, cdx::Node* node, cdx::Node*& right,
                                   size_t inserted, bool inRun);
    [[nodiscard]] Result<bool> shiftRight(const Tree& tree, cdx::Node* node);
    [[nodiscard]] Status removeNode(const Tree& tree, size_t level);
    [[nodiscard]] Status patchSibling(const Tree& tree, uint32_t offset, bool leftPointer,
                                      uint32_t value);
    [[nodiscard]] Status collectPages(const Tree& tree, std::vector<uint32_t>& pages);

    struct VerifyEntry;
    struct VerifyState;
    [[nodiscard]] Status verifyNode(VerifyState& v, uint32_t offset, int depth, VerifyEntry* first,
                                    VerifyEntry* last);

    // Bulk building.
    [[nodiscard]] Status writeImage(const Bytes& image);

    File file_;
    Sharing sharing_;
    bool writable_;
    int holdDepth_ = 0;
    bool exclusiveHeld_ = false;
    bool dirty_ = false;
    bool loaded_ = false;
    uint64_t epoch_ = 1;
    uint64_t pagesRead_ = 0;
    uint64_t fileSize_ = 0;
    uint8_t seenHeader_[12] = {};
    cdx::TagHeader directory_;
    std::vector<TagState> tags_;                            // by header offset
    std::unordered_map<std::string, CdxKeyType> keyTypes_;  // by upper-case name
    // The page table: decoded pages by page number (offset / 512).
    std::vector<Slot> pages_;
    size_t cachedPages_ = 0;
    std::vector<uint32_t> dirtyList_;  // offsets of changed pages (may repeat; the slot decides)
    size_t dirtyCount_ = 0;
    // Changes not yet written besides pages: released pages (linked into the free list when
    // written), tag roots, and the directory's root or free list.
    std::vector<uint32_t> pendingFree_;
    std::vector<std::pair<uint32_t, uint32_t>> pendingRoots_;  // tag header offset, root
    bool directoryPending_ = false;
    // Exclusive mode: whether this open holds the index lock byte while it keeps changed pages.
    bool writerClaimed_ = false;
    // The current descent.
    Step path_[kMaxDepth + 2];
    size_t pathSize_ = 0;
    // Counts changes that can leave every remembered path wrong: decoded pages dropped or
    // replaced. A change to one tag's shape (a split, a move, a new root) marks only that tag's
    // path stale (reshaped).
    uint64_t structure_ = 0;
    std::vector<Finger> fingers_;
    std::vector<uint32_t> staleEdges_;  // tag header offsets (markRightEdgeStale)
    // Exclusive mode, under a write hold: the key changes to take back when a call fails.
    bool writeInHold_ = false;
    bool undoing_ = false;
    bool torn_ = false;  // a failure came halfway through a change: only a reload undoes it
    std::vector<UndoEntry> undo_;
    std::string undoKeys_;
    // Scratch for trying a move of entries into a neighbour.
    std::string shiftKeys_;
    std::vector<uint32_t> shiftRecnos_;
    Status deferredError_;   // a page write that failed when a hold ended; the next call reports it
    bool cutShort_ = false;  // a page write failed here: the mark stays until a rebuild
    bool keepMark_ = false;
    bool markSet_ = false;  // the write mark is set in the file by us
};

// A position in one tag, walking the tag's own order (backwards through the stored keys of a
// descending tag). Every call takes the index lock (unless a hold is active) and re-seeks its
// key and record number when the index changed since the last call, so a cursor never follows a
// stale page: when its entry was removed it continues from where that entry would be.
class CdxCursor {
  public:
    // Each returns whether the cursor now stands on an entry (false: past the end / before the
    // beginning, where key() and recno() are not valid).
    [[nodiscard]] Result<bool> first();
    [[nodiscard]] Result<bool> last();
    [[nodiscard]] Result<bool> next();
    [[nodiscard]] Result<bool> prev();
    // Positions on the first entry, in the tag's order, whose key starts with `key` (`key` may be
    // shorter than the key length: a prefix; give the full length for an exact key). Returns
    // whether such an entry exists; when not, the cursor stands on the entry that would follow
    // (or past the end).
    [[nodiscard]] Result<bool> seek(std::string_view key);
    // Positions on exactly (key, recno) if present; otherwise like seek on the following entry.
    [[nodiscard]] Result<bool> seekEntry(std::string_view key, uint32_t recno);

    [[nodiscard]] bool valid() const noexcept { return valid_; }
    [[nodiscard]] const Bytes& key() const noexcept { return key_; }
    [[nodiscard]] uint32_t recno() const noexcept { return recno_; }
    [[nodiscard]] CdxTagId tag() const noexcept { return tag_; }

  private:
    friend class CdxIndex;
    CdxCursor(CdxIndex* index, CdxTagId tag) : index_(index), tag_(tag) {}
    // The tag's tree and whether it is descending, under the hold the caller took.
    [[nodiscard]] Result<CdxIndex::Tree> tree(bool& descending);
    [[nodiscard]] Result<bool> toEdge(bool logicalLast);
    [[nodiscard]] Result<bool> move(bool forward);
    bool settle(bool on);

    CdxIndex* index_;
    CdxTagId tag_;
    CdxIndex::Position pos_;
    uint64_t epoch_ = 0;
    bool descending_ = false;  // the tag's, as known at epoch_
    bool valid_ = false;
    Bytes key_;
    uint32_t recno_ = 0;
};

}  // namespace kelvora::dbf
