// Opening, locking, cache validation, page I/O and the tag directory of a compound index.
#include "platform/dbf/cdx_index.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/dbf/parallel_work.h"

namespace kelvora::dbf {

using namespace cdx;

namespace {

// Beyond this many decoded pages the clean ones are dropped between calls. Exclusive use (a
// table being filled or rebuilt) keeps up to 80 MB of the file, the six tags of a million rows
// and more; a station's shared opens keep 20 MB each, as many tables are open at once.
constexpr size_t kExclusiveCacheLimit = 160000;
constexpr size_t kSharedCacheLimit = 40000;
// Exclusive use: changed pages are kept across calls (nobody else reads the file) and written at
// flush(), at close, or once as many have gathered as the cache keeps (writing them sooner only
// writes pages that change again; the six tags of a million rows hold about 70,000).
constexpr size_t kDeferredPageLimit = kExclusiveCacheLimit;
// Adjacent pages go out in writes of at most this many bytes (a buffer of every new page of a big
// load would cost as much memory as the index).
constexpr size_t kMaxWriteBytes = size_t{1} << 20;
// Changed pages are encoded this many at a time (8 MB), on up to kEncodeThreads threads in pieces
// of kParallelEncodePages when there are more than that.
constexpr size_t kEncodeWindow = 16384;
constexpr size_t kParallelEncodePages = 2048;
constexpr size_t kEncodeThreads = 4;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string trimName(std::string_view key) {
    size_t n = key.size();
    while (n > 0 && (key[n - 1] == ' ' || key[n - 1] == '\0'))
        --n;
    return std::string(key.substr(0, n));
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

CdxTagKind kindOf(uint8_t options) {
    if ((options & kOptUnique) == 0) return CdxTagKind::None;
    return (options & kOptCandidate) ? CdxTagKind::Candidate : CdxTagKind::Unique;
}

}  // namespace

CdxIndex::CdxIndex(File file, Sharing sharing, bool writable)
    : file_(std::move(file)), sharing_(sharing), writable_(writable) {}

CdxIndex::~CdxIndex() {
    // A hold outlived us, or exclusive use kept changed pages: write them (and drop the lock).
    (void)flushPages();
    if ((holdDepth_ > 0 && sharing_ == Sharing::Shared) || writerClaimed_)
        file_.unlock(kIndexLockByte, 1);
}

Result<std::unique_ptr<CdxIndex>> CdxIndex::open(const std::string& path, Sharing sharing,
                                                 File::Access access) {
    auto file = File::open(path, access);
    if (!file) return file.status();
    std::unique_ptr<CdxIndex> index(
        new CdxIndex(std::move(*file), sharing, access == File::Access::ReadWrite));
    auto hold = index->holdRead();  // reads and checks the directory and every tag header
    if (!hold) return hold.status();
    if (sharing == Sharing::Exclusive) {
        // A mark left by a cut-short write stays until a rebuild, whatever is written now.
        auto cutShort = index->writeWasCutShort();
        if (!cutShort) return cutShort.status();
        index->cutShort_ = index->markSet_ = *cutShort;
    }
    return index;
}

// --- holds and cache validation ------------------------------------------------------------

CdxIndex::Hold& CdxIndex::Hold::operator=(Hold&& o) noexcept {
    if (this != &o) {
        release();
        index_ = std::exchange(o.index_, nullptr);
    }
    return *this;
}

void CdxIndex::Hold::release() noexcept {
    if (index_ != nullptr) std::exchange(index_, nullptr)->releaseOne();
}

Result<CdxIndex::Hold> CdxIndex::holdRead() {
    if (auto st = acquire(LockKind::Shared); !st) return st;
    return Hold(this);
}

Result<CdxIndex::Hold> CdxIndex::holdWrite() {
    if (auto st = requireWritable(); !st) return st;
    if (auto st = acquire(LockKind::Exclusive); !st) return st;
    writeInHold_ = true;
    return Hold(this);
}

Status CdxIndex::requireWritable() const {
    if (!writable_) return {ErrorCode::InvalidArgument, file_.path() + " is open read-only"};
    return {};
}

Status CdxIndex::acquire(LockKind kind) {
    if (!deferredError_.ok()) return std::exchange(deferredError_, Status{});
    if (sharing_ == Sharing::Shared) {
        if (holdDepth_ == 0 || (kind == LockKind::Exclusive && !exclusiveHeld_)) {
            if (holdDepth_ > 0) file_.unlock(kIndexLockByte, 1);  // upgrade: drop, then retake
            if (auto st = file_.lock(kIndexLockByte, 1, kind, LockWait::UntilGranted); !st) {
                if (holdDepth_ > 0) {  // try to get the read lock back for the outer hold
                    (void)file_.lock(kIndexLockByte, 1, LockKind::Shared, LockWait::UntilGranted);
                }
                return st;
            }
            exclusiveHeld_ = kind == LockKind::Exclusive;
            if (auto st = refresh(); !st) {
                if (holdDepth_ == 0) file_.unlock(kIndexLockByte, 1);
                return st;
            }
        }
    }
    ++holdDepth_;
    if (auto st = ensureLoaded(); !st) {
        releaseOne();
        return st;
    }
    return {};
}

void CdxIndex::releaseOne() noexcept {
    if (holdDepth_ == 0) return;
    if (--holdDepth_ > 0) return;
    writeInHold_ = false;
    undo_.clear();
    undoKeys_.clear();
    torn_ = false;
    if (!(keepsPages() && dirtyCount_ < kDeferredPageLimit)) {
        if (Status st = flushPages(); !st) {
            discardChanges();
            deferredError_ = std::move(st);
        }
        dirty_ = false;
    }
    trimCache();
    if (sharing_ == Sharing::Shared) {
        file_.unlock(kIndexLockByte, 1);
        exclusiveHeld_ = false;
    }
}

Status CdxIndex::refresh() {
    uint8_t now[12];
    if (auto st = file_.readExactly(0, now, sizeof now); !st)
        return damaged(file_.path() + ": the index header cannot be read");
    if (loaded_ && std::memcmp(now, seenHeader_, sizeof now) == 0) return {};
    invalidate();
    return {};
}

void CdxIndex::invalidate() {
    // Changed pages stay (they are what the file will hold); every other page is read again.
    for (Slot& slot : pages_)
        if (slot.node && !slot.dirty) slot.node.reset();
    cachedPages_ = dirtyCount_;
    loaded_ = false;
    ++epoch_;
    ++structure_;
}

Status CdxIndex::ensureLoaded() {
    if (loaded_) return {};
    auto size = file_.size();
    if (!size) return size.status();
    fileSize_ = *size;
    if (fileSize_ < kHeaderSize + kPageSize || fileSize_ % kPageSize != 0)
        return damaged(file_.path() + ": the index file is truncated (" +
                       std::to_string(fileSize_) + " bytes)");
    for (uint32_t offset : dirtyList_)  // kept pages not yet written past the end
        fileSize_ = std::max<uint64_t>(fileSize_, uint64_t{offset} + kPageSize);
    for (uint32_t offset : pendingFree_)
        fileSize_ = std::max<uint64_t>(fileSize_, uint64_t{offset} + kPageSize);
    if (auto st = loadDirectory(); !st) {
        invalidate();
        return st;
    }
    loaded_ = true;
    return {};
}

Status CdxIndex::loadDirectory() {
    uint8_t header[kHeaderSize];
    if (auto st = file_.readExactly(0, header, sizeof header); !st)
        return damaged(file_.path() + ": the tag directory cannot be read");
    auto dir = parseTagHeader(header, file_.path() + " tag directory");
    if (!dir) return dir.status();
    if (dir->keyLength != kTagNameLength)
        return damaged(file_.path() + ": the tag directory has key length " +
                       std::to_string(dir->keyLength));
    directory_ = std::move(*dir);
    std::memcpy(seenHeader_, header, sizeof seenHeader_);

    std::vector<TagState> tags;
    const Tree tree = directoryTree();
    auto pos = edge(tree, false);
    if (!pos) return pos.status();
    Position p = *pos;
    for (size_t guard = 0; p.index < p.leaf->size(); ++guard) {
        if (guard > fileSize_ / kHeaderSize) return damaged(file_.path() + ": tag directory loops");
        const std::string name = trimName(p.leaf->key(p.index));
        const uint32_t offset = p.leaf->recnos[p.index];
        if (offset % kPageSize != 0 || offset < kHeaderSize || offset + kHeaderSize > fileSize_)
            return damaged(file_.path() + ": the header of tag " + name + " lies at offset " +
                           std::to_string(offset) + ", outside the file");
        uint8_t bytes[kHeaderSize];
        if (auto st = file_.readExactly(offset, bytes, sizeof bytes); !st)
            return damaged(file_.path() + ": the header of tag " + name + " cannot be read");
        auto parsed = parseTagHeader(bytes, file_.path() + " tag " + name);
        if (!parsed) return parsed.status();
        TagState tag;
        tag.header = std::move(*parsed);
        CdxTagInfo& info = tag.info;
        info.name = upper(name);  // stored upper case; other writers may not have
        info.keyExpression = tag.header.keyExpression;
        info.forExpression = tag.header.forExpression;
        info.options = tag.header.options;
        info.kind = kindOf(tag.header.options);
        info.descending = tag.header.descending;
        info.keyLength = tag.header.keyLength;
        info.headerOffset = offset;
        auto type = keyTypes_.find(upper(name));
        info.keyType = type == keyTypes_.end() ? CdxKeyType::Character : type->second;
        info.keyTypeKnown = type != keyTypes_.end();
        tags.push_back(std::move(tag));
        auto more = stepForward(tree, p);
        if (!more) return more.status();
        if (!*more) break;
    }
    std::sort(tags.begin(), tags.end(), [](const TagState& a, const TagState& b) {
        return a.info.headerOffset < b.info.headerOffset;
    });
    tags_ = std::move(tags);
    return {};
}

// --- tags ----------------------------------------------------------------------------------

CdxIndex::Tree CdxIndex::directoryTree() const {
    return Tree{0, kTagNameLength, static_cast<uint8_t>(' '), ' ', true};
}

CdxIndex::Tree CdxIndex::treeOf(const TagState& tag) const {
    const uint8_t fill = tag.info.keyType == CdxKeyType::Character ? ' ' : 0;
    return Tree{tag.info.headerOffset, tag.info.keyLength, fill,
                static_cast<int16_t>(tag.info.keyTypeKnown ? fill : -1),
                tag.info.kind != CdxTagKind::None};
}

uint32_t CdxIndex::rootOf(const Tree& tree) const {
    if (tree.header == 0) return directory_.root;
    for (const TagState& t : tags_)
        if (t.info.headerOffset == tree.header) return t.header.root;
    return kNoPage;
}

void CdxIndex::setRoot(const Tree& tree, uint32_t root) {
    reshaped(tree);
    // Written with the pages (after them), so the file never names a root it does not hold.
    if (tree.header == 0) {
        directory_.root = root;
        directoryPending_ = true;
        return;
    }
    for (TagState& t : tags_)
        if (t.info.headerOffset == tree.header) t.header.root = root;
    for (auto& [header, pending] : pendingRoots_)
        if (header == tree.header) {
            pending = root;
            return;
        }
    pendingRoots_.emplace_back(tree.header, root);
}

Result<const CdxIndex::TagState*> CdxIndex::tagState(const CdxTagId& tag) {
    if (tag.slot < tags_.size() && tags_[tag.slot].info.name == tag.name) return &tags_[tag.slot];
    for (size_t i = 0; i < tags_.size(); ++i) {  // ids carry the stored upper-case name
        if (tags_[i].info.name != tag.name) continue;
        tag.slot = static_cast<uint32_t>(i);
        return &tags_[i];
    }
    for (const TagState& t : tags_)
        if (sameName(t.info.name, tag.name)) return &t;
    return Status(ErrorCode::NotFound, file_.path() + ": the tag is no longer in the index");
}

Result<std::vector<CdxTagInfo>> CdxIndex::tags() {
    auto hold = holdRead();
    if (!hold) return hold.status();
    std::vector<CdxTagInfo> out;
    for (const TagState& t : tags_)
        out.push_back(t.info);
    return out;
}

Result<CdxTagId> CdxIndex::findTag(std::string_view name) {
    auto hold = holdRead();
    if (!hold) return hold.status();
    const std::string wanted = upper(trimName(name));
    for (const TagState& t : tags_)
        if (t.info.name == wanted) return CdxTagId{t.info.name};
    return Status(ErrorCode::NotFound, "tag " + std::string(name) + " not found in " + path());
}

Result<CdxTagInfo> CdxIndex::tagInfo(CdxTagId tag) {
    auto hold = holdRead();
    if (!hold) return hold.status();
    auto state = tagState(tag);
    if (!state) return state.status();
    return (*state)->info;
}

Status CdxIndex::setKeyType(CdxTagId tag, CdxKeyType type) {
    auto hold = holdRead();
    if (!hold) return hold.status();
    for (TagState& t : tags_) {
        if (!sameName(t.info.name, tag.name)) continue;
        keyTypes_[upper(t.info.name)] = type;
        if (t.info.keyType != type || !t.info.keyTypeKnown) {
            t.info.keyTypeKnown = true;
            if (auto st = flushPages(); !st) return endWrite(st);
            t.info.keyType = type;
            for (Slot& slot : pages_)  // pages decoded with the other trailing byte
                slot.node.reset();
            cachedPages_ = 0;
            ++epoch_;
            ++structure_;
        }
        return {};
    }
    return {ErrorCode::NotFound, path() + ": the tag is no longer in the index"};
}

// --- pages ---------------------------------------------------------------------------------

Status CdxIndex::checkPageOffset(uint32_t offset) {
    if (offset % kPageSize != 0 || offset < kHeaderSize)
        return damaged(path() + ": page offset " + std::to_string(offset) + " is not a page");
    if (uint64_t{offset} + kPageSize > fileSize_) {
        auto size = file_.size();
        if (!size) return size.status();
        fileSize_ = *size;
        if (uint64_t{offset} + kPageSize > fileSize_)
            return damaged(path() + ": page offset " + std::to_string(offset) +
                           " lies beyond the end of the file (" + std::to_string(fileSize_) +
                           " bytes)");
    }
    return {};
}

CdxIndex::Slot* CdxIndex::slotOf(uint32_t offset) noexcept {
    const size_t page = offset / kPageSize;
    return page < pages_.size() ? &pages_[page] : nullptr;
}

Result<Node*> CdxIndex::readPage(const Tree& tree, uint32_t offset) {
    if (Slot* slot = slotOf(offset); slot != nullptr && slot->node) return slot->node.get();
    if (auto st = checkPageOffset(offset); !st) return st;
    uint8_t page[kPageSize];
    if (auto st = file_.readExactly(offset, page, sizeof page); !st)
        return damaged(path() + ": index page at offset " + std::to_string(offset) +
                       " cannot be read (" + st.message() + ")");
    ++pagesRead_;
    auto node = decodeNode(page, offset, tree.keyLength, tree.fill);
    if (!node) return Status(ErrorCode::IndexMismatch, path() + ": " + node.status().message());
    node->packFill = tree.packFill;
    const size_t at = offset / kPageSize;
    if (at >= pages_.size()) pages_.resize(std::max(at + 1, pages_.size() * 2));
    pages_[at].node = std::make_shared<Node>(std::move(*node));
    pages_[at].dirty = false;
    ++cachedPages_;
    return pages_[at].node.get();
}

Result<CdxIndex::NodePtr> CdxIndex::readNode(const Tree& tree, uint32_t offset) {
    auto node = readPage(tree, offset);
    if (!node) return node.status();
    return pages_[offset / kPageSize].node;
}

CdxIndex::NodePtr CdxIndex::shared(const Node* node) noexcept {
    Slot* slot = slotOf(node->offset);
    return slot != nullptr ? slot->node : NodePtr();
}

void CdxIndex::trimCache() noexcept {
    if (cachedPages_ <= (keepsPages() ? kExclusiveCacheLimit : kSharedCacheLimit)) return;
    for (Slot& slot : pages_)
        if (slot.node && !slot.dirty) slot.node.reset();
    cachedPages_ = dirtyCount_;
    ++epoch_;
    ++structure_;
}

void CdxIndex::touch(Node* node) {
    Slot* slot = slotOf(node->offset);
    if (!slot->dirty) {
        slot->dirty = true;
        ++dirtyCount_;
        dirtyList_.push_back(node->offset);
    }
    ++epoch_;
}

Node* CdxIndex::adopt(Node&& node) {
    const size_t at = node.offset / kPageSize;
    if (at >= pages_.size()) pages_.resize(std::max(at + 1, pages_.size() * 2));
    Slot& slot = pages_[at];
    if (!slot.node)
        ++cachedPages_;
    else
        ++structure_;  // a node some remembered path may still point at goes
    slot.node = std::make_shared<Node>(std::move(node));
    Node* ptr = slot.node.get();
    touch(ptr);
    return ptr;
}

void CdxIndex::dropSlot(uint32_t offset) noexcept {
    ++structure_;
    Slot* slot = slotOf(offset);
    if (slot == nullptr || !slot->node) return;
    if (slot->dirty) --dirtyCount_;
    slot->dirty = false;
    slot->node.reset();
    --cachedPages_;
}

void CdxIndex::discardChanges() noexcept {
    for (uint32_t offset : dirtyList_)
        dropSlot(offset);
    dirtyList_.clear();
    dirtyCount_ = 0;
    pendingFree_.clear();
    pendingRoots_.clear();
    directoryPending_ = false;
    undo_.clear();
    undoKeys_.clear();
    torn_ = false;
    invalidate();
}

Status CdxIndex::setWriteMark(bool set) {
    if (!set && (cutShort_ || keepMark_ || !markSet_)) return {};
    if (set && markSet_) return {};
    const uint8_t mark = set ? kWriteMarkSet : 0;
    if (auto st = file_.writeAt(kHdrWriteMark, &mark, 1); !st) return st;
    markSet_ = set;
    return {};
}

Status CdxIndex::keepWriteMark(bool keep, bool agrees) {
    keepMark_ = keep;
    if (!agrees) {
        cutShort_ = cutShort_ || markSet_;
        return {};
    }
    return setWriteMark(false);
}

Result<bool> CdxIndex::writeWasCutShort() {
    uint8_t mark = 0;
    if (auto st = file_.readExactly(kHdrWriteMark, &mark, 1); !st) return st;
    return mark == kWriteMarkSet;
}

Status CdxIndex::flushPages() {
    if (auto st = fixRightEdges(); !st) return st;
    // A change that in the end wrote no page still set the mark: nothing is pending, clear it.
    if (dirtyList_.empty() && pendingFree_.empty() && pendingRoots_.empty() && !directoryPending_)
        return setWriteMark(false);
    // Set before the first page goes out; a write cut short leaves it set until a rebuild.
    if (auto st = setWriteMark(true); !st) return st;
    auto onDisk = file_.size();
    if (!onDisk) return onDisk.status();
    std::sort(dirtyList_.begin(), dirtyList_.end());
    dirtyList_.erase(std::unique(dirtyList_.begin(), dirtyList_.end()), dirtyList_.end());
    // Released pages join the free list (each names the next one).
    uint32_t freeHead = directory_.freeList;
    std::vector<std::pair<uint32_t, uint32_t>> freed;  // page, next free page
    for (uint32_t offset : pendingFree_) {
        freed.emplace_back(offset, freeHead);
        freeHead = offset;
    }
    std::sort(freed.begin(), freed.end());
    // Runs of adjacent pages go out in one write: first those past the file's end, then the rest.
    struct Outgoing {
        uint32_t offset;
        bool isFree;
        size_t at;  // in freed or dirtyList_
    };
    std::vector<Outgoing> pages;
    std::vector<uint8_t> buffer;
    auto writeRuns = [&](bool beyondEnd) -> Status {
        pages.clear();
        for (size_t d = 0, f = 0; d < dirtyList_.size() || f < freed.size();) {
            const bool isFree =
                d == dirtyList_.size() || (f < freed.size() && freed[f].first < dirtyList_[d]);
            const uint32_t offset = isFree ? freed[f].first : dirtyList_[d];
            const Slot* slot = isFree ? nullptr : slotOf(offset);
            if ((uint64_t{offset} + kPageSize > *onDisk) == beyondEnd &&
                (isFree || (slot != nullptr && slot->dirty)))
                pages.push_back(Outgoing{offset, isFree, isFree ? f : d});
            (isFree ? f : d)++;
        }
        // A window of pages is encoded at once (on a few threads when it is large: a big load's
        // close writes tens of thousands), then written run by run.
        for (size_t w = 0; w < pages.size(); w += kEncodeWindow) {
            const size_t count = std::min(kEncodeWindow, pages.size() - w);
            buffer.resize(count * kPageSize);
            auto encode = [&](size_t from, size_t to) {
                for (size_t i = from; i < to; ++i) {
                    const Outgoing& p = pages[w + i];
                    uint8_t* page = buffer.data() + i * kPageSize;
                    if (p.isFree) {
                        std::memset(page, 0, kPageSize);
                        putLe32(page, freed[p.at].second);
                    } else {
                        encodeNode(*slotOf(p.offset)->node, page);
                    }
                }
            };
            if (count < kParallelEncodePages) {
                encode(0, count);
            } else {
                const size_t pieces = (count + kParallelEncodePages - 1) / kParallelEncodePages;
                runInParallel(pieces, kEncodeThreads, [&](size_t piece) {
                    encode(piece * kParallelEncodePages,
                           std::min(count, (piece + 1) * kParallelEncodePages));
                });
            }
            for (size_t i = 0; i < count;) {
                size_t j = i + 1;
                while (j < count && pages[w + j].offset == pages[w + j - 1].offset + kPageSize &&
                       (j - i) * kPageSize < kMaxWriteBytes)
                    ++j;
                if (auto st = file_.writeAt(pages[w + i].offset, buffer.data() + i * kPageSize,
                                            (j - i) * kPageSize);
                    !st)
                    return st;
                i = j;
            }
        }
        return {};
    };
    if (auto st = writeRuns(true); !st) {
        cutShort_ = true;
        (void)file_.truncate(*onDisk);  // nothing the trees use changed; give the space back
        return st;
    }
    if (auto st = writeRuns(false); !st) {
        cutShort_ = true;
        return st;
    }
    for (const auto& [header, root] : pendingRoots_) {
        uint8_t bytes[4];
        putLe32(bytes, root);
        if (auto st = file_.writeAt(header + kHdrRoot, bytes, sizeof bytes); !st) {
            cutShort_ = true;
            return st;
        }
    }
    if (!pendingFree_.empty()) {
        directory_.freeList = freeHead;
        directoryPending_ = true;
    }
    if (directoryPending_) {
        if (auto st = writeDirectoryHeader(); !st) {
            cutShort_ = true;
            return st;
        }
    }
    if (auto st = setWriteMark(false); !st) return st;
    for (uint32_t offset : dirtyList_)
        if (Slot* slot = slotOf(offset); slot != nullptr && slot->dirty) slot->dirty = false;
    dirtyList_.clear();
    dirtyCount_ = 0;
    pendingFree_.clear();
    pendingRoots_.clear();
    directoryPending_ = false;
    undo_.clear();
    undoKeys_.clear();
    if (writerClaimed_ && holdDepth_ == 0) {
        file_.unlock(kIndexLockByte, 1);
        writerClaimed_ = false;
    }
    return {};
}

Status CdxIndex::flush() {
    if (!deferredError_.ok()) return std::exchange(deferredError_, Status{});
    if (auto st = flushPages(); !st) return endWrite(st);
    if (holdDepth_ == 0) dirty_ = false;
    return {};
}

Status CdxIndex::endWrite(Status status) {
    if (!status) {
        discardChanges();
        return status;
    }
    if (holdDepth_ == 1) {
        if (Status st = flushPages(); !st) return endWrite(std::move(st));
    }
    return status;
}

void CdxIndex::noteUndo(const Tree& tree, bool inserted, std::string_view key, uint32_t recno) {
    if (!keepsPages() || !writeInHold_ || undoing_) return;
    undo_.push_back(UndoEntry{tree, inserted, recno, undoKeys_.size()});
    undoKeys_.append(key);
}

Status CdxIndex::takeBack() {
    undoing_ = true;
    Status result;
    for (size_t n = undo_.size(); n-- > 0;) {
        const UndoEntry& e = undo_[n];
        const std::string_view key(undoKeys_.data() + e.keyAt, e.tree.keyLength);
        auto done = e.inserted ? treeErase(e.tree, key, e.recno) : treeInsert(e.tree, key, e.recno);
        if (!done || !*done) {
            result = done ? damaged(path() + ": a change cannot be taken back") : done.status();
            break;
        }
    }
    undoing_ = false;
    undo_.clear();
    undoKeys_.clear();
    return result;
}

Status CdxIndex::endKeyWrite(Status status) {
    if (!keepsPages()) return endWrite(std::move(status));
    if (status) return status;
    // Back to the keys as they were when the outermost hold began: earlier calls' changes, not
    // yet written, stay. A change cut off halfway leaves pages only the file can mend.
    if (torn_ || !takeBack()) discardChanges();
    torn_ = false;
    return status;
}

Status CdxIndex::writeDirectoryHeader() {
    uint8_t bytes[12];
    putLe32(bytes + kHdrRoot, directory_.root);
    putLe32(bytes + kHdrFree, directory_.freeList);
    putBe32(bytes + kHdrCounter, directory_.counter);
    if (auto st = file_.writeAt(0, bytes, sizeof bytes); !st) return st;
    std::memcpy(seenHeader_, bytes, sizeof bytes);
    return {};
}

Status CdxIndex::claimOneWriter() {
    // Changed pages kept in memory are right only while no one else writes the index: the table's
    // exclusive open promises that; the index lock byte, held while pages are kept, makes sure.
    if (!keepsPages() || writerClaimed_) return {};
    if (auto st = file_.lock(kIndexLockByte, 1, LockKind::Exclusive, LockWait::OneTry); !st) {
        if (st.code() == ErrorCode::LockRefused)
            return {ErrorCode::InUse, path() + " is being written by another station"};
        return st;
    }
    writerClaimed_ = true;
    return {};
}

Status CdxIndex::markDirtyFirst() {
    if (auto st = claimOneWriter(); !st) return st;
    if (dirty_) return {};
    ++directory_.counter;  // other stations drop their cached pages at their next lock
    if (auto st = writeDirectoryHeader(); !st) return st;
    // Set from the first change on: in exclusive use the pages wait in memory while the rows are
    // written, and an end before they are leaves an index behind its rows.
    if (auto st = setWriteMark(true); !st) return st;
    dirty_ = true;
    ++epoch_;
    return {};
}

Status CdxIndex::reloadDirectory() {
    if (auto st = flushPages(); !st) return st;
    return loadDirectory();
}

Result<uint32_t> CdxIndex::allocatePage() {
    if (!pendingFree_.empty()) {  // released under this hold or since the last flush
        const uint32_t offset = pendingFree_.back();
        pendingFree_.pop_back();
        return offset;
    }
    const uint32_t head = directory_.freeList;
    if (head != kNoPage && head != 0) {
        if (auto st = checkPageOffset(head); !st) return st;
        uint8_t next[4];
        if (auto st = file_.readExactly(head, next, sizeof next); !st) return st;
        const uint32_t nextFree = le32(next);
        if (nextFree != kNoPage && nextFree != 0 &&
            (nextFree % kPageSize != 0 || nextFree < kHeaderSize))
            return damaged(path() + ": the free page list is damaged");
        directory_.freeList = nextFree;
        directoryPending_ = true;
        dropSlot(head);
        return head;
    }
    // A new page at the end of the file; its bytes are written with the other changed pages.
    const uint64_t offset = (fileSize_ + kPageSize - 1) / kPageSize * kPageSize;
    if (offset + kPageSize > kNoPage) return Status(ErrorCode::IoError, path() + " is full");
    fileSize_ = offset + kPageSize;
    return static_cast<uint32_t>(offset);
}

void CdxIndex::releasePage(uint32_t offset) {
    dropSlot(offset);
    pendingFree_.push_back(offset);
    ++epoch_;
}

}  // namespace kelvora::dbf
