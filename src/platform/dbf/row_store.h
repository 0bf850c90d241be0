#pragma once
// The seam between work areas and what holds their rows: a table on disk (with its structural
// index) or a cursor held in memory. A work area only ever talks to a RowStore, so navigation,
// filters, buffering and the scope commands behave the same on both.
//
// Rows are addressed by record number (1..recordCount()). recordCount() is read afresh on every
// call for shared tables, so rows appended by other processes become visible at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/cdx_types.h"
#include "platform/dbf/expression.h"  // sameName
#include "platform/dbf/file.h"
#include "platform/dbf/status.h"
#include "platform/dbf/value.h"

namespace kelvora::dbf {

// One field of a row's layout. type is the xBase letter: C N F D L M T I Y B.
struct ColumnInfo {
    std::string name;  // as stored (upper case in tables we create); matched case-insensitively
    char type = 'C';
    int width = 1;
    int decimals = 0;
};

[[nodiscard]] std::string upperAscii(std::string_view text);

// The position of `name` in `columns`, or -1.
[[nodiscard]] int findColumn(const std::vector<ColumnInfo>& columns,
                             std::string_view name) noexcept;

// The value a field holds in a blank (new) row: blanks, 0, empty date, false, empty memo.
[[nodiscard]] Value blankValue(const ColumnInfo& column);

// One row's values in field order, memos included, plus its deleted mark.
struct Row {
    std::vector<Value> values;
    bool deleted = false;
};

// One entry of an order: the encoded key and the record it belongs to.
struct OrderEntry {
    Bytes key;
    uint32_t recno = 0;
};

// An index order (a tag of the structural index or an in-memory order). Calls are stateless: every
// step starts from an entry the caller remembers, so another process's inserts between two steps
// are seen and never leave a stale position behind.
class Order {
  public:
    virtual ~Order() = default;
    [[nodiscard]] virtual const std::string& name() const = 0;
    [[nodiscard]] virtual const std::string& keyText() const = 0;
    [[nodiscard]] virtual const std::string& forText() const = 0;
    // The key's type (Character, Numeric, Date, Logical, DateTime) and encoded length.
    [[nodiscard]] virtual ValueType keyType() const = 0;
    [[nodiscard]] virtual int keyLength() const = 0;

    // The key this order gives a row, or nullopt when its FOR condition leaves the row out.
    [[nodiscard]] virtual Result<std::optional<Bytes>> keyOf(const Row& row, uint32_t recno) = 0;
    // Encodes a search value of the key's type (text is padded or cut to the key length only when
    // `pad`, so a prefix search keeps its own length).
    [[nodiscard]] virtual Result<Bytes> encodeSearch(const Value& value, bool pad) const = 0;

    [[nodiscard]] virtual Result<std::optional<OrderEntry>> first() = 0;
    [[nodiscard]] virtual Result<std::optional<OrderEntry>> last() = 0;
    // The entry strictly after / before `from` in this order (ties broken by record number).
    [[nodiscard]] virtual Result<std::optional<OrderEntry>> after(const OrderEntry& from) = 0;
    [[nodiscard]] virtual Result<std::optional<OrderEntry>> before(const OrderEntry& from) = 0;
    // The first entry whose key is not below `key` (byte order, in the order's direction).
    [[nodiscard]] virtual Result<std::optional<OrderEntry>> lowerBound(const Bytes& key) = 0;
    // True for a descending order: lowerBound then finds the first key not ABOVE `key`.
    [[nodiscard]] virtual bool descending() const = 0;
    // True when every write of a row updates the order with it, on every station (an index
    // file), so a row whose key differs from its entry means the order is damaged. False for an
    // order that other stations' writes leave behind (an in-memory one).
    [[nodiscard]] virtual bool keptByEveryWriter() const { return false; }
};

// A tag as stored: read back for the repair catalogue and to rebuild.
struct TagInfo {
    std::string name;
    std::string keyText;
    std::string forText;
    bool descending = false;
    bool unique = false;  // one entry per distinct key (Unique; also set for Candidate/Primary)
    // The kind as the index file stores it; a new tag with kind None and `unique` is Unique.
    CdxTagKind kind = CdxTagKind::None;
};

class RowStore {
  public:
    virtual ~RowStore() = default;

    [[nodiscard]] virtual const std::vector<ColumnInfo>& columns() const = 0;
    // Fresh record count, deleted rows included.
    [[nodiscard]] virtual Result<uint32_t> recordCount() = 0;
    [[nodiscard]] virtual Status read(uint32_t recno, Row& out) = 0;
    // Like read, but memo fields may read empty: for tests of rows by conditions that name no
    // memo field (a filter passing over rows), which then need not touch the memo file.
    [[nodiscard]] virtual Status readWithoutMemos(uint32_t recno, Row& out) {
        return read(recno, out);
    }
    // Writes the fields whose flag is set in `changed` (all when it is empty); keeps every index in
    // step. Text is cut to the width, numbers rounded; a number that does not fit is
    // NumericOverflow and nothing is written.
    [[nodiscard]] virtual Status write(uint32_t recno, const Row& row,
                                       const std::vector<bool>& changed) = 0;
    // Appends `row` (its deleted mark included) and returns the new record number.
    [[nodiscard]] virtual Result<uint32_t> append(const Row& row) = 0;
    // Like append, but only the fields flagged in `given` are written; the others keep the bytes of
    // a blank record, as a value never given is stored (an N field stays blanks).
    [[nodiscard]] virtual Result<uint32_t> appendGiven(const Row& row, const std::vector<bool>&) {
        return append(row);
    }
    [[nodiscard]] virtual Status setDeleted(uint32_t recno, bool deleted) = 0;

    // Locks; cursors are private to the session and grant every lock.
    [[nodiscard]] virtual Status lockRecord(uint32_t recno, LockWait wait) = 0;
    virtual void unlockRecord(uint32_t recno) = 0;
    [[nodiscard]] virtual Status lockFile(LockWait wait) = 0;
    virtual void unlockFile() = 0;
    [[nodiscard]] virtual bool shared() const = 0;

    [[nodiscard]] virtual Status zap() = 0;
    [[nodiscard]] virtual Status pack() = 0;
    [[nodiscard]] virtual Status flush() = 0;

    // Orders. findOrder matches names case-insensitively; nullptr when there is none.
    [[nodiscard]] virtual std::vector<TagInfo> tags() const = 0;
    [[nodiscard]] virtual Order* findOrder(std::string_view name) = 0;
    [[nodiscard]] virtual bool hasIndex() const = 0;
    // Adds a tag built from the current rows (a run-time tag of a cursor, or a new tag of a table).
    [[nodiscard]] virtual Status createTag(const TagInfo& tag) = 0;
    [[nodiscard]] virtual Status reindex() = 0;
    // The bytes of this table's index file holding its tags and no keys (the repair catalogue
    // keeps it to write back over a lost index before a reindex). Unsupported without an index.
    [[nodiscard]] virtual Result<Bytes> emptyIndexImage() {
        return Result<Bytes>(ErrorCode::Unsupported, "no index file");
    }
    // Field `column` (0-based) of record `recno` exactly as the file holds it, read afresh: what
    // decoding hides, such as an N field never given a value (blanks, yet it reads 0). A cursor
    // keeps decoded rows only: Unsupported.
    [[nodiscard]] virtual Result<Bytes> storedBytes(uint32_t, size_t) {
        return Result<Bytes>(ErrorCode::Unsupported, "no stored bytes");
    }

    // Where the rows live: the table's record-file path, or "" for a cursor in memory.
    [[nodiscard]] virtual const std::string& path() const = 0;
};

}  // namespace kelvora::dbf
