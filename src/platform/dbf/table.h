#pragma once
// An open table: the record file (.DBF) with its memo file (.FPT), opened shared or exclusively.
//
// Rows are numbered from 1. The record count includes deleted rows. Reads and writes come in two
// forms: raw record images (readRecord / writeRecord / appendRecord with the field functions of
// field_codec.h), which let a work area keep row buffers and record variables as plain bytes, and
// single-field conveniences (value / replace / setDeleted) that do the lock, re-read, change, write
// cycle themselves.
//
// Shared opens read every row from the file when asked and write through at once: nothing is
// cached, so after a lock is granted the next read sees the other processes' last writes, and the
// record count is re-read from the header whenever a row past the known end is asked for and by
// recordCount(). Exclusive opens, which nobody else can see, read ahead and buffer appended and
// changed rows and memos in memory until flush() or close().
//
// Writes in shared mode hold the row's record lock (taken and released around the write when the
// caller does not hold it or the file lock); appends hold the header lock while they re-read the
// count and write the row, the end-of-file byte and the new count, so concurrent appends from
// several processes never lose or overwrite a row. The lock bytes are described in lock_scheme.h.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dbf/file.h"
#include "platform/dbf/header_format.h"
#include "platform/dbf/memo_file.h"
#include "platform/dbf/status.h"
#include "platform/dbf/table_index_hook.h"
#include "platform/dbf/value.h"

namespace kelvora::dbf {

enum class OpenMode { Shared, Exclusive };

struct OpenOptions {
    OpenMode mode = OpenMode::Shared;
    bool readOnly = false;
    // Opens a table whose header announces a structural index even when the index file is missing
    // (for its repair). Without it such an open fails with IndexMissing (1707).
    bool withoutIndex = false;
};

enum class TableFormat { VisualFoxPro, DbaseIII };

struct CreateOptions {
    uint8_t codePage = 0x03;  // Windows-1252
    // Visual FoxPro (type 0x30) unless a reader of the older format needs dBASE III (0x03:
    // C N D L fields only).
    TableFormat format = TableFormat::VisualFoxPro;
    uint16_t memoBlockSize = kDefaultMemoBlockSize;
};

// Chooses rows for copyTo / appendFrom: record number and raw record image.
using RowFilter = std::function<bool(uint32_t recno, const char* record)>;

class Table {
  public:
    Table() = default;
    ~Table();  // closes; call close() to see flush errors
    Table(Table&&) noexcept = default;
    Table& operator=(Table&& other) noexcept;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Opens "dir/NAME", "dir/name.dbf"... (matched case-insensitively). Errors: NotFound, InUse,
    // NotATable (15), MemoInvalid (41), IndexMissing (1707), TableDamaged (2091), Unsupported (a
    // field type we do not handle), IoError. Messages name the file.
    [[nodiscard]] static Result<Table> open(std::string_view pathOrName,
                                            const OpenOptions& options = {});

    // Creates a Visual FoxPro table (type 0x30, with a memo file when it has M fields; or dBASE III
    // when the options say so) named in upper case, and returns it opened exclusively. Refuses an
    // existing table of that name in any case (AlreadyExists). A failed create removes what it
    // made.
    [[nodiscard]] static Result<Table> create(std::string_view pathOrName,
                                              const std::vector<FieldSpec>& fields,
                                              const CreateOptions& options = {});

    // Removes a table's files (record, memo and index file, any case). Refused with InUse while
    // anyone has the table open.
    [[nodiscard]] static Status remove(std::string_view pathOrName);

    // Writes buffered changes and releases every lock and the files.
    [[nodiscard]] Status close();
    [[nodiscard]] bool isOpen() const noexcept { return file_.isOpen(); }

    // ---- structure
    [[nodiscard]] const TableHeader& header() const noexcept { return header_; }
    [[nodiscard]] const std::vector<FieldInfo>& fields() const noexcept { return header_.fields; }
    [[nodiscard]] int fieldCount() const noexcept {
        return static_cast<int>(header_.fields.size());
    }
    [[nodiscard]] const FieldInfo& field(int index) const {
        return header_.fields.at(static_cast<size_t>(index));
    }
    // The position of a field by name (any case), -1 when there is none.
    [[nodiscard]] int fieldIndex(std::string_view name) const noexcept;
    [[nodiscard]] std::vector<FieldSpec> structure() const;
    [[nodiscard]] size_t recordLength() const noexcept { return header_.recordLength; }
    [[nodiscard]] const std::string& path() const noexcept { return file_.path(); }
    [[nodiscard]] std::string memoPath() const {
        return memo_.isOpen() ? memo_.path() : std::string();
    }
    [[nodiscard]] bool isExclusive() const noexcept { return exclusive_; }
    [[nodiscard]] bool isReadOnly() const noexcept { return readOnly_; }

    // ---- rows
    // The record count (deleted rows included); in shared mode re-read from the header.
    [[nodiscard]] Result<uint32_t> recordCount();
    // The count as last read or written, without touching the file.
    [[nodiscard]] uint32_t knownRecordCount() const noexcept { return count_; }

    // A blank record image of this table (as append gives it).
    [[nodiscard]] std::string blankRecord() const;
    // Reads row `recno` into `out` (recordLength() bytes).
    [[nodiscard]] Status readRecord(uint32_t recno, char* out);
    // Reads up to `count` consecutive rows from `first` (fewer at the end of the table) into `out`
    // (count * recordLength() bytes) and returns how many it read. In shared mode this is one fresh
    // read of the file, so a full scan costs one system call per block instead of one per row.
    [[nodiscard]] Result<uint32_t> readRecords(uint32_t first, uint32_t count, char* out);
    // Writes a whole record image to row `recno`.
    [[nodiscard]] Status writeRecord(uint32_t recno, const char* record);
    // Appends a record image; returns its record number. Autoincrement fields (0x31 tables) get
    // their next values whatever the image holds.
    [[nodiscard]] Result<uint32_t> appendRecord(const char* record);
    [[nodiscard]] Result<uint32_t> appendBlank();

    // ---- memos (field must be an M field of this table)
    [[nodiscard]] Result<Bytes> readMemo(const char* record, int field) const;
    // Writes `data` to the memo file at once and stores its block number into `record` (the
    // record image still has to be written). Reuses the memo's blocks when the data fits them, so
    // in shared mode hold the row's lock (replace() does) and call it when committing, not while
    // an edit may still be reverted.
    [[nodiscard]] Status writeMemo(char* record, int field, std::string_view data);

    // ---- single fields and deleted marks of row recno
    // The field's value; M fields give their memo bytes as a Character value.
    [[nodiscard]] Result<Value> value(uint32_t recno, int field);
    // Locks the row (unless held), re-reads it, stores the value (M: Character bytes), writes it.
    [[nodiscard]] Status replace(uint32_t recno, int field, const Value& value);
    [[nodiscard]] Result<bool> isDeleted(uint32_t recno);
    [[nodiscard]] Status setDeleted(uint32_t recno, bool deleted);

    // ---- locks (no-ops that succeed in exclusive mode, where nobody else can see the table)
    // Taking a lock this table already holds succeeds; several record locks may be held at once.
    [[nodiscard]] Status lockRecord(uint32_t recno, LockWait wait = LockWait::UntilGranted);
    void unlockRecord(uint32_t recno) noexcept;
    [[nodiscard]] Status lockFile(LockWait wait = LockWait::UntilGranted);
    void unlockFile() noexcept;
    void unlockAll() noexcept;
    [[nodiscard]] bool holdsRecordLock(uint32_t recno) const noexcept;
    [[nodiscard]] bool holdsFileLock() const noexcept { return fileLocked_; }

    // Makes every change of this process visible to other processes (writes buffered rows, memos
    // and the header); with `sync` also waits until the data is on stable storage.
    [[nodiscard]] Status flush(bool sync = true);

    // ---- whole-table operations (zap and pack need an exclusive open)
    [[nodiscard]] Status zap();
    // Removes deleted rows for good, renumbers, compacts the memo file. Builds new files beside the
    // old ones and swaps them in only when complete; on failure the table is left as it was.
    [[nodiscard]] Status pack();
    // Writes a new table pair with this structure holding the chosen rows (all when no filter),
    // memos and deleted marks included. Nothing is left behind on failure.
    [[nodiscard]] Status copyTo(std::string_view newPathOrName, const RowFilter& filter = {},
                                TableFormat format = TableFormat::VisualFoxPro);
    // Appends the chosen rows of `source` by field name: fields both tables have are copied (text
    // cut or padded to this table's widths, numbers re-stored with this table's decimals; a number
    // that does not fit stops with NumericOverflow), other fields start blank. Returns the rows
    // appended.
    [[nodiscard]] Result<uint32_t> appendFrom(Table& source, const RowFilter& filter = {});

    // ---- structural index
    // Attaches the index layer's hook (nullptr detaches). While a hook is attached, writes to a
    // table with the structural index flag are allowed. The table does not own the hook; close()
    // (and the destructor) detach it without calling it.
    void attachIndexHook(TableIndexHook* hook) noexcept { hook_ = hook; }
    [[nodiscard]] TableIndexHook* indexHook() const noexcept { return hook_; }
    // The existing structural index file (.CDX companion, any case), or NotFound.
    [[nodiscard]] Result<std::string> indexFilePath() const;
    // Sets or clears header flag 0x01 (exclusive opens only), when an index is created or dropped.
    [[nodiscard]] Status setStructuralIndexFlag(bool present);

  private:
    [[nodiscard]] Status checkWritable() const;
    [[nodiscard]] Status checkRecno(uint32_t recno);
    [[nodiscard]] Status readHeaderCount(uint32_t& count) const;
    [[nodiscard]] Status writeHeaderPrefix();
    // `oldImage`: the row as it is now when the caller has just read it under the lock.
    [[nodiscard]] Status writeRow(uint32_t recno, const char* record, TableIndexHook::Change change,
                                  const std::string* oldImage = nullptr);
    [[nodiscard]] Status flushTail();
    [[nodiscard]] Status flushChangedRows();
    // Copies `record` to appendImage_ and gives its autoincrement fields their next values, taken
    // from (and advanced in) the field descriptors on disk; called under the header lock.
    [[nodiscard]] Result<const char*> prepareAppend(const char* record);
    [[nodiscard]] uint64_t rowOffset(uint32_t recno) const noexcept {
        return header_.headerLength + uint64_t{recno - 1} * header_.recordLength;
    }
    // "<path>.pack~": where pack builds the packed copy of a file.
    static std::string packedPathOf(const std::string& path);
    // With the table held exclusively: removes what a pack that stopped left, or, when it stopped
    // between its two renames, puts the packed record file in place. True when it did the latter
    // (the open file is then the old one and must be opened again).
    [[nodiscard]] Result<bool> finishInterruptedPack();
    [[nodiscard]] Status swapInPackedFiles(File& newTable, const std::string& tmpTable,
                                           const std::string& tmpMemo);
    void resetCaches() noexcept;
    // Takes the row's lock for one write when the caller holds neither it nor the file lock.
    class WriteLock;

    File file_;
    MemoFile memo_;
    TableHeader header_;
    std::string rawHeader_;  // the header bytes as read, kept for pack
    bool exclusive_ = false;
    bool readOnly_ = false;
    uint32_t count_ = 0;
    TableIndexHook* hook_ = nullptr;

    std::set<uint32_t> heldRecords_;
    bool fileLocked_ = false;

    // Exclusive opens only: rows changed in place but not yet written (record number -> slot of
    // changedRows_), rows appended but not yet written, and a read-ahead window.
    std::unordered_map<uint32_t, uint32_t> changedSlots_;
    std::string changedRows_;
    std::string tail_;
    uint32_t tailFirst_ = 0;  // record number of the first row in tail_
    std::string window_;
    uint32_t windowFirst_ = 0, windowRows_ = 0;
    // Exclusive opens only: aligned blocks of the record file kept for random reads (an ordered
    // walk comes back to rows next to the ones it read a moment ago); slot = block % slot count.
    std::string blocks_;
    std::vector<uint64_t> blockTags_;  // the block number each slot holds, kNoBlock when none
    uint32_t lastRead_ = 0;            // the row the last read from the file asked for
    // How the blocks serve: hits and fills since the last verdict, and whether reads miss so
    // often that they go straight to the file.
    uint32_t blockHits_ = 0, blockFills_ = 0, missesSinceFill_ = 0;
    bool sparseReads_ = false;
    [[nodiscard]] Status readThroughBlocks(uint64_t offset, char* out, size_t size);
    void patchBlocks(uint64_t offset, const char* data, size_t size) noexcept;
    bool headerDirty_ = false;
    std::string scratch_;
    std::string rowBuffer_;
    std::string oldImage_;
    std::string appendImage_;
    bool hasAutoIncrement_ = false;
};

}  // namespace kelvora::dbf
