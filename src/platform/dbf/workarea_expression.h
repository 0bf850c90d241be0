#pragma once
// Compiled expressions as work areas, orders and queries use them: evaluated on one row of a known
// layout. The expression engine sits behind ExpressionCompiler; the session supplies the compiler
// with its variable resolver and its exact-comparison switch.
//
// SAFETY: expression texts (filters, conditions, keys) are written by the program only. A value
// typed by a user never becomes part of an expression text; pass it as a variable through the
// session's resolver (or compare it in C++). Splicing user text into a condition would let the user
// change what the condition does.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/row_store.h"

namespace kelvora::dbf {

class RowExpression {
  public:
    virtual ~RowExpression() = default;
    [[nodiscard]] virtual Result<Value> evaluate(const Row& row, uint32_t recno) const = 0;
    [[nodiscard]] virtual const std::string& text() const = 0;
    // For character results the most bytes an evaluation gives, -1 when unknown or unbounded.
    [[nodiscard]] virtual int maxLength() const { return -1; }
};

// One source of fields for an expression over joined rows: its alias and layout. A joined row
// holds the sources' values one after another.
struct AliasColumns {
    std::string alias;
    std::vector<ColumnInfo> columns;
};

// Looks up a program variable by name (without any "m." prefix); nullopt when there is none.
using VariableResolver = std::function<std::optional<Value>(std::string_view name)>;

class ExpressionCompiler {
  public:
    virtual ~ExpressionCompiler() = default;
    // Binds field names against `columns` (fields first, then variables; "m." forces a variable;
    // "alias.field" names a field of `alias`, which must be `ownAlias` here).
    [[nodiscard]] virtual Result<std::unique_ptr<RowExpression>> compile(
        std::string_view text, const std::vector<ColumnInfo>& columns,
        std::string_view ownAlias) const = 0;
    // Over joined rows: a bare name is the first source's field of that name, else a later
    // source's; "alias.field" picks the source. The default joins the layouts and ignores aliases.
    [[nodiscard]] virtual Result<std::unique_ptr<RowExpression>> compileJoined(
        std::string_view text, const std::vector<AliasColumns>& sources) const {
        std::vector<ColumnInfo> all;
        for (const auto& s : sources)
            all.insert(all.end(), s.columns.begin(), s.columns.end());
        return compile(text, all, sources.empty() ? std::string_view() : sources[0].alias);
    }
};

// An expression given as C++ (tests, and queries built in code).
class FunctionExpression final : public RowExpression {
  public:
    using Function = std::function<Result<Value>(const Row&, uint32_t)>;
    FunctionExpression(std::string text, Function function)
        : text_(std::move(text)), function_(std::move(function)) {}
    [[nodiscard]] Result<Value> evaluate(const Row& row, uint32_t recno) const override {
        return function_(row, recno);
    }
    [[nodiscard]] const std::string& text() const override { return text_; }

  private:
    std::string text_;
    Function function_;
};

// The fixed length of a character key: the most bytes the expression can give when that is known,
// else the length it gives on a blank row.
[[nodiscard]] inline int characterKeyLength(const RowExpression& key, const Value& blankResult) {
    const int most = key.maxLength();
    return most > 0 ? most : static_cast<int>(blankResult.bytes().size());
}

// True when `expression` gives logical true on the row; a non-logical result is an error.
[[nodiscard]] Result<bool> evaluateCondition(const RowExpression& expression, const Row& row,
                                             uint32_t recno);

}  // namespace kelvora::dbf
