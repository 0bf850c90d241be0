#include "memo_file.h"

#include <algorithm>
#include <cstring>

#include "platform/dbf/byte_order.h"

namespace kelvora::dbf {

namespace {

constexpr size_t kPendingFlushSize = 1u << 20;  // write buffered blocks out past this size
// One read takes a memo's header with its first bytes (most memos are short) ...
constexpr size_t kFirstChunk = 512;
// ... and, in exclusive use when the reads run forward, a window this large.
constexpr size_t kReadAheadBytes = 64u << 10;
constexpr uint16_t kLargestBlockSize = 32 * 512;
// Exclusive use, reads that jump about: file blocks of this size kept ...
constexpr size_t kCacheBlockBytes = 4096;
constexpr size_t kCacheSlots = 1024;  // ... this many (4 MiB)
constexpr uint64_t kNoBlock = ~uint64_t{0};

Status invalid(const std::string& path, const std::string& what) {
    return {ErrorCode::MemoInvalid, "Memo file " + path + " is invalid: " + what};
}

// A missing memo file is a fault of its table, not a file simply not found.
Result<File> openMemoFile(const std::string& path, File::Access access) {
    auto f = File::open(path, access);
    if (!f && f.code() == ErrorCode::NotFound)
        return Status(ErrorCode::MemoInvalid, "Memo file " + path + " is missing");
    return f;
}

}  // namespace

Result<MemoFile> MemoFile::open(const std::string& path, File::Access access, bool buffered) {
    auto f = openMemoFile(path, access);
    if (!f) return f.status();
    MemoFile m;
    m.file_ = std::move(*f);
    m.buffered_ = buffered;
    char head[8];
    auto got = m.file_.readAt(0, head, sizeof head);
    if (!got) return got.status();
    auto size = m.file_.size();
    if (!size) return size.status();
    if (*got < sizeof head || *size < kMemoHeaderSize) return invalid(path, "header cut short");
    m.blockSize_ = be::u16(head + 6);
    if (m.blockSize_ == 0) return invalid(path, "block size 0");
    // No engine writes blocks larger than 32 units of 512 bytes: a larger size is a damaged
    // header, and reading by it would make every memo unreadable.
    if (m.blockSize_ > kLargestBlockSize)
        return invalid(path, "block size " + std::to_string(m.blockSize_));
    const uint32_t next = be::u32(head);
    if (uint64_t{next} * m.blockSize_ < kMemoHeaderSize)
        return invalid(path, "next free block inside the header");
    // Never hand out blocks inside the used part of the file, whatever the header says.
    const uint64_t end = (*size + m.blockSize_ - 1) / m.blockSize_;
    m.nextFree_ = end > next && end <= 0xFFFFFFFFu ? static_cast<uint32_t>(end) : next;
    m.fileSize_ = *size;
    return m;
}

Result<MemoFile> MemoFile::openForSalvage(const std::string& path, uint16_t blockSize) {
    if (blockSize == 0) return Status(ErrorCode::InvalidArgument, "block size 0");
    auto f = openMemoFile(path, File::Access::ReadOnly);
    if (!f) return f.status();
    MemoFile m;
    m.file_ = std::move(*f);
    m.blockSize_ = blockSize;
    auto size = m.file_.size();
    if (!size) return size.status();
    m.fileSize_ = *size;
    m.nextFree_ =
        static_cast<uint32_t>(std::min<uint64_t>((*size + blockSize - 1) / blockSize, 0xFFFFFFFFu));
    return m;
}

Result<MemoFile> MemoFile::openDbaseIII(const std::string& path, File::Access access) {
    auto f = openMemoFile(path, access);
    if (!f) return f.status();
    MemoFile m;
    m.file_ = std::move(*f);
    m.dbaseIII_ = true;
    m.blockSize_ = 512;
    auto size = m.file_.size();
    if (!size) return size.status();
    if (*size < kMemoHeaderSize) return invalid(path, "header cut short");
    return m;
}

Result<Bytes> MemoFile::readDbaseIII(uint32_t block) const {
    auto end = file_.size();
    if (!end) return end.status();
    uint64_t offset = uint64_t{block} * blockSize_;
    if (offset < kMemoHeaderSize || offset >= *end)
        return invalid(file_.path(),
                       "memo block " + std::to_string(block) + " is beyond the end of the file");
    Bytes out;
    char chunk[512];
    while (offset < *end) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, *end - offset));
        if (auto s = file_.readExactly(offset, chunk, want); !s) return s;
        out.append(chunk, want);
        const auto stop = out.find("\x1A\x1A", out.size() > want ? out.size() - want - 1 : 0);
        if (stop != Bytes::npos) {
            out.resize(stop);
            return out;
        }
        offset += want;
    }
    return out;  // no end mark before the end of the file: the memo runs to it
}

Result<MemoFile> MemoFile::create(const std::string& path, uint16_t blockSize) {
    if (blockSize == 0 || blockSize > kLargestBlockSize)
        return Status(ErrorCode::InvalidArgument, "memo block size " + std::to_string(blockSize));
    auto f = File::create(path);
    if (!f) return f.status();
    MemoFile m;
    m.file_ = std::move(*f);
    m.blockSize_ = blockSize;
    m.nextFree_ = (kMemoHeaderSize + blockSize - 1) / blockSize;
    std::string head(kMemoHeaderSize, '\0');
    be::put32(head.data(), m.nextFree_);
    be::put16(head.data() + 6, blockSize);
    // A header larger than 512 bytes when blocks are bigger: pad to the first data block.
    head.resize(uint64_t{m.nextFree_} * blockSize, '\0');
    if (auto s = m.file_.writeAt(0, head.data(), head.size()); !s) return s;
    m.fileSize_ = head.size();
    return m;
}

void MemoFile::close() noexcept {
    file_.close();
    pending_.clear();
    window_.clear();
    blocks_.clear();
    blockTags_.clear();
}

Result<bool> MemoFile::readThroughBlocks(uint64_t offset, char* out, size_t size) const {
    if (blockTags_.empty()) {
        blocks_.assign(kCacheBlockBytes * kCacheSlots, '\0');
        blockTags_.assign(kCacheSlots, kNoBlock);
    }
    const uint64_t first = offset / kCacheBlockBytes;
    const uint64_t last = (offset + size - 1) / kCacheBlockBytes;
    for (uint64_t block = first; block <= last; ++block) {
        const size_t slot = static_cast<size_t>(block % kCacheSlots);
        if (blockTags_[slot] == block) continue;
        blockTags_[slot] = kNoBlock;
        char* data = blocks_.data() + slot * kCacheBlockBytes;
        auto got = file_.readAt(block * kCacheBlockBytes, data, kCacheBlockBytes);
        if (!got) return got.status();
        if (*got != kCacheBlockBytes) return false;  // the end of the file: not kept
        blockTags_[slot] = block;
    }
    for (uint64_t block = first; block <= last; ++block) {
        const size_t slot = static_cast<size_t>(block % kCacheSlots);
        if (blockTags_[slot] != block) return false;  // pushed out by a block of this same read
    }
    while (size > 0) {
        const uint64_t block = offset / kCacheBlockBytes;
        const size_t at = static_cast<size_t>(offset - block * kCacheBlockBytes);
        const size_t n = std::min(size, kCacheBlockBytes - at);
        std::memcpy(out, blocks_.data() + (block % kCacheSlots) * kCacheBlockBytes + at, n);
        out += n;
        offset += n;
        size -= n;
    }
    return true;
}

void MemoFile::dropBlocks(uint64_t offset, size_t size) const noexcept {
    if (blockTags_.empty() || size == 0) return;
    const uint64_t first = offset / kCacheBlockBytes;
    const uint64_t last = (offset + size - 1) / kCacheBlockBytes;
    if (last - first >= kCacheSlots) {
        std::fill(blockTags_.begin(), blockTags_.end(), kNoBlock);
        return;
    }
    for (uint64_t block = first; block <= last; ++block) {
        uint64_t& tag = blockTags_[static_cast<size_t>(block % kCacheSlots)];
        if (tag == block) tag = kNoBlock;
    }
}

Status MemoFile::writeFile(uint64_t offset, const char* data, size_t size) {
    window_.clear();
    dropBlocks(offset, size);  // before the write: a failed write may have changed some bytes
    Status s = file_.writeAt(offset, data, size);
    if (s && offset + size > fileSize_) fileSize_ = offset + size;
    return s;
}

Result<uint64_t> MemoFile::fileEnd() const {
    if (buffered_) {
        const uint64_t end = pending_.empty() ? 0 : pendingStart_ + pending_.size();
        return end > fileSize_ ? end : fileSize_;
    }
    auto size = file_.size();
    if (!size) return size;
    if (buffered_ && !pending_.empty()) {
        const uint64_t end = pendingStart_ + pending_.size();
        return end > *size ? end : *size;
    }
    return size;
}

Status MemoFile::readBytes(uint64_t offset, char* out, size_t size) const {
    if (buffered_ && !pending_.empty() && offset >= pendingStart_) {
        const uint64_t rel = offset - pendingStart_;
        if (rel + size > pending_.size()) return invalid(file_.path(), "read past the end");
        std::memcpy(out, pending_.data() + rel, size);
        return {};
    }
    auto s = file_.readExactly(offset, out, size);
    if (!s && s.code() == ErrorCode::TableDamaged)
        return invalid(file_.path(), "read past the end");
    return s;
}

Status MemoFile::writeBytes(uint64_t offset, std::string_view data) {
    if (buffered_ && !pending_.empty() && offset >= pendingStart_ &&
        offset + data.size() <= pendingStart_ + pending_.size()) {
        std::memcpy(pending_.data() + (offset - pendingStart_), data.data(), data.size());
        return {};
    }
    return writeFile(offset, data.data(), data.size());
}

Result<size_t> MemoFile::readUpTo(uint64_t offset, char* out, size_t size) const {
    if (buffered_ && !pending_.empty() && offset >= pendingStart_) {
        const uint64_t rel = offset - pendingStart_;
        const size_t n = rel >= pending_.size()
                             ? 0
                             : static_cast<size_t>(std::min<uint64_t>(size, pending_.size() - rel));
        std::memcpy(out, pending_.data() + rel, n);
        return n;
    }
    if (!buffered_) return file_.readAt(offset, out, size);
    const uint64_t windowEnd = windowStart_ + window_.size();
    if (window_.empty() || offset < windowStart_ || offset + size > windowEnd) {
        // A memo at or just past the window or the last read: the reads run forward, so read
        // ahead.
        const bool forward =
            (!window_.empty() && offset >= windowStart_ && offset <= windowEnd + kReadAheadBytes) ||
            (lastReadAt_ != 0 && offset > lastReadAt_ && offset - lastReadAt_ <= kReadAheadBytes);
        // Elsewhere: through the kept blocks, unless the read reaches the appended blocks not
        // yet written.
        if (!forward && size > 0 && (pending_.empty() || offset + size <= pendingStart_)) {
            auto cached = readThroughBlocks(offset, out, size);
            if (!cached) return cached.status();
            if (*cached) {
                lastReadAt_ = offset;
                return size;
            }
        }
        window_.resize(std::max(size, forward ? kReadAheadBytes : kFirstChunk));
        auto got = file_.readAt(offset, window_.data(), window_.size());
        if (!got) {
            window_.clear();
            return got;
        }
        window_.resize(*got);
        windowStart_ = offset;
    }
    const size_t n =
        static_cast<size_t>(std::min<uint64_t>(size, windowStart_ + window_.size() - offset));
    std::memcpy(out, window_.data() + (offset - windowStart_), n);
    lastReadAt_ = offset;
    return n;
}

Result<uint32_t> MemoFile::readNextFree() const {
    if (buffered_) return nextFree_;
    char head[4];
    if (auto s = file_.readExactly(0, head, sizeof head); !s) return s;
    const uint32_t next = be::u32(head);
    if (uint64_t{next} * blockSize_ < kMemoHeaderSize)
        return invalid(file_.path(), "next free block inside the header");
    // A header that points inside the used part of the file (another writer's slip) must not make
    // us write over memos: allocate after the end of the file then.
    auto size = file_.size();
    if (!size) return size.status();
    const uint64_t end = (*size + blockSize_ - 1) / blockSize_;
    return end > next && end <= 0xFFFFFFFFu ? static_cast<uint32_t>(end) : next;
}

Status MemoFile::writeNextFree(uint32_t next) {
    nextFree_ = next;
    if (buffered_) {
        headerDirty_ = true;
        return {};
    }
    char head[4];
    be::put32(head, next);
    return writeFile(0, head, sizeof head);
}

Result<Bytes> MemoFile::read(uint32_t block) const {
    if (block == 0) return Bytes();
    if (dbaseIII_) return readDbaseIII(block);
    const uint64_t offset = uint64_t{block} * blockSize_;
    auto beyond = [&] {
        return invalid(file_.path(),
                       "memo block " + std::to_string(block) + " is beyond the end of the file");
    };
    if (offset < kMemoHeaderSize) return beyond();
    // The header and the first bytes in one read; the file's size is asked only for long memos.
    char first[kFirstChunk];
    auto got = readUpTo(offset, first, sizeof first);
    if (!got) return got.status();
    if (*got < 8) return beyond();
    const uint32_t length = be::u32(first + 4);
    if (8 + uint64_t{length} <= *got) return Bytes(first + 8, length);
    auto end = fileEnd();
    if (!end) return end.status();
    if (offset + 8 + length > *end)
        return invalid(file_.path(),
                       "memo at block " + std::to_string(block) + " runs past the end of the file");
    Bytes out(length, '\0');
    const size_t have = *got - 8;
    std::memcpy(out.data(), first + 8, have);
    if (auto s = readBytes(offset + 8 + have, out.data() + have, length - have); !s) return s;
    return out;
}

Result<uint32_t> MemoFile::usedBlocks(uint32_t block) const {
    auto end = fileEnd();
    if (!end) return end.status();
    const uint64_t offset = uint64_t{block} * blockSize_;
    if (offset < kMemoHeaderSize || offset + 8 > *end) return uint32_t{0};
    char head[8];
    if (auto s = readBytes(offset, head, sizeof head); !s) return s;
    return blocksFor(be::u32(head + 4));
}

Result<uint32_t> MemoFile::write(uint32_t oldBlock, std::string_view data) {
    if (dbaseIII_)
        return Status(ErrorCode::Unsupported,
                      "Writing dBASE III memo files is not supported: " + path());
    if (data.empty()) return uint32_t{0};
    if (data.size() > 0x7FFFFFFFu) return Status(ErrorCode::InvalidArgument, "memo too large");
    const uint32_t needed = blocksFor(data.size());
    const size_t imageSize = size_t{needed} * blockSize_;
    auto fill = [&](char* image) {
        be::put32(image, 1);  // text memo
        be::put32(image + 4, static_cast<uint32_t>(data.size()));
        std::memcpy(image + 8, data.data(), data.size());
        std::memset(image + 8 + data.size(), 0, imageSize - 8 - data.size());
    };

    if (oldBlock != 0) {
        auto have = usedBlocks(oldBlock);
        if (!have) return have.status();
        if (*have >= needed) {
            // In place: the caller holds the record's lock, so no one else writes these blocks.
            std::string image(imageSize, '\0');
            fill(image.data());
            if (auto s = writeBytes(uint64_t{oldBlock} * blockSize_, image); !s) return s;
            return oldBlock;
        }
    }

    if (buffered_) {  // exclusive: append to the in-memory tail
        const uint32_t next = nextFree_;
        const uint64_t offset = uint64_t{next} * blockSize_;
        if (pending_.empty()) {
            pendingStart_ = offset;
            pending_.reserve(kPendingFlushSize + imageSize);
        }
        if (offset != pendingStart_ + pending_.size()) {  // cannot happen while we own the file
            if (auto s = flush(false); !s) return s;
            pendingStart_ = offset;
        }
        const size_t at = pending_.size();
        pending_.resize(at + imageSize);
        fill(pending_.data() + at);
        if (auto s = writeNextFree(next + needed); !s) return s;
        if (pending_.size() >= kPendingFlushSize)
            if (auto s = flush(false); !s) return s;
        return next;
    }

    // Shared: allocate at the next free block under the memo allocation lock, re-reading the
    // header's next-free number while the lock is held.
    std::string image(imageSize, '\0');
    fill(image.data());
    // Both conventions' allocation bytes, always in this order, so neither kind of writer can
    // hand out a block the other just took, and two writers of ours never deadlock.
    if (auto s = file_.lock(kMemoHeaderLockByte, 1, LockKind::Exclusive, LockWait::UntilGranted);
        !s)
        return s;
    if (auto s = file_.lock(kMemoAllocLockByte, 1, LockKind::Exclusive, LockWait::UntilGranted);
        !s) {
        file_.unlock(kMemoHeaderLockByte, 1);
        return s;
    }
    auto next = readNextFree();
    Status s = next.status();
    if (next) s = writeFile(uint64_t{*next} * blockSize_, image.data(), image.size());
    if (s) s = writeNextFree(*next + needed);
    file_.unlock(kMemoAllocLockByte, 1);
    file_.unlock(kMemoHeaderLockByte, 1);
    if (!s) return s;
    return *next;
}

Status MemoFile::flush(bool sync) {
    if (!pending_.empty()) {
        if (auto s = writeFile(pendingStart_, pending_.data(), pending_.size()); !s) return s;
        pending_.clear();
    }
    if (headerDirty_) {
        char head[4];
        be::put32(head, nextFree_);
        if (auto s = writeFile(0, head, sizeof head); !s) return s;
        headerDirty_ = false;
    }
    return sync ? file_.sync() : Status{};
}

Status MemoFile::clear() {
    pending_.clear();
    window_.clear();
    blocks_.clear();
    blockTags_.clear();
    const uint32_t first = (kMemoHeaderSize + blockSize_ - 1) / blockSize_;
    if (auto s = file_.truncate(uint64_t{first} * blockSize_); !s) return s;
    fileSize_ = uint64_t{first} * blockSize_;
    headerDirty_ = false;
    nextFree_ = first;
    char head[4];
    be::put32(head, first);
    return writeFile(0, head, sizeof head);
}

}  // namespace kelvora::dbf
