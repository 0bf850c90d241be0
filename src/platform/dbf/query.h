#pragma once
// Selections into cursors, built in C++ (there is no SQL text to parse):
//
//   auto items = Query(history)
//                    .where("trx_no = m.trxno AND trx_type <> \"Fees\" AND !DELETED()")
//                    .field("item_no").field("date").field("time")
//                    .column("AliasRecNo", "RECNO()", ColumnInfo{"", 'N', 6, 0})
//                    .orderBy("item_no").orderBy("date", true)
//                    .into(session, "ItemList");
//
// A query reads the source table itself: every row in record order, NOT the work area's filter or
// order, and leaves the source's position alone. Deleted rows are read unless the condition tests
// DELETED() or the session's switch hides deleted rows.
//
// - column(name, expression [, type]): a computed column over the source row (RECNO() is the
//   source row's record number; constants such as .F. work). Without a type, a single field keeps
//   its own type and width; otherwise the type comes from the values (text as wide as the
//   expression can be, or as the widest value).
// - join(other, leftField, rightField): an inner join; expressions then name fields of both
//   tables (a bare name is the first table's when both have it; "alias.field" chooses).
// - groupBy(...) with count/sum/min/max/first: one output row per group, groups in the order they
//   are first met. first(name, expr) takes the value from the group's first row in the input
//   order, which inputOrder(...) sets (record order by default). Plain columns in a grouped query
//   are first(...) columns.
// - orderBy(expr, descending): sorts the result; the expression is read over the output columns
//   when it names them, else over the source row. Equal keys keep the input order.
// - into(session, name, writable): a new cursor of that name (AlreadyExists when the name is in
//   use); read-only unless writable.
//
// SAFETY: conditions and expressions are written by the program only; values a user typed go in
// through the session's variable resolver (m.name), never into the texts.

#include <optional>
#include <string>
#include <vector>

#include "platform/dbf/session.h"

namespace kelvora::dbf {

class Query {
  public:
    enum class Aggregate { None, Count, Sum, Min, Max, First };
    struct Column {
        std::string name;
        std::string expression;  // empty for COUNT(*)
        Aggregate aggregate = Aggregate::None;
        std::optional<ColumnInfo> type;
    };
    struct SortKey {
        std::string expression;
        bool descending = false;
    };

    explicit Query(WorkArea& source) : source_(&source) {}

    Query& where(std::string condition);
    Query& field(const std::string& name);
    Query& column(std::string name, std::string expression,
                  std::optional<ColumnInfo> type = std::nullopt);
    Query& join(WorkArea& other, std::string leftField, std::string rightField);
    Query& groupBy(std::string expression);
    Query& inputOrder(std::string expression, bool descending = false);
    Query& count(std::string name);
    Query& sum(std::string name, std::string expression,
               std::optional<ColumnInfo> type = std::nullopt);
    Query& min(std::string name, std::string expression);
    Query& max(std::string name, std::string expression);
    Query& first(std::string name, std::string expression);
    Query& orderBy(std::string expression, bool descending = false);

    [[nodiscard]] Result<WorkArea*> into(Session& session, std::string_view cursorName,
                                         bool writable = false) const;

  private:
    struct JoinSpec {
        WorkArea* other = nullptr;
        std::string leftField, rightField;
    };

    WorkArea* source_;
    std::string where_;
    std::vector<Column> columns_;
    std::optional<JoinSpec> join_;
    std::vector<std::string> groupBy_;
    std::vector<SortKey> inputOrder_;
    std::vector<SortKey> orderBy_;
};

}  // namespace kelvora::dbf
