// Opening, locking, cache validation, page I/O and the tag directory of a compound index.
#include "platform/dbf/cdx_index.h"

#include <algorithm>
#include <cctype>

namespace kelvora::dbf {

using namespace cdx;

namespace {

// Beyond this many decoded pages the cache starts over (about 20 MB for typical keys).
constexpr size_t kCacheLimit = 40000;
// Exclusive use: changed pages are kept across calls (nobody else reads the file) and written at
// flush(), at close, or once this many have gathered.
constexpr size_t kDeferredPageLimit = 4096;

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
    if (holdDepth_ > 0 && sharing_ == Sharing::Shared) file_.unlock(kIndexLockByte, 1);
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
    newlyDirty_.clear();
    if (keepsPages() && dirtyPages_.size() < kDeferredPageLimit) return;
    if (!dirtyPages_.empty()) {
        if (Status st = flushPages(); !st) {
            dirtyPages_.clear();
            invalidate();
            deferredError_ = std::move(st);
        }
    }
    dirty_ = false;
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
    cache_.clear();
    loaded_ = false;
    ++epoch_;
}

Status CdxIndex::ensureLoaded() {
    if (loaded_) return {};
    auto size = file_.size();
    if (!size) return size.status();
    fileSize_ = *size;
    if (fileSize_ < kHeaderSize + kPageSize || fileSize_ % kPageSize != 0)
        return damaged(file_.path() + ": the index file is truncated (" +
                       std::to_string(fileSize_) + " bytes)");
    for (const auto& [offset, node] : dirtyPages_)  // kept pages not yet written past the end
        fileSize_ = std::max<uint64_t>(fileSize_, uint64_t{offset} + kPageSize);
    if (auto st = loadDirectory(); !st) {
        cache_.clear();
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
    cache_.clear();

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

Status CdxIndex::setRoot(const Tree& tree, uint32_t root) {
    uint8_t bytes[4];
    putLe32(bytes, root);
    if (tree.header == 0) {
        directory_.root = root;
        return writeDirectoryHeader();
    }
    for (TagState& t : tags_)
        if (t.info.headerOffset == tree.header) t.header.root = root;
    return file_.writeAt(tree.header + kHdrRoot, bytes, sizeof bytes);
}

Result<const CdxIndex::TagState*> CdxIndex::tagState(CdxTagId tag) {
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
            cache_.clear();  // pages decoded with the other trailing byte
            ++epoch_;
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

Result<CdxIndex::NodePtr> CdxIndex::readNode(const Tree& tree, uint32_t offset) {
    if (auto hit = dirtyPages_.find(offset); hit != dirtyPages_.end()) return hit->second;
    if (auto hit = cache_.find(offset); hit != cache_.end()) return hit->second;
    if (auto st = checkPageOffset(offset); !st) return st;
    uint8_t page[kPageSize];
    if (auto st = file_.readExactly(offset, page, sizeof page); !st)
        return damaged(path() + ": index page at offset " + std::to_string(offset) +
                       " cannot be read (" + st.message() + ")");
    ++pagesRead_;
    auto node = decodeNode(page, offset, tree.keyLength, tree.fill);
    if (!node) return Status(ErrorCode::IndexMismatch, path() + ": " + node.status().message());
    node->packFill = tree.packFill;
    if (cache_.size() >= kCacheLimit) cache_.clear();  // changed pages live on in dirtyPages_
    auto ptr = std::make_shared<Node>(std::move(*node));
    cache_[offset] = ptr;
    return ptr;
}

void CdxIndex::keep(const NodePtr& node) {
    // Only pages changed by earlier writes and not yet written need a copy: the file has the rest.
    if (!keepsPages() || !writeInHold_ || dirtyPages_.count(node->offset) == 0) return;
    for (const auto& [offset, before] : undo_)
        if (offset == node->offset) return;
    for (uint32_t offset : newlyDirty_)
        if (offset == node->offset) return;  // first changed under this hold: the file has it
    undo_.emplace_back(node->offset, std::make_shared<Node>(*node));
}

void CdxIndex::touch(const NodePtr& node) {
    if (keepsPages() && !dirtyPages_.count(node->offset)) newlyDirty_.push_back(node->offset);
    dirtyPages_[node->offset] = node;
    cache_[node->offset] = node;
    ++epoch_;
}

CdxIndex::NodePtr CdxIndex::adopt(Node&& node) {
    auto ptr = std::make_shared<Node>(std::move(node));
    touch(ptr);
    return ptr;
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
    if (dirtyPages_.empty()) return {};
    if (auto st = setWriteMark(true); !st) return st;
    std::vector<uint32_t> offsets;
    offsets.reserve(dirtyPages_.size());
    for (const auto& [offset, node] : dirtyPages_)
        offsets.push_back(offset);
    std::sort(offsets.begin(), offsets.end());
    // Runs of adjacent pages go out in one write.
    std::vector<uint8_t> run;
    for (size_t i = 0; i < offsets.size();) {
        size_t j = i + 1;
        while (j < offsets.size() && offsets[j] == offsets[j - 1] + kPageSize)
            ++j;
        run.resize((j - i) * kPageSize);
        for (size_t k = i; k < j; ++k)
            encodeNode(*dirtyPages_[offsets[k]], run.data() + (k - i) * kPageSize);
        if (auto st = file_.writeAt(offsets[i], run.data(), run.size()); !st) {
            cutShort_ = true;
            return st;
        }
        i = j;
    }
    if (auto st = setWriteMark(false); !st) return st;
    dirtyPages_.clear();
    undo_.clear();
    newlyDirty_.clear();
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
        dirtyPages_.clear();
        invalidate();
        return status;
    }
    if (holdDepth_ == 1) {
        if (Status st = flushPages(); !st) return endWrite(std::move(st));
    }
    return status;
}

Status CdxIndex::endKeyWrite(Status status) {
    if (!keepsPages()) return endWrite(std::move(status));
    if (status) return status;
    // Back to the pages as they were when the outermost hold began: earlier calls' changes, not
    // yet written, stay; pages first changed under this hold are read again from the file.
    for (uint32_t offset : newlyDirty_)
        dirtyPages_.erase(offset);
    for (auto& [offset, before] : undo_)
        dirtyPages_[offset] = before;
    undo_.clear();
    newlyDirty_.clear();
    invalidate();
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

Status CdxIndex::markDirty() {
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

Result<uint32_t> CdxIndex::allocatePage() {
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
        cache_.erase(head);
        dirtyPages_.erase(head);
        if (auto st = writeDirectoryHeader(); !st) return st;
        return head;
    }
    // A new page at the end of the file; its bytes are written with the other changed pages.
    const uint64_t offset = (fileSize_ + kPageSize - 1) / kPageSize * kPageSize;
    if (offset + kPageSize > kNoPage) return Status(ErrorCode::IoError, path() + " is full");
    fileSize_ = offset + kPageSize;
    return static_cast<uint32_t>(offset);
}

Status CdxIndex::releasePage(uint32_t offset) {
    uint8_t page[kPageSize] = {};
    putLe32(page, directory_.freeList);
    if (auto st = file_.writeAt(offset, page, sizeof page); !st) return st;
    cache_.erase(offset);
    dirtyPages_.erase(offset);
    directory_.freeList = offset;
    return writeDirectoryHeader();
}

}  // namespace kelvora::dbf
