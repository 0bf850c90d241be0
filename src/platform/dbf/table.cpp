#include "table.h"

#include <algorithm>
#include <cstring>

#include "platform/dbf/byte_order.h"
#include "platform/dbf/env.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/lock_scheme.h"
#include "platform/dbf/table_paths.h"

namespace kelvora::dbf {

namespace {

constexpr size_t kTailFlushBytes = 1u << 20;     // buffered appends written out past this size
constexpr size_t kChangedFlushBytes = 8u << 20;  // buffered changed rows written out past this
constexpr size_t kSpanBytes = 1u << 20;          // changed rows go out in spans of up to this
constexpr size_t kSpanGapBytes = 64u << 10;      // ... bridging unchanged bytes up to this
constexpr size_t kReadAheadBytes = 256u << 10;   // exclusive sequential read-ahead
constexpr size_t kBlockBytes = 4096;             // exclusive random reads: cached blocks ...
constexpr size_t kBlockSlots = 1024;             // ... this many (4 MiB)
constexpr uint64_t kNoBlock = ~uint64_t{0};
constexpr uint32_t kFillsPerVerdict = 64;  // block fills between looks at how many reads hit ...
constexpr uint32_t kProbeEvery = 8;        // ... and, while few do, the misses per fill

Status inUse(const std::string& path) {
    return {ErrorCode::InUse, "File is in use by another: " + path};
}

}  // namespace

// Holds a row's record lock for one write in shared mode unless the caller already holds it (or
// the file lock).
class Table::WriteLock {
  public:
    explicit WriteLock(Table& t, uint32_t recno) : t_(t), recno_(recno) {}
    Status take() {
        if (t_.exclusive_ || t_.fileLocked_ || t_.holdsRecordLock(recno_)) return {};
        if (auto s = t_.lockRecord(recno_); !s) return s;
        taken_ = true;
        return {};
    }
    ~WriteLock() {
        if (taken_) t_.unlockRecord(recno_);
    }

  private:
    Table& t_;
    uint32_t recno_;
    bool taken_ = false;
};

Table::~Table() {
    (void)close();
}

Table& Table::operator=(Table&& o) noexcept {
    if (this == &o) return *this;
    (void)close();
    file_ = std::move(o.file_);
    memo_ = std::move(o.memo_);
    header_ = std::move(o.header_);
    rawHeader_ = std::move(o.rawHeader_);
    exclusive_ = o.exclusive_;
    readOnly_ = o.readOnly_;
    count_ = o.count_;
    hook_ = o.hook_;
    heldRecords_ = std::move(o.heldRecords_);
    fileLocked_ = o.fileLocked_;
    changedSlots_ = std::move(o.changedSlots_);
    changedRows_ = std::move(o.changedRows_);
    tail_ = std::move(o.tail_);
    tailFirst_ = o.tailFirst_;
    window_ = std::move(o.window_);
    windowFirst_ = o.windowFirst_;
    windowRows_ = o.windowRows_;
    blocks_ = std::move(o.blocks_);
    blockTags_ = std::move(o.blockTags_);
    lastRead_ = o.lastRead_;
    blockHits_ = o.blockHits_;
    blockFills_ = o.blockFills_;
    missesSinceFill_ = o.missesSinceFill_;
    sparseReads_ = o.sparseReads_;
    headerDirty_ = o.headerDirty_;
    hasAutoIncrement_ = o.hasAutoIncrement_;
    o.tail_.clear();
    o.changedSlots_.clear();
    o.changedRows_.clear();
    o.headerDirty_ = false;
    return *this;
}

Result<Table> Table::open(std::string_view pathOrName, const OpenOptions& options) {
    auto path = resolveTableFile(pathOrName);
    if (!path) return path.status();
    Table t;
    t.exclusive_ = options.mode == OpenMode::Exclusive;
    t.readOnly_ = options.readOnly;
    // An exclusive open needs a write lock on the open byte, hence a writable descriptor.
    const auto access =
        t.readOnly_ && !t.exclusive_ ? File::Access::ReadOnly : File::Access::ReadWrite;
    auto f = File::open(*path, access);
    if (!f) return f.status();
    t.file_ = std::move(*f);
    const auto kind = t.exclusive_ ? LockKind::Exclusive : LockKind::Shared;
    if (auto s = t.file_.lock(lock_scheme::kOpenByte, 1, kind, LockWait::OneTry); !s) {
        if (s.code() == ErrorCode::LockRefused) return inUse(*path);
        return s;
    }

    char first[32];
    auto got = t.file_.readAt(0, first, sizeof first);
    if (!got) return got.status();
    const uint16_t headerLength = storedHeaderLength(std::string_view(first, *got));
    std::string raw(headerLength < 32 ? 32 : headerLength, '\0');
    auto all = t.file_.readAt(0, raw.data(), raw.size());
    if (!all) return all.status();
    raw.resize(*all);
    auto h = parseTableHeader(raw, *path);
    if (!h) return h.status();
    t.header_ = std::move(*h);
    t.rawHeader_ = std::move(raw);
    if (t.exclusive_ && !t.readOnly_) {
        auto finished = t.finishInterruptedPack();
        if (!finished) return finished.status();
        if (*finished) {
            t.file_.close();
            return open(pathOrName, options);
        }
    }

    // The header's count must agree with the file's size. Checked under the header lock so a
    // process appending at this moment is not taken for damage; if someone holds the header (an
    // append or a file lock) the check is left to the next open.
    const bool checkLocked =
        t.exclusive_ ||
        t.file_.lock(lock_scheme::kHeaderByte, 1, LockKind::Shared, LockWait::OneTry).ok();
    if (checkLocked) {
        uint32_t count = 0;
        Status s = t.readHeaderCount(count);
        auto size = t.file_.size();
        if (!t.exclusive_) t.file_.unlock(lock_scheme::kHeaderByte, 1);
        if (!s) return s;
        if (!size) return size.status();
        const uint64_t rows = (*size - t.header_.headerLength) / t.header_.recordLength;
        if (rows != count)
            return Status(ErrorCode::TableDamaged,
                          "Table " + *path + " is damaged: its header counts " +
                              std::to_string(count) + " records but the file holds " +
                              std::to_string(rows));
        t.count_ = count;
    } else {
        t.count_ = t.header_.recordCount;
    }

    if (t.header_.hasMemoFields()) {
        const char* ext = t.header_.fileType == 0x83 ? ".DBT" : ".FPT";
        auto memoPath = findCompanionFile(*path, ext);
        if (!memoPath)
            return Status(ErrorCode::MemoInvalid,
                          "Memo file " + newCompanionPath(*path, ext) + " is missing");
        auto m = t.header_.fileType == 0x83 ? MemoFile::openDbaseIII(*memoPath, access)
                                            : MemoFile::open(*memoPath, access, t.exclusive_);
        if (!m) return m.status();
        t.memo_ = std::move(*m);
    }
    if (t.header_.hasStructuralIndex() && !options.withoutIndex && !t.indexFilePath())
        return Status(ErrorCode::IndexMissing,
                      "Structural index file " + newCompanionPath(*path, ".CDX") + " is missing");
    for (const auto& f : t.header_.fields)
        t.hasAutoIncrement_ = t.hasAutoIncrement_ || f.isAutoIncrement();
    stampToday(t.header_);
    return t;
}

Result<Table> Table::create(std::string_view pathOrName, const std::vector<FieldSpec>& fields,
                            const CreateOptions& options) {
    auto h = options.format == TableFormat::DbaseIII ? makeDbaseIIIHeader(fields, options.codePage)
                                                     : makeVfpHeader(fields, options.codePage);
    if (!h) return h.status();
    const std::string path = newTablePath(pathOrName);
    if (resolveTableFile(path))
        return Status(ErrorCode::AlreadyExists, "Table " + path + " already exists");
    const std::string memoPath = newCompanionPath(path, ".FPT");
    if (h->hasMemoFields() && findCompanionFile(path, ".FPT"))
        return Status(ErrorCode::AlreadyExists, "Memo file " + memoPath + " already exists");

    auto f = File::create(path);
    if (!f) return f.status();
    Table t;
    t.file_ = std::move(*f);
    t.exclusive_ = true;
    t.header_ = std::move(*h);
    bool memoCreated = false;
    auto fail = [&](Status s) -> Result<Table> {
        t.file_.close();
        t.memo_.close();
        // Best effort: the failure reported is the one that stopped the creation.
        (void)Env::current().remove(path);
        if (memoCreated) (void)Env::current().remove(memoPath);
        return s;
    };
    // Locked before anything is written, so nobody opens a half-made table.
    if (auto s = t.file_.lock(lock_scheme::kOpenByte, 1, LockKind::Exclusive, LockWait::OneTry); !s)
        return fail(s);
    t.rawHeader_ = serializeTableHeader(t.header_);
    std::string image = t.rawHeader_;
    image.push_back(static_cast<char>(header::kEndOfFile));
    if (auto s = t.file_.writeAt(0, image.data(), image.size()); !s) return fail(s);
    if (t.header_.hasMemoFields()) {
        auto m = MemoFile::create(memoPath, options.memoBlockSize);
        if (!m) return fail(m.status());
        memoCreated = true;
        t.memo_ = std::move(*m);
        auto reopened = MemoFile::open(memoPath, File::Access::ReadWrite, true);
        if (!reopened) return fail(reopened.status());
        t.memo_ = std::move(*reopened);
    }
    return t;
}

Status Table::remove(std::string_view pathOrName) {
    auto path = resolveTableFile(pathOrName);
    if (!path) return path.status();
    std::vector<std::string> doomed{*path};
    for (const char* ext : {".FPT", ".DBT", ".CDX"})
        if (auto companion = findCompanionFile(*path, ext)) doomed.push_back(*companion);
    // Held exclusively while the files go, so no one is using the table.
    auto f = File::open(*path, File::Access::ReadWrite);
    if (!f) return f.status();
    if (auto s = f->lock(lock_scheme::kOpenByte, 1, LockKind::Exclusive, LockWait::OneTry); !s)
        return s.code() == ErrorCode::LockRefused ? inUse(*path) : s;
    for (const auto& p : doomed)
        if (auto s = Env::current().remove(p); !s) return s;
    return {};
}

Status Table::close() {
    if (!file_.isOpen()) return {};
    // The hook is not called here: the index layer closes its own file, and may already be gone.
    hook_ = nullptr;
    Status s = flush(false);
    heldRecords_.clear();
    fileLocked_ = false;
    memo_.close();
    file_.close();  // releases every lock of this open
    resetCaches();
    return s;
}

int Table::fieldIndex(std::string_view name) const noexcept {
    for (size_t i = 0; i < header_.fields.size(); ++i)
        if (namesEqual(header_.fields[i].name, name)) return static_cast<int>(i);
    return -1;
}

std::vector<FieldSpec> Table::structure() const {
    std::vector<FieldSpec> out;
    for (const auto& f : header_.fields)
        out.push_back({f.name, f.type, f.width, f.decimals});
    return out;
}

std::string Table::blankRecord() const {
    std::string rec(header_.recordLength, ' ');
    dbf::blankRecord(header_, rec.data());
    return rec;
}

void Table::resetCaches() noexcept {
    changedSlots_.clear();
    changedRows_.clear();
    tail_.clear();
    window_.clear();
    windowRows_ = 0;
    blocks_.clear();
    blockTags_.clear();
    lastRead_ = 0;
    blockHits_ = blockFills_ = missesSinceFill_ = 0;
    sparseReads_ = false;
}

Status Table::readThroughBlocks(uint64_t offset, char* out, size_t size) {
    if (blockTags_.empty()) {
        blocks_.assign(kBlockBytes * kBlockSlots, '\0');
        blockTags_.assign(kBlockSlots, kNoBlock);
    }
    if (size == 0) return {};
    // Reads that never come back to a block they filled (random rows all over a large file) read
    // just their bytes; one miss in kProbeEvery still fills its block, to notice when they do.
    const uint64_t firstBlock = offset / kBlockBytes;
    const uint64_t lastBlock = (offset + size - 1) / kBlockBytes;
    bool allKept = true;
    for (uint64_t b = firstBlock; b <= lastBlock; ++b)
        allKept = allKept && blockTags_[static_cast<size_t>(b % kBlockSlots)] == b;
    if (allKept) {
        ++blockHits_;
    } else if (sparseReads_ && ++missesSinceFill_ % kProbeEvery != 0) {
        return file_.readExactly(offset, out, size);
    }
    while (size > 0) {
        const uint64_t block = offset / kBlockBytes;
        const size_t slot = static_cast<size_t>(block % kBlockSlots);
        char* data = blocks_.data() + slot * kBlockBytes;
        if (blockTags_[slot] != block) {
            if (++blockFills_ == kFillsPerVerdict) {
                sparseReads_ = blockHits_ < blockFills_ / 2;
                blockFills_ = blockHits_ = 0;
            }
            blockTags_[slot] = kNoBlock;
            auto got = file_.readAt(block * kBlockBytes, data, kBlockBytes);
            if (!got) return got.status();
            // A block cut short by the end of the file is not kept; the row must still be whole.
            if (*got == kBlockBytes) {
                blockTags_[slot] = block;
            } else {
                return file_.readExactly(offset, out, size);
            }
        }
        const size_t at = static_cast<size_t>(offset - block * kBlockBytes);
        const size_t n = std::min(size, kBlockBytes - at);
        std::memcpy(out, data + at, n);
        out += n;
        offset += n;
        size -= n;
    }
    return {};
}

void Table::patchBlocks(uint64_t offset, const char* data, size_t size) noexcept {
    if (blockTags_.empty()) return;
    while (size > 0) {
        const uint64_t block = offset / kBlockBytes;
        const size_t slot = static_cast<size_t>(block % kBlockSlots);
        const size_t at = static_cast<size_t>(offset - block * kBlockBytes);
        const size_t n = std::min(size, kBlockBytes - at);
        if (blockTags_[slot] == block)
            std::memcpy(blocks_.data() + slot * kBlockBytes + at, data, n);
        data += n;
        offset += n;
        size -= n;
    }
}

Status Table::readHeaderCount(uint32_t& count) const {
    char buf[4];
    if (auto s = file_.readExactly(4, buf, sizeof buf); !s) return s;
    count = le::u32(buf);
    return {};
}

Result<uint32_t> Table::recordCount() {
    if (!exclusive_ && file_.isOpen()) {
        if (auto s = readHeaderCount(count_); !s) return s;
    }
    return count_;
}

Status Table::checkRecno(uint32_t recno) {
    if (recno >= 1 && recno <= count_) return {};
    if (!exclusive_ && recno > count_)
        if (auto s = readHeaderCount(count_); !s) return s;  // appended by another process?
    if (recno >= 1 && recno <= count_) return {};
    return {ErrorCode::InvalidArgument,
            "Record " + std::to_string(recno) + " is out of range in " + file_.path()};
}

Status Table::checkWritable() const {
    if (!file_.isOpen()) return {ErrorCode::InvalidArgument, "Table is not open"};
    if (readOnly_)
        return {ErrorCode::InvalidArgument, "Table " + file_.path() + " is open read-only"};
    if (header_.hasStructuralIndex() && hook_ == nullptr)
        return {ErrorCode::Unsupported,
                "Table " + file_.path() +
                    " has a structural index that is not open; it cannot be changed"};
    return {};
}

Status Table::readRecord(uint32_t recno, char* out) {
    if (auto s = checkRecno(recno); !s) return s;
    const size_t len = header_.recordLength;
    if (exclusive_) {
        if (!tail_.empty() && recno >= tailFirst_) {
            std::memcpy(out, tail_.data() + size_t{recno - tailFirst_} * len, len);
            return {};
        }
        if (!changedSlots_.empty())
            if (auto hit = changedSlots_.find(recno); hit != changedSlots_.end()) {
                std::memcpy(out, changedRows_.data() + size_t{hit->second} * len, len);
                return {};
            }
        if (windowRows_ > 0 && recno >= windowFirst_ && recno < windowFirst_ + windowRows_) {
            std::memcpy(out, window_.data() + size_t{recno - windowFirst_} * len, len);
            lastRead_ = recno;
            return {};
        }
        // Read ahead when the reads run forward; a random read fetches just its row.
        const uint32_t onFile = tail_.empty() ? count_ : tailFirst_ - 1;
        // A row right after the last one read starts a read-ahead window; other reads go through
        // the block cache.
        const bool sequential = lastRead_ != 0 && recno == lastRead_ + 1;
        lastRead_ = recno;
        if (!sequential) return readThroughBlocks(rowOffset(recno), out, len);
        uint32_t rows = static_cast<uint32_t>(kReadAheadBytes / len);
        if (rows == 0) rows = 1;
        if (rows > onFile - recno + 1) rows = onFile - recno + 1;
        window_.resize(size_t{rows} * len);
        if (auto s = file_.readExactly(rowOffset(recno), window_.data(), window_.size()); !s) {
            windowRows_ = 0;
            return s;
        }
        windowFirst_ = recno;
        windowRows_ = rows;
        std::memcpy(out, window_.data(), len);
        return {};
    }
    return file_.readExactly(rowOffset(recno), out, len);
}

Result<uint32_t> Table::readRecords(uint32_t first, uint32_t count, char* out) {
    if (count == 0) return uint32_t{0};
    if (auto s = checkRecno(first); !s) return s;
    if (!exclusive_ && count > count_ - first + 1)
        if (auto s = readHeaderCount(count_); !s) return s;
    if (count > count_ - first + 1) count = count_ - first + 1;
    const size_t len = header_.recordLength;
    if (exclusive_) {  // served from the buffers where they hold the rows
        for (uint32_t i = 0; i < count; ++i)
            if (auto s = readRecord(first + i, out + size_t{i} * len); !s) return s;
        return count;
    }
    if (auto s = file_.readExactly(rowOffset(first), out, size_t{count} * len); !s) return s;
    return count;
}

Status Table::writeRecord(uint32_t recno, const char* record) {
    return writeRow(recno, record, TableIndexHook::Change::Replace);
}

Status Table::writeRow(uint32_t recno, const char* record, TableIndexHook::Change change,
                       const std::string* oldImage) {
    if (auto s = checkWritable(); !s) return s;
    if (auto s = checkRecno(recno); !s) return s;
    WriteLock lock(*this, recno);
    if (auto s = lock.take(); !s) return s;
    const size_t len = header_.recordLength;
    if (hook_ != nullptr) {
        if (oldImage == nullptr) {
            oldImage_.resize(len);
            if (auto s = readRecord(recno, oldImage_.data()); !s) return s;
            oldImage = &oldImage_;
        }
        if (auto s =
                hook_->beforeRecordWrite(change, recno, *oldImage, std::string_view(record, len));
            !s)
            return s;
    }
    if (!exclusive_) {
        Status s = file_.writeAt(rowOffset(recno), record, len);
        if (hook_ == nullptr) return s;
        // A row write that fails takes its index change back.
        Status after = hook_->afterRecordWrite(change, recno, *oldImage,
                                               std::string_view(record, len), s.ok());
        return s ? after : s;
    }
    // Exclusive: nobody else reads the file, so the row waits in memory until flush.
    headerDirty_ = true;  // the last-update date is written at flush
    if (!tail_.empty() && recno >= tailFirst_) {
        std::memcpy(tail_.data() + size_t{recno - tailFirst_} * len, record, len);
        return {};
    }
    // A full buffer goes out before this row joins it, so a failed write leaves this row as it
    // was and takes its index change back, as in shared use.
    if (changedRows_.size() + len > kChangedFlushBytes && changedSlots_.count(recno) == 0) {
        if (Status s = flushChangedRows(); !s) {
            if (hook_ != nullptr)
                (void)hook_->afterRecordWrite(change, recno, *oldImage,
                                              std::string_view(record, len), false);
            return s;  // the write's own failure is the one to report
        }
    }
    if (windowRows_ > 0 && recno >= windowFirst_ && recno < windowFirst_ + windowRows_)
        std::memcpy(window_.data() + size_t{recno - windowFirst_} * len, record, len);
    patchBlocks(rowOffset(recno), record, len);
    auto [slot, added] =
        changedSlots_.try_emplace(recno, static_cast<uint32_t>(changedRows_.size() / len));
    if (added)
        changedRows_.append(record, len);
    else
        std::memcpy(changedRows_.data() + size_t{slot->second} * len, record, len);
    return {};
}

Status Table::flushChangedRows() {
    if (changedSlots_.empty()) return {};
    // The memo blocks the changed rows point to go first, as for appended rows.
    if (memo_.isOpen())
        if (auto s = memo_.flush(false); !s) return s;
    const size_t len = header_.recordLength;
    std::vector<std::pair<uint32_t, uint32_t>> rows(changedSlots_.begin(), changedSlots_.end());
    std::sort(rows.begin(), rows.end());
    // Rows close together go out as one span: the bytes between them are read and written back
    // unchanged, which costs less than a write per row.
    std::string span;
    for (size_t i = 0; i < rows.size();) {
        size_t j = i + 1;
        const uint64_t start = rowOffset(rows[i].first);
        while (j < rows.size() && rowOffset(rows[j].first) + len - start <= kSpanBytes &&
               rowOffset(rows[j].first) - (rowOffset(rows[j - 1].first) + len) <= kSpanGapBytes)
            ++j;
        const uint64_t end = rowOffset(rows[j - 1].first) + len;
        span.resize(static_cast<size_t>(end - start));
        if (j - i > 1)
            if (auto s = file_.readExactly(start, span.data(), span.size()); !s) return s;
        for (size_t k = i; k < j; ++k)
            std::memcpy(span.data() + (rowOffset(rows[k].first) - start),
                        changedRows_.data() + size_t{rows[k].second} * len, len);
        if (auto s = file_.writeAt(start, span.data(), span.size()); !s) return s;
        i = j;
    }
    // The window and blocks read from the file since a row changed hold its old bytes.
    for (const auto& [recno, slot] : rows) {
        const char* row = changedRows_.data() + size_t{slot} * len;
        if (windowRows_ > 0 && recno >= windowFirst_ && recno < windowFirst_ + windowRows_)
            std::memcpy(window_.data() + size_t{recno - windowFirst_} * len, row, len);
        patchBlocks(rowOffset(recno), row, len);
    }
    changedSlots_.clear();
    changedRows_.clear();
    return {};
}

Status Table::writeHeaderPrefix() {
    header_.recordCount = count_;
    char prefix[8];
    encodeHeaderPrefix(header_, prefix);
    return file_.writeAt(1, prefix + 1, 7);  // date and count; the type byte stays
}

Result<uint32_t> Table::appendRecord(const char* record) {
    if (auto s = checkWritable(); !s) return s;
    const size_t len = header_.recordLength;
    if (exclusive_) {
        if (count_ >= lock_scheme::kMaxLockableRecord)
            return Status(ErrorCode::InvalidArgument, "Table is full");
        auto prepared = prepareAppend(record);
        if (!prepared) return prepared.status();
        record = *prepared;
        const uint32_t recno = count_ + 1;
        if (hook_ != nullptr)
            if (auto s = hook_->beforeRecordWrite(TableIndexHook::Change::Append, recno, {},
                                                  std::string_view(record, len));
                !s)
                return s;
        if (tail_.empty()) {
            tailFirst_ = recno;
            tail_.reserve(kTailFlushBytes + len + 1);
        }
        tail_.append(record, len);
        count_ = recno;
        headerDirty_ = true;
        if (tail_.size() >= kTailFlushBytes)
            if (auto s = flushTail(); !s) return s;
        return recno;
    }
    // Shared: under the header lock, take the count from the header (others may have appended),
    // write the row, the end-of-file byte and the new count, then let the next appender in. The
    // new row's own lock is held for the write too: another engine's file lock on an indexed
    // table covers the record bytes but not the header byte, so the header lock alone would slip
    // past it.
    const bool takeHeader = !fileLocked_;
    if (takeHeader)
        if (auto s = file_.lock(lock_scheme::kHeaderByte, 1, LockKind::Exclusive,
                                LockWait::UntilGranted);
            !s)
            return s;
    Status s = readHeaderCount(count_);
    uint32_t recno = count_ + 1;
    if (s && count_ >= lock_scheme::kMaxLockableRecord)
        s = Status(ErrorCode::InvalidArgument, "Table is full");
    bool rowLocked = false;
    if (s && takeHeader) {
        s = file_.lock(lock_scheme::recordByte(recno), 1, LockKind::Exclusive,
                       LockWait::UntilGranted);
        rowLocked = s.ok();
    }
    if (s) {
        auto prepared = prepareAppend(record);
        if (prepared)
            record = *prepared;
        else
            s = prepared.status();
    }
    if (s && hook_ != nullptr)
        s = hook_->beforeRecordWrite(TableIndexHook::Change::Append, recno, {},
                                     std::string_view(record, len));
    const bool indexed = s && hook_ != nullptr;
    bool rowWritten = false;
    if (s) {
        scratch_.assign(record, len);
        scratch_.push_back(static_cast<char>(header::kEndOfFile));
        s = file_.writeAt(rowOffset(recno), scratch_.data(), scratch_.size());
        rowWritten = s.ok();
    }
    if (s) {
        count_ = recno;
        s = writeHeaderPrefix();
        if (!s) {
            // The row is past the count others read: take it back if the file lets us, so the
            // table is as before (else the next open finds the count short and the repair counts
            // the row in, with its keys already in the index).
            --count_;
            const char eof = static_cast<char>(header::kEndOfFile);
            rowWritten = !(file_.writeAt(rowOffset(recno), &eof, 1).ok() &&
                           file_.truncate(rowOffset(recno) + 1).ok());
        }
    }
    if (indexed) {
        Status after = hook_->afterRecordWrite(TableIndexHook::Change::Append, recno, {},
                                               std::string_view(record, len), rowWritten);
        if (s) s = after;
    }
    if (rowLocked) file_.unlock(lock_scheme::recordByte(recno), 1);
    if (takeHeader) file_.unlock(lock_scheme::kHeaderByte, 1);
    if (!s) return s;
    return recno;
}

Result<const char*> Table::prepareAppend(const char* record) {
    if (!hasAutoIncrement_) return record;
    appendImage_.assign(record, header_.recordLength);
    for (const auto& f : header_.fields) {
        if (!f.isAutoIncrement()) continue;
        char counter[5];  // bytes 19-22 next value, byte 23 step
        const uint64_t at = 32 + 32 * static_cast<uint64_t>(f.descriptor) + 19;
        if (auto s = file_.readExactly(at, counter, sizeof counter); !s) return s;
        const uint32_t next = le::u32(counter);
        le::put32(appendImage_.data() + f.offset, next);
        le::put32(counter, next + static_cast<uint8_t>(counter[4]));
        if (auto s = file_.writeAt(at, counter, 4); !s) return s;
    }
    return static_cast<const char*>(appendImage_.data());
}

Result<uint32_t> Table::appendBlank() {
    const std::string rec = blankRecord();
    return appendRecord(rec.data());
}

Status Table::flushTail() {
    // Memo blocks (and the memo file's next-free pointer) go before the rows that point to them,
    // the rows before the header's count: a crash in between leaves at worst blocks no row uses.
    if (!tail_.empty() && memo_.isOpen())
        if (auto s = memo_.flush(false); !s) return s;
    if (auto s = flushChangedRows(); !s) return s;
    if (!tail_.empty()) {
        tail_.push_back(static_cast<char>(header::kEndOfFile));
        patchBlocks(rowOffset(tailFirst_), tail_.data(), tail_.size());
        Status s = file_.writeAt(rowOffset(tailFirst_), tail_.data(), tail_.size());
        tail_.clear();
        if (!s) return s;
    }
    if (headerDirty_) {
        if (auto s = writeHeaderPrefix(); !s) return s;
        headerDirty_ = false;
    }
    return {};
}

Status Table::flush(bool sync) {
    if (!file_.isOpen()) return {};
    if (auto s = flushTail(); !s) return s;
    if (memo_.isOpen())
        if (auto s = memo_.flush(sync); !s) return s;
    if (hook_ != nullptr)
        if (auto s = hook_->flush(sync); !s) return s;
    return sync && !readOnly_ ? file_.sync() : Status{};
}

Result<Bytes> Table::readMemo(const char* record, int field) const {
    const FieldInfo& f = this->field(field);
    if (f.type != 'M')
        return Status(ErrorCode::InvalidArgument, "Field " + f.name + " is not a memo field");
    const uint32_t block = memoBlock(f, record);
    if (block == 0) return Bytes();
    if (!memo_.isOpen())
        return Status(ErrorCode::MemoInvalid, "Table " + file_.path() + " has no memo file");
    return memo_.read(block);
}

Status Table::writeMemo(char* record, int field, std::string_view data) {
    if (auto s = checkWritable(); !s) return s;
    const FieldInfo& f = this->field(field);
    if (f.type != 'M')
        return {ErrorCode::InvalidArgument, "Field " + f.name + " is not a memo field"};
    if (!memo_.isOpen())
        return {ErrorCode::MemoInvalid, "Table " + file_.path() + " has no memo file"};
    auto block = memo_.write(memoBlock(f, record), data);
    if (!block) return block.status();
    setMemoBlock(f, record, *block);
    return {};
}

Result<Value> Table::value(uint32_t recno, int field) {
    if (field < 0 || field >= fieldCount())
        return Status(ErrorCode::InvalidArgument, "No field " + std::to_string(field));
    scratch_.resize(header_.recordLength);
    if (auto s = readRecord(recno, scratch_.data()); !s) return s;
    const FieldInfo& f = this->field(field);
    if (f.type == 'M') {
        if (fieldIsNull(header_.nullFlags, f, scratch_.data())) return Value();
        auto memo = readMemo(scratch_.data(), field);
        if (!memo) return memo.status();
        return Value::character(std::move(*memo));
    }
    return fieldValue(header_, f, scratch_.data());
}

Status Table::replace(uint32_t recno, int field, const Value& value) {
    if (field < 0 || field >= fieldCount())
        return {ErrorCode::InvalidArgument, "No field " + std::to_string(field)};
    if (auto s = checkWritable(); !s) return s;
    if (auto s = checkRecno(recno); !s) return s;
    WriteLock lock(*this, recno);
    if (auto s = lock.take(); !s) return s;
    std::string& rec = rowBuffer_;  // kept apart from value()'s scratch_
    rec.resize(header_.recordLength);
    if (auto s = readRecord(recno, rec.data()); !s) return s;  // fresh, under the lock
    oldImage_ = rec;  // the row as it is, for the index hook
    const FieldInfo& f = this->field(field);
    if (f.type == 'M') {
        if (value.type() != ValueType::Character)
            return {ErrorCode::InvalidArgument, "Memo field " + f.name + " takes character data"};
        if (auto s = writeMemo(rec.data(), field, value.bytes()); !s) return s;
    } else if (auto s = setFieldValue(header_, f, rec.data(), value); !s) {
        return s;
    }
    return writeRow(recno, rec.data(), TableIndexHook::Change::Replace, &oldImage_);
}

Result<bool> Table::isDeleted(uint32_t recno) {
    scratch_.resize(header_.recordLength);
    if (auto s = readRecord(recno, scratch_.data()); !s) return s;
    return scratch_[0] == '*';
}

Status Table::setDeleted(uint32_t recno, bool deleted) {
    if (auto s = checkWritable(); !s) return s;
    if (auto s = checkRecno(recno); !s) return s;
    WriteLock lock(*this, recno);
    if (auto s = lock.take(); !s) return s;
    std::string& rec = rowBuffer_;  // kept apart from value()'s scratch_
    rec.resize(header_.recordLength);
    if (auto s = readRecord(recno, rec.data()); !s) return s;
    oldImage_ = rec;
    rec[0] = deleted ? '*' : ' ';
    return writeRow(recno, rec.data(),
                    deleted ? TableIndexHook::Change::Delete : TableIndexHook::Change::Recall,
                    &oldImage_);
}

// ---- locks

bool Table::holdsRecordLock(uint32_t recno) const noexcept {
    return heldRecords_.count(recno) != 0;
}

Status Table::lockRecord(uint32_t recno, LockWait wait) {
    if (recno < 1 || recno > lock_scheme::kMaxLockableRecord)
        return {ErrorCode::InvalidArgument,
                "Record " + std::to_string(recno) + " cannot be locked"};
    if (!file_.isOpen()) return {ErrorCode::InvalidArgument, "Table is not open"};
    if (holdsRecordLock(recno)) return {};
    // Under our own file lock the byte is already ours: only note it, so unlockFile keeps it.
    if (!exclusive_ && !fileLocked_) {
        if (auto s = file_.lock(lock_scheme::recordByte(recno), 1, LockKind::Exclusive, wait); !s) {
            if (s.code() == ErrorCode::LockRefused)
                return {ErrorCode::LockRefused, "Record " + std::to_string(recno) + " of " +
                                                    file_.path() + " is locked by another"};
            return s;
        }
    }
    heldRecords_.insert(recno);
    return {};
}

void Table::unlockRecord(uint32_t recno) noexcept {
    if (heldRecords_.erase(recno) == 0) return;
    if (!exclusive_ && !fileLocked_) file_.unlock(lock_scheme::recordByte(recno), 1);
}

Status Table::lockFile(LockWait wait) {
    if (!file_.isOpen()) return {ErrorCode::InvalidArgument, "Table is not open"};
    if (fileLocked_) return {};
    if (!exclusive_) {
        // Converting our own record bytes inside the range is fine (OFD locks of one open never
        // conflict with each other); other processes' record or header locks make it wait.
        if (auto s = file_.lock(lock_scheme::kFileLockStart, lock_scheme::kFileLockLength,
                                LockKind::Exclusive, wait);
            !s) {
            if (s.code() == ErrorCode::LockRefused)
                return {ErrorCode::LockRefused, "Table " + file_.path() + " is locked by another"};
            return s;
        }
    }
    fileLocked_ = true;
    return {};
}

void Table::unlockFile() noexcept {
    if (!fileLocked_) return;
    fileLocked_ = false;
    if (exclusive_) return;
    // Releasing the range would also drop the record locks still held inside it, so only the gaps
    // between them are released.
    uint64_t start = lock_scheme::kFileLockStart;
    const uint64_t end = lock_scheme::kFileLockStart + lock_scheme::kFileLockLength;
    for (auto it = heldRecords_.rbegin(); it != heldRecords_.rend(); ++it) {  // ascending bytes
        const uint64_t byte = lock_scheme::recordByte(*it);
        if (byte > start) file_.unlock(start, byte - start);
        start = byte + 1;
    }
    if (end > start) file_.unlock(start, end - start);
}

void Table::unlockAll() noexcept {
    unlockFile();
    while (!heldRecords_.empty())
        unlockRecord(*heldRecords_.begin());
}

Result<std::string> Table::indexFilePath() const {
    return findCompanionFile(file_.path(), ".CDX");
}

Status Table::setStructuralIndexFlag(bool present) {
    if (!exclusive_ || readOnly_)
        return {ErrorCode::InvalidArgument, "Changing the index flag needs an exclusive open"};
    if (present)
        header_.tableFlags |= header::kFlagStructuralIndex;
    else
        header_.tableFlags &= static_cast<uint8_t>(~header::kFlagStructuralIndex);
    if (rawHeader_.size() > 28) rawHeader_[28] = static_cast<char>(header_.tableFlags);
    const char flag = static_cast<char>(header_.tableFlags);
    return file_.writeAt(28, &flag, 1);
}

}  // namespace kelvora::dbf
