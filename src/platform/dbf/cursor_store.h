#pragma once
// Cursors: temporary tables held in memory, with the same interface as tables (memo fields, deleted
// marks, run-time tags, filters and buffering through the work area). Nothing ever reaches the
// disk, so nothing is left behind when the cursor closes or the program ends.
//
// MemoryOrder is also the standalone temporary index: an order on any RowStore kept in memory.

#include <map>
#include <memory>
#include <set>

#include "platform/dbf/row_store.h"
#include "platform/dbf/workarea_expression.h"

namespace kelvora::dbf {

// An order held in memory as a sorted set of (key, recno). The owner tells it of every change.
// A unique order keeps every entry but shows only the lowest record number of each key.
class MemoryOrder final : public Order {
  public:
    // `key` and `forCondition` (may be null) are bound to the rows' layout.
    static Result<std::unique_ptr<MemoryOrder>> create(TagInfo tag,
                                                       std::unique_ptr<RowExpression> key,
                                                       std::unique_ptr<RowExpression> forCondition,
                                                       const Row& blankRow);

    [[nodiscard]] const std::string& name() const override { return tag_.name; }
    [[nodiscard]] const std::string& keyText() const override { return tag_.keyText; }
    [[nodiscard]] const std::string& forText() const override { return tag_.forText; }
    [[nodiscard]] ValueType keyType() const override { return keyType_; }
    [[nodiscard]] int keyLength() const override { return keyLength_; }
    [[nodiscard]] bool descending() const override { return tag_.descending; }
    [[nodiscard]] const TagInfo& tag() const { return tag_; }

    [[nodiscard]] Result<std::optional<Bytes>> keyOf(const Row& row, uint32_t recno) override;
    [[nodiscard]] Result<Bytes> encodeSearch(const Value& value, bool pad) const override;

    [[nodiscard]] Result<std::optional<OrderEntry>> first() override;
    [[nodiscard]] Result<std::optional<OrderEntry>> last() override;
    [[nodiscard]] Result<std::optional<OrderEntry>> after(const OrderEntry& from) override;
    [[nodiscard]] Result<std::optional<OrderEntry>> before(const OrderEntry& from) override;
    [[nodiscard]] Result<std::optional<OrderEntry>> lowerBound(const Bytes& key) override;

    // Keeping the order in step: the row's old image (nullptr for a new row) and new image.
    [[nodiscard]] Status update(uint32_t recno, const Row* oldRow, const Row& newRow);
    void clear() { entries_.clear(); }
    // Builds from every row of `store` (reindex, a new tag on existing rows).
    [[nodiscard]] Status rebuild(RowStore& store);

  private:
    struct Less {
        bool descending = false;
        bool operator()(const OrderEntry& a, const OrderEntry& b) const;
    };
    using Entries = std::set<OrderEntry, Less>;
    MemoryOrder(TagInfo tag, std::unique_ptr<RowExpression> key,
                std::unique_ptr<RowExpression> forCondition, ValueType type, int length);
    [[nodiscard]] bool canonical(Entries::const_iterator it) const;
    [[nodiscard]] Result<std::optional<OrderEntry>> forwardFrom(Entries::const_iterator it) const;
    [[nodiscard]] Result<std::optional<OrderEntry>> backwardFrom(Entries::const_iterator it) const;

    TagInfo tag_;
    std::unique_ptr<RowExpression> key_;
    std::unique_ptr<RowExpression> for_;
    ValueType keyType_;
    int keyLength_;
    bool unique_;  // one entry per key shown: the lowest record number
    Entries entries_;
};

class CursorStore final : public RowStore {
  public:
    // `compiler` compiles run-time tag keys; it must outlive the cursor.
    CursorStore(std::vector<ColumnInfo> columns, const ExpressionCompiler* compiler);

    [[nodiscard]] const std::vector<ColumnInfo>& columns() const override { return columns_; }
    [[nodiscard]] Result<uint32_t> recordCount() override;
    [[nodiscard]] Status read(uint32_t recno, Row& out) override;
    [[nodiscard]] Status write(uint32_t recno, const Row& row,
                               const std::vector<bool>& changed) override;
    [[nodiscard]] Result<uint32_t> append(const Row& row) override;
    [[nodiscard]] Status setDeleted(uint32_t recno, bool deleted) override;

    [[nodiscard]] Status lockRecord(uint32_t, LockWait) override { return {}; }
    void unlockRecord(uint32_t) override {}
    [[nodiscard]] Status lockFile(LockWait) override { return {}; }
    void unlockFile() override {}
    [[nodiscard]] bool shared() const override { return false; }

    [[nodiscard]] Status zap() override;
    [[nodiscard]] Status pack() override;
    [[nodiscard]] Status flush() override { return {}; }

    [[nodiscard]] std::vector<TagInfo> tags() const override;
    [[nodiscard]] Order* findOrder(std::string_view name) override;
    [[nodiscard]] bool hasIndex() const override { return !orders_.empty(); }
    [[nodiscard]] Status createTag(const TagInfo& tag) override;
    [[nodiscard]] Status reindex() override;
    [[nodiscard]] const std::string& path() const override { return path_; }

  private:
    [[nodiscard]] Status checkRecno(uint32_t recno) const;

    std::vector<ColumnInfo> columns_;
    const ExpressionCompiler* compiler_;
    std::vector<Row> rows_;
    std::vector<std::unique_ptr<MemoryOrder>> orders_;
    std::string path_;
};

// Brings `value` into the shape a field stores: text cut or padded to the width, numbers rounded to
// the decimals; NumericOverflow when a number does not fit, InvalidArgument for a wrong type.
[[nodiscard]] Result<Value> fitToColumn(const ColumnInfo& column, const Value& value);

}  // namespace kelvora::dbf
