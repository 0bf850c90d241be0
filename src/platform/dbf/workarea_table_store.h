#pragma once
// A table on disk as a work area's RowStore: rows decoded from the record file (memos read from the
// memo file), writes encoded back through the table, which keeps its structural index in step
// through the index binding attached to it.

#include <memory>

#include "platform/dbf/row_store.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workarea_expression.h"

namespace kelvora::dbf {

class IndexBinding;

class TableStore final : public RowStore {
  public:
    // Takes an open table and binds its structural index when the header announces one.
    // `compiler` compiles tag keys and FOR conditions; it must outlive the store.
    [[nodiscard]] static Result<std::unique_ptr<TableStore>> open(
        Table table, const ExpressionCompiler* compiler);
    ~TableStore() override;

    [[nodiscard]] Table& table() noexcept { return table_; }
    [[nodiscard]] IndexBinding* index() noexcept { return index_.get(); }

    [[nodiscard]] const std::vector<ColumnInfo>& columns() const override { return columns_; }
    [[nodiscard]] Result<uint32_t> recordCount() override { return table_.recordCount(); }
    [[nodiscard]] Status read(uint32_t recno, Row& out) override;
    [[nodiscard]] Status readWithoutMemos(uint32_t recno, Row& out) override;
    [[nodiscard]] Status write(uint32_t recno, const Row& row,
                               const std::vector<bool>& changed) override;
    [[nodiscard]] Result<uint32_t> append(const Row& row) override;
    [[nodiscard]] Result<uint32_t> appendGiven(const Row& row,
                                               const std::vector<bool>& given) override;
    [[nodiscard]] Status setDeleted(uint32_t recno, bool deleted) override {
        return table_.setDeleted(recno, deleted);
    }

    [[nodiscard]] Status lockRecord(uint32_t recno, LockWait wait) override {
        return table_.lockRecord(recno, wait);
    }
    void unlockRecord(uint32_t recno) override { table_.unlockRecord(recno); }
    [[nodiscard]] Status lockFile(LockWait wait) override { return table_.lockFile(wait); }
    void unlockFile() override { table_.unlockFile(); }
    [[nodiscard]] bool shared() const override { return !table_.isExclusive(); }

    [[nodiscard]] Status zap() override { return table_.zap(); }
    [[nodiscard]] Status pack() override { return table_.pack(); }
    [[nodiscard]] Status flush() override { return table_.flush(true); }

    [[nodiscard]] std::vector<TagInfo> tags() const override;
    [[nodiscard]] Order* findOrder(std::string_view name) override;
    [[nodiscard]] bool hasIndex() const override { return index_ != nullptr; }
    [[nodiscard]] Status createTag(const TagInfo& tag) override;
    [[nodiscard]] Status reindex() override;
    [[nodiscard]] Result<Bytes> emptyIndexImage() override;
    [[nodiscard]] Result<Bytes> storedBytes(uint32_t recno, size_t column) override;
    [[nodiscard]] const std::string& path() const override { return table_.path(); }

    // Closes the index and the table, reporting flush errors.
    [[nodiscard]] Status close();

  private:
    TableStore(Table table, const ExpressionCompiler* compiler);
    // Encodes `row`'s fields flagged in `changed` (all when empty) into the record image `record`,
    // writing memos as it goes.
    [[nodiscard]] Status encode(const Row& row, const std::vector<bool>& changed,
                                std::string& record);

    Table table_;
    std::unique_ptr<IndexBinding> index_;
    const ExpressionCompiler* compiler_;
    std::vector<ColumnInfo> columns_;
    std::string scratch_;
};

// Decodes a raw record image of `table` into a Row: memos read from the memo file, or left empty
// when not `withMemos` (for callers whose expressions name no memo field).
[[nodiscard]] Status decodeRecord(const Table& table, const char* record, Row& out,
                                  bool withMemos = true);

}  // namespace kelvora::dbf
