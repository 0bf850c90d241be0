#pragma once
// The binding of a table to its structural compound index: every tag's key and FOR expression
// compiled against the table's fields, and every tag kept in step with the rows.
//
// The binding is the table's index hook: before any append, replace, delete or recall reaches the
// record file it computes the row's old and new keys (and FOR results) of every tag and erases or
// inserts entries under one index write lock, inside the table's own row lock. A zap empties the
// tags; a pack rebuilds them. A tag's key length is fixed when it is made: a character key is as
// long as its expression gives on a blank row, other keys take their encoding's length.
//
// Opening refuses (IndexMismatch, 114) an index whose tags name fields the table does not have.

#include <memory>
#include <string>
#include <vector>

#include "platform/dbf/cdx_index.h"
#include "platform/dbf/row_store.h"
#include "platform/dbf/table.h"
#include "platform/dbf/table_index_hook.h"
#include "platform/dbf/workarea_expression.h"

namespace kelvora::dbf {

class CdxOrder;

class IndexBinding final : public TableIndexHook {
  public:
    // Opens the structural index of `table` (which must outlive the binding) and attaches it.
    [[nodiscard]] static Result<std::unique_ptr<IndexBinding>> open(
        Table& table, const ExpressionCompiler* compiler);
    // Creates an empty structural index for a table that has none (exclusive opens only).
    [[nodiscard]] static Result<std::unique_ptr<IndexBinding>> createFor(
        Table& table, const ExpressionCompiler* compiler);
    ~IndexBinding() override;

    [[nodiscard]] std::vector<TagInfo> tags() const;
    [[nodiscard]] Order* findOrder(std::string_view name);
    [[nodiscard]] CdxIndex& index() noexcept { return *index_; }
    // Builds a new tag from the table's rows (bottom-up); a tag of that name is replaced.
    [[nodiscard]] Status createTag(const TagInfo& tag);
    // Builds several new tags, in the order given, from one pass over the rows (much faster than
    // one createTag per tag on a large table). Names must be new and distinct.
    [[nodiscard]] Status createTags(const std::vector<TagInfo>& tags);
    // Rebuilds every tag from its stored key and FOR expressions.
    [[nodiscard]] Status reindex();
    [[nodiscard]] Status close();

    // TableIndexHook
    [[nodiscard]] Status beforeRecordWrite(Change change, uint32_t recno,
                                           std::string_view oldRecord,
                                           std::string_view newRecord) override;
    [[nodiscard]] Status afterRecordWrite(Change change, uint32_t recno, std::string_view oldRecord,
                                          std::string_view newRecord, bool written) override;
    [[nodiscard]] Status afterZap() override;
    [[nodiscard]] Status afterPack(Table& table) override;
    [[nodiscard]] Status flush(bool) override { return index_ ? index_->flush() : Status{}; }

  private:
    IndexBinding(Table& table, std::unique_ptr<CdxIndex> index, const ExpressionCompiler* compiler);
    [[nodiscard]] Status bindTags();
    // Every tag's key list, computed from the table's rows.
    [[nodiscard]] Result<std::vector<CdxKeyList>> computeKeys(const std::vector<CdxOrder*>& orders);
    // Moves every tag's keys of row `recno` from those of `from` to those of `to` (an empty
    // image: the row has no keys).
    [[nodiscard]] Status moveKeys(uint32_t recno, std::string_view from, std::string_view to);
    // moveKeys when every tag reads its key straight from the record's bytes.
    [[nodiscard]] Status moveDirectKeys(uint32_t recno, std::string_view from, std::string_view to);
    [[nodiscard]] bool allDirect() const;
    [[nodiscard]] Result<std::unique_ptr<CdxOrder>> makeOrder(const CdxTagInfo& info, CdxTagId id);

    Table& table_;
    std::unique_ptr<CdxIndex> index_;
    const ExpressionCompiler* compiler_;
    std::vector<ColumnInfo> columns_;
    std::vector<std::unique_ptr<CdxOrder>> orders_;  // in stored order
    // Whether a key or FOR text may name a memo field; when none can, writes skip reading memos.
    bool needsMemos_ = false;
    // The fields a key or FOR text may name (over-approximated by name); only these are decoded
    // for the keys of a write. A text that may reach fields without naming them takes all.
    std::vector<bool> usedFields_;
    bool allFields_ = false;
    void noteMemoUse(const TagInfo& tag);
    [[nodiscard]] Status decodeUsedFields(const char* record, Row& row);
    Row oldRow_, newRow_;
    std::string oldKey_, newKey_;
};

}  // namespace kelvora::dbf
