/*
 * Compiles expression text by lookup instead of parsing it. A text registered through define is
 * matched first and runs its C++ function; otherwise the text must be a column name, and the
 * expression returns that column's value. Text that is neither gives InvalidArgument, so a test
 * must define its conditions, spelled exactly alike, before they are compiled.
 */
#pragma once
// Test helpers for the work-area layer: a compiler that knows field names and a few named
// conditions given as C++, so navigation can be tested apart from the expression engine.

#include <functional>
#include <map>
#include <string>

#include "platform/dbf/row_store.h"
#include "platform/dbf/workarea_expression.h"
#include "support/fields.h"

namespace kelvora::dbf::testing {

class TestCompiler final : public ExpressionCompiler {
  public:
    using Function = std::function<Value(const std::vector<ColumnInfo>&, const Row&, uint32_t)>;
    void define(const std::string& text, Function f) { defined_[text] = std::move(f); }

    Result<std::unique_ptr<RowExpression>> compile(std::string_view text,
                                                   const std::vector<ColumnInfo>& columns,
                                                   std::string_view) const override {
        const std::string t(text);
        if (auto it = defined_.find(t); it != defined_.end()) {
            Function f = it->second;
            // The function and the columns are copied into the expression, so it stays valid after
            // this call and after a later define of the same text.
            auto cols = columns;
            return std::unique_ptr<RowExpression>(std::make_unique<FunctionExpression>(
                t, [f, cols](const Row& row, uint32_t recno) -> Result<Value> {
                    return f(cols, row, recno);
                }));
        }
        const int i = findColumn(columns, t);
        if (i < 0)
            return Result<std::unique_ptr<RowExpression>>(ErrorCode::InvalidArgument,
                                                          "unknown " + t);
        return std::unique_ptr<RowExpression>(std::make_unique<FunctionExpression>(
            t, [i](const Row& row, uint32_t) -> Result<Value> { return row.values[size_t(i)]; }));
    }

  private:
    std::map<std::string, Function> defined_;
};

inline Value fieldOf(const std::vector<ColumnInfo>& cols, const Row& row, const char* name) {
    // The name must be in cols, since findColumn answers an unknown one with a negative index.
    return row.values[size_t(findColumn(cols, name))];
}

using ::kelvora::testing::num;
using ::kelvora::testing::text;

}  // namespace kelvora::dbf::testing
