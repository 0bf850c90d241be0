/*
 * Collects a selection through chained calls and runs it into a new cursor of the session. The
 * builder calls only record texts and keys, so a misspelt field or bad expression comes to light
 * in into(), which compiles the texts. into() then works in fixed stages held in memory: partner
 * rows, joined and filtered input rows, input order, output rows or groups, column layout, result
 * order. Later stages lean on earlier ones, since the layout is inferred from the output values
 * and the sort may name the layout's columns. The cursor is created after all of these, so an
 * error before that point leaves none behind.
 */
#include "platform/dbf/query.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/dbf/cursor_store.h"
#include "platform/dbf/decimal.h"
#include "platform/dbf/workarea_keys.h"

namespace kelvora::dbf {

// Holds one condition: a second call replaces the first, whereas columns, groups and sort keys add
// up in call order.
Query& Query::where(std::string condition) {
    where_ = std::move(condition);
    return *this;
}
// The name serves as both column name and expression, and with no type given inferColumn finds the
// field and keeps its layout.
Query& Query::field(const std::string& name) {
    return column(name, name);
}
Query& Query::column(std::string name, std::string expression, std::optional<ColumnInfo> type) {
    columns_.push_back({std::move(name), std::move(expression), Aggregate::None, std::move(type)});
    return *this;
}
// Keeps a pointer to the other work area, which must therefore still exist when into() runs. There
// is room for one join, so a second call replaces the first.
Query& Query::join(WorkArea& other, std::string leftField, std::string rightField) {
    join_ = JoinSpec{&other, std::move(leftField), std::move(rightField)};
    return *this;
}
Query& Query::groupBy(std::string expression) {
    groupBy_.push_back(std::move(expression));
    return *this;
}
// The first call gives the main key, and later ones decide between rows equal on those before.
// This orders the rows before grouping, so it settles which row is a group's first.
Query& Query::inputOrder(std::string expression, bool descending) {
    inputOrder_.push_back({std::move(expression), descending});
    return *this;
}
// A count has no expression to infer from, so its layout is fixed here: numeric, 10 wide, no
// decimals. The empty name in it is filled in by inferColumn.
Query& Query::count(std::string name) {
    columns_.push_back({std::move(name), "", Aggregate::Count, ColumnInfo{"", 'N', 10, 0}});
    return *this;
}
Query& Query::sum(std::string name, std::string expression, std::optional<ColumnInfo> type) {
    columns_.push_back({std::move(name), std::move(expression), Aggregate::Sum, std::move(type)});
    return *this;
}
Query& Query::min(std::string name, std::string expression) {
    columns_.push_back({std::move(name), std::move(expression), Aggregate::Min, std::nullopt});
    return *this;
}
Query& Query::max(std::string name, std::string expression) {
    columns_.push_back({std::move(name), std::move(expression), Aggregate::Max, std::nullopt});
    return *this;
}
Query& Query::first(std::string name, std::string expression) {
    columns_.push_back({std::move(name), std::move(expression), Aggregate::First, std::nullopt});
    return *this;
}
Query& Query::orderBy(std::string expression, bool descending) {
    orderBy_.push_back({std::move(expression), descending});
    return *this;
}

namespace {

using Compiled = std::unique_ptr<RowExpression>;

// A row that passed the condition, after any join. Its values are the source's columns followed by
// the partner's, the order the expressions were compiled for.
struct Input {
    Row row;  // the joined row
    // The source table's record number, also for joined rows: a source row with two partners gives
    // two inputs with the same number.
    uint32_t recno = 0;
    // One value per inputOrder_ key, in the same order, as lessByKeys pairs them by index.
    std::vector<Value> sortKeys;
};

struct Output {
    std::vector<Value> values;
    // Lets orderBy keys that don't compile over the output columns be evaluated on a source row,
    // even for a group.
    size_t firstInput = 0;  // the input row it came from (a group's first row)
    std::vector<Value> sortKeys;
};

// Text compares with trailing blanks ignored, as fixed-width fields do.
int compareValues(const Value& a, const Value& b) {
    // Values of different types are ordered by their place in the type enumeration, so a mixed
    // column still sorts consistently and 0 is returned only within one type.
    if (a.type() != b.type()) return a.type() < b.type() ? -1 : 1;
    switch (a.type()) {
        case ValueType::Character: {
            std::string_view x = a.bytes(), y = b.bytes();
            while (!x.empty() && x.back() == ' ')
                x.remove_suffix(1);
            while (!y.empty() && y.back() == ' ')
                y.remove_suffix(1);
            const int c = x.compare(y);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        case ValueType::Numeric:
            // Two exact decimals are compared as such, because converting to floating point could
            // make long numbers that differ in their last digits look equal. If either is inexact,
            // both are compared as floating point.
            if (a.isExact() && b.isExact())
                return a.decimal() < b.decimal() ? -1 : a.decimal() > b.decimal() ? 1 : 0;
            return a.number() < b.number() ? -1 : a.number() > b.number() ? 1 : 0;
        case ValueType::Date:
            return a.date() < b.date() ? -1 : a.date() > b.date() ? 1 : 0;
        case ValueType::DateTime:
            return a.dateTime() < b.dateTime() ? -1 : a.dateTime() > b.dateTime() ? 1 : 0;
        case ValueType::Logical:
            return int(a.logical()) - int(b.logical());
        case ValueType::Null:
            return 0;
    }
    return 0;
}

// A byte string equal for values that compare equal (text without trailing blanks).
std::string valueKey(const Value& v) {
    // The type comes first, so a text and a number with the same following bytes get different
    // keys. A null is this byte alone, which puts all nulls of a grouping expression into one
    // group.
    std::string out(1, static_cast<char>(v.type()));
    switch (v.type()) {
        case ValueType::Character: {
            std::string_view b = v.bytes();
            // Must trim exactly as compareValues does: "AB" and "AB  " are one join value and one
            // group.
            while (!b.empty() && b.back() == ' ')
                b.remove_suffix(1);
            out += b;
            break;
        }
        case ValueType::Numeric:
            out += encodeNumberKey(v.number());
            break;
        case ValueType::Date:
            out += std::to_string(v.date().jd);
            break;
        case ValueType::DateTime:
            out += std::to_string(v.dateTime().jd) + ":" + std::to_string(v.dateTime().msec);
            break;
        case ValueType::Logical:
            out += v.logical() ? 'T' : 'F';
            break;
        case ValueType::Null:
            break;
    }
    return out;
}

// Both vectors must hold a value for each key. When all keys are equal the answer is false, also
// under a descending key, as the standard sort requires of its comparison.
bool lessByKeys(const std::vector<Value>& a, const std::vector<Value>& b,
                const std::vector<Query::SortKey>& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        const int c = compareValues(a[i], b[i]);
        if (c != 0) return keys[i].descending ? c > 0 : c < 0;
    }
    return false;
}

// How many decimals a number needs (up to 8) to be written exactly.
int decimalsNeeded(const Value& v) {
    std::optional<std::string> text;
    if (v.isExact())
        text = v.decimal().text(8);
    else
        text = formatDecimal(v.number(), 8);
    if (!text) return 0;
    const size_t dot = text->find('.');
    if (dot == std::string::npos) return 0;
    size_t end = text->size();
    // Drops trailing zeros but stops at the point: "2.50000000" leaves "2.5" and gives 1,
    // "3.00000000" leaves "3." and gives 0.
    while (end > dot + 1 && (*text)[end - 1] == '0')
        --end;
    return static_cast<int>(end - dot - 1);
}

// The field a text names when it is a single (possibly alias-qualified) field of the sources.
std::optional<ColumnInfo> namedField(const std::string& text,
                                     const std::vector<AliasColumns>& sources) {
    std::string name = text;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    while (!name.empty() && name.front() == ' ')
        name.erase(0, 1);
    std::string alias;
    // Splits at the first point, so "m.trxno" looks for trxno in the source with alias m only.
    // Without an alias the sources are tried in order and the first table wins. Computed texts
    // such as "RECNO()" match no column and end as no field.
    if (auto dot = name.find('.'); dot != std::string::npos) {
        alias = name.substr(0, dot);
        name = name.substr(dot + 1);
    }
    for (const auto& s : sources) {
        if (!alias.empty() && !sameName(alias, s.alias)) continue;
        if (const int i = findColumn(s.columns, name); i >= 0) return s.columns[size_t(i)];
    }
    return std::nullopt;
}

// The layout of a result column from its values when the caller gave none.
Result<ColumnInfo> inferColumn(const Query::Column& c, const RowExpression* expression,
                               const Value& probe, const std::vector<AliasColumns>& sources,
                               const std::vector<Output>& rows, size_t index) {
    // A given type wins over all inference, but its name is overwritten by the column's.
    if (c.type) {
        ColumnInfo out = *c.type;
        out.name = c.name;
        return out;
    }
    // A sum can't take over its field's layout because it may outgrow it: 900 + 900 needs four
    // digits where the field may have three. It goes on to the numeric case below, which measures
    // the actual totals. The other aggregates yield one of the field's own values, which fits.
    if (c.aggregate != Query::Aggregate::Sum) {
        if (auto f = namedField(c.expression, sources)) {
            f->name = c.name;
            return *f;
        }
    }
    ColumnInfo out{c.name, 'C', 1, 0};
    switch (probe.type()) {
        case ValueType::Character: {
            int width = expression ? expression->maxLength() : -1;
            // No usable upper bound from the expression, so the widest value decides. Starting at
            // 1 keeps the column valid when there are no rows or only empty texts.
            if (width <= 0) {
                width = 1;
                for (const auto& r : rows)
                    width = std::max(width, static_cast<int>(r.values[index].bytes().size()));
            }
            // 254 bytes is the limit of a FoxPro character field; longer text goes into a memo
            // column.
            if (width > 254) return ColumnInfo{c.name, 'M', 4, 0};
            out.width = width;
            return out;
        }
        case ValueType::Numeric: {
            int decimals = 0;
            int digits = 1;
            for (const auto& r : rows) {
                const double n = r.values[index].number();
                decimals = std::max(decimals, decimalsNeeded(r.values[index]));
                const double whole = std::floor(std::fabs(n));
                // Numbers below 1 are handled apart because the logarithm of 0 is not finite.
                // Otherwise 1234 gives 3 + 1 = 4 digits.
                digits = std::max(digits, whole < 1 ? 1 : int(std::log10(whole)) + 1);
            }
            // Keeps the field's decimals when the totals happen to be round: a sum of a
            // two-decimal field that comes to 10 still gets two.
            if (auto f = namedField(c.expression, sources); f && f->type == 'N')
                decimals = std::max(decimals, f->decimals);
            out.type = 'N';
            out.decimals = decimals;
            // Digits, one place for the sign, then the point and decimals if there are any, held
            // between 10 and 20. For 12345678.25 that is 8 + 1 + 3 = 12; for 1234.5 it is 4 + 1 +
            // 2 = 7, raised to 10.
            out.width = std::min(20, std::max(10, digits + 1 + (decimals ? decimals + 1 : 0)));
            return out;
        }
        case ValueType::Date:
            return ColumnInfo{c.name, 'D', 8, 0};
        case ValueType::DateTime:
            return ColumnInfo{c.name, 'T', 8, 0};
        case ValueType::Logical:
            return ColumnInfo{c.name, 'L', 1, 0};
        case ValueType::Null:
            break;
    }
    // A null probe says nothing about the type, so such a column needs one from the caller.
    return Result<ColumnInfo>(ErrorCode::InvalidArgument,
                              "the type of column " + c.name + " cannot be told");
}

}  // namespace

// Const, so the same query can be run again under another cursor name. Failures come back as a
// status, and the first one ends the run.
Result<WorkArea*> Query::into(Session& session, std::string_view cursorName, bool writable) const {
    using Out = Result<WorkArea*>;
    const ExpressionCompiler* compiler = session.settings().compiler;
    if (!compiler) return Out(ErrorCode::Unsupported, "no expression compiler");
    if (columns_.empty()) return Out(ErrorCode::InvalidArgument, "a query needs columns");
    if (session.area(cursorName))
        return Out(ErrorCode::AlreadyExists,
                   "cursor name " + std::string(cursorName) + " is in use");

    // The order here fixes the position of each field in a row. The join below and the blank row
    // further down must append values in the same order, or compiled expressions would read the
    // wrong columns.
    std::vector<AliasColumns> sources{{source_->alias(), source_->columns()}};
    if (join_) sources.push_back({join_->other->alias(), join_->other->columns()});
    auto compileText = [&](const std::string& text) {
        return compiler->compileJoined(text, sources);
    };

    Compiled where;
    if (!where_.empty()) {
        auto w = compileText(where_);
        if (!w) return w.status();
        where = std::move(*w);
    }
    std::vector<Compiled> columnExprs;
    for (const auto& c : columns_) {
        if (c.aggregate == Aggregate::Count) {
            // An empty placeholder keeps columnExprs in step with columns_ by index; the later
            // loops test for Count or for the empty pointer before using it.
            columnExprs.emplace_back();
            continue;
        }
        auto e = compileText(c.expression);
        if (!e) return e.status();
        columnExprs.push_back(std::move(*e));
    }
    std::vector<Compiled> groupExprs, inputOrderExprs;
    for (const auto& g : groupBy_) {
        auto e = compileText(g);
        if (!e) return e.status();
        groupExprs.push_back(std::move(*e));
    }
    for (const auto& k : inputOrder_) {
        auto e = compileText(k.expression);
        if (!e) return e.status();
        inputOrderExprs.push_back(std::move(*e));
    }

    // The join partner's rows, by the value of its join field.
    std::unordered_map<std::string, std::vector<Row>> partners;
    int leftField = -1;
    if (join_) {
        leftField = findColumn(source_->columns(), join_->leftField);
        const int rightField = findColumn(join_->other->columns(), join_->rightField);
        if (leftField < 0 || rightField < 0)
            return Out(ErrorCode::InvalidArgument, "no such join field");
        auto count = join_->other->store().recordCount();
        if (!count) return count.status();
        Row row;
        for (uint32_t r = 1; r <= *count; ++r) {
            if (Status s = join_->other->store().read(r, row); !s) return s;
            if (session.settings().hideDeleted && row.deleted) continue;
            // Whole rows are copied into memory, and those sharing a join value stay in the
            // partner table's record order.
            partners[valueKey(row.values[size_t(rightField)])].push_back(row);
        }
    }

    // The input rows: the source table in record order (joined), through the condition.
    std::vector<Input> inputs;
    {
        auto count = source_->store().recordCount();
        if (!count) return count.status();
        Row row;
        for (uint32_t r = 1; r <= *count; ++r) {
            if (Status s = source_->store().read(r, row); !s) return s;
            if (session.settings().hideDeleted && row.deleted) continue;
            std::vector<Row> joined;
            if (join_) {
                auto it = partners.find(valueKey(row.values[size_t(leftField)]));
                // A source row without a partner is dropped, which makes the join an inner one.
                if (it == partners.end()) continue;
                for (const Row& p : it->second) {
                    // Starting from a copy of the source row keeps its deleted flag, so the
                    // partner's flag plays no part in the condition.
                    Row j = row;
                    j.values.insert(j.values.end(), p.values.begin(), p.values.end());
                    joined.push_back(std::move(j));
                }
            } else {
                joined.push_back(row);
            }
            for (Row& j : joined) {
                if (where) {
                    auto ok = evaluateCondition(*where, j, r);
                    if (!ok) return ok.status();
                    if (!*ok) continue;
                }
                // The row is moved into the input first, so the sort keys must be evaluated on
                // in.row and no longer on j.
                Input in{std::move(j), r, {}};
                for (const auto& e : inputOrderExprs) {
                    auto v = e->evaluate(in.row, r);
                    if (!v) return v.status();
                    in.sortKeys.push_back(std::move(*v));
                }
                inputs.push_back(std::move(in));
            }
        }
    }
    if (!inputOrder_.empty()) {
        // Stable, so rows with equal keys stay in record order and first() gives a repeatable
        // result.
        std::stable_sort(inputs.begin(), inputs.end(), [&](const Input& a, const Input& b) {
            return lessByKeys(a.sortKeys, b.sortKeys, inputOrder_);
        });
    }

    // The output rows.
    const bool grouped =
        !groupBy_.empty() || std::any_of(columns_.begin(), columns_.end(), [](const Column& c) {
            // first() alone doesn't group: without groupBy and other aggregates it acts as a plain
            // column, with one output row per input row.
            return c.aggregate != Aggregate::None && c.aggregate != Aggregate::First;
        });
    std::vector<Output> outputs;
    auto evaluateColumn = [&](size_t c, const Input& in) -> Result<Value> {
        return columnExprs[c]->evaluate(in.row, in.recno);
    };
    if (!grouped) {
        for (size_t i = 0; i < inputs.size(); ++i) {
            Output o;
            o.firstInput = i;
            for (size_t c = 0; c < columns_.size(); ++c) {
                auto v = evaluateColumn(c, inputs[i]);
                if (!v) return v.status();
                o.values.push_back(std::move(*v));
            }
            outputs.push_back(std::move(o));
        }
    } else {
        // Maps a group's key to its index in outputs. Without groupBy the key is empty for each
        // row, so all rows fall into one group. Groups arise only from rows, so no input gives no
        // output.
        std::unordered_map<std::string, size_t> groupOf;
        for (size_t i = 0; i < inputs.size(); ++i) {
            std::string key;
            for (const auto& g : groupExprs) {
                auto v = g->evaluate(inputs[i].row, inputs[i].recno);
                if (!v) return v.status();
                key += valueKey(*v);
                key += '\x1f';
            }
            // The index is the place the new group will take. For a known key emplace changes
            // nothing and returns the stored index.
            auto [it, isNew] = groupOf.emplace(key, outputs.size());
            if (isNew) {
                Output o;
                o.firstInput = i;
                o.values.resize(columns_.size());
                outputs.push_back(std::move(o));
            }
            // Taken after the push_back above, which may move the vector's elements and would
            // leave an earlier reference dangling.
            Output& o = outputs[it->second];
            for (size_t c = 0; c < columns_.size(); ++c) {
                const Aggregate a = columns_[c].aggregate;
                if (a == Aggregate::Count) {
                    o.values[c] =
                        Value::fromDecimal(isNew ? Decimal(1) : o.values[c].decimal() + Decimal(1));
                    continue;
                }
                // Plain and first columns keep what the group's first row gave and aren't
                // evaluated again.
                if (!isNew && (a == Aggregate::None || a == Aggregate::First)) continue;
                auto v = evaluateColumn(c, inputs[i]);
                if (!v) return v.status();
                // The first row seeds sum, min and max alike, so no neutral starting value is
                // needed: 5 then 3 sums as 5, then 8.
                if (isNew) {
                    o.values[c] = std::move(*v);
                } else if (a == Aggregate::Sum) {
                    if (v->type() != ValueType::Numeric || o.values[c].type() != ValueType::Numeric)
                        return Out(ErrorCode::InvalidArgument,
                                   "SUM of a value that is not a number");
                    std::optional<Decimal> sum;
                    // Stays in exact decimals as long as both sides are exact and the addition
                    // yields a result; otherwise the total goes on in floating point.
                    if (o.values[c].isExact() && v->isExact())
                        sum = Decimal::add(o.values[c].decimal(), v->decimal());
                    o.values[c] = sum ? Value::fromDecimal(*sum)
                                      : Value::number(o.values[c].number() + v->number());
                } else if ((a == Aggregate::Min && compareValues(*v, o.values[c]) < 0) ||
                           (a == Aggregate::Max && compareValues(*v, o.values[c]) > 0)) {
                    // Only a strictly smaller or larger value replaces the held one, so among
                    // equal values the earliest stays, such as "AB" before "AB  ".
                    o.values[c] = std::move(*v);
                }
            }
        }
    }

    // The result's layout: given, a named field's own, or from the values.
    Row blank;
    // A row of blank values in source order, used to learn each expression's type even when the
    // query found no rows.
    for (const auto& s : sources)
        for (const auto& c : s.columns)
            blank.values.push_back(blankValue(c));
    std::vector<ColumnInfo> layout;
    for (size_t c = 0; c < columns_.size(); ++c) {
        Value probe = Value::fromDecimal(Decimal());
        if (columnExprs[c]) {
            // Evaluated without a real record, hence record number 0; only the type of the outcome
            // matters to inferColumn. A failure here ends the query, so column expressions must
            // also work on blank values.
            auto v = columnExprs[c]->evaluate(blank, 0);
            if (!v) return v.status();
            probe = std::move(*v);
        }
        auto info = inferColumn(columns_[c], columnExprs[c].get(), probe, sources, outputs, c);
        if (!info) return info.status();
        layout.push_back(std::move(*info));
    }

    // Sorting: over the output columns when the key names them, else over the source row.
    if (!orderBy_.empty()) {
        for (const auto& key : orderBy_) {
            // Failing to compile over the output columns isn't an error but the sign to try the
            // source row. An output column therefore hides a source field of the same name.
            auto overOutput = compiler->compile(key.expression, layout, "");
            if (overOutput) {
                for (auto& o : outputs) {
                    Row r{o.values, false};
                    auto v = (*overOutput)->evaluate(r, 0);
                    if (!v) return v.status();
                    o.sortKeys.push_back(std::move(*v));
                }
                // Each key adds exactly one value per output by one of the two ways, which keeps
                // sortKeys in step with orderBy_.
                continue;
            }
            auto overSource = compileText(key.expression);
            if (!overSource) return overSource.status();
            for (auto& o : outputs) {
                // For a group this is its first row, so sorting on a field outside the output uses
                // that row's value.
                const Input& in = inputs[o.firstInput];
                auto v = (*overSource)->evaluate(in.row, in.recno);
                if (!v) return v.status();
                o.sortKeys.push_back(std::move(*v));
            }
        }
        std::stable_sort(outputs.begin(), outputs.end(), [&](const Output& a, const Output& b) {
            return lessByKeys(a.sortKeys, b.sortKeys, orderBy_);
        });
    }

    auto cursor = session.createCursor(cursorName, layout);
    if (!cursor) return cursor.status();
    // Values are moved out, as the outputs aren't needed any more. Rows go in before the read-only
    // mark is set.
    for (auto& o : outputs) {
        // A failed append closes the half-filled cursor, which frees its name, and returns the
        // append's own error.
        if (auto r = (*cursor)->appendRow(Row{std::move(o.values), false}); !r) {
            (void)session.close((*cursor)->number());
            return r.status();
        }
    }
    (*cursor)->setReadOnly(!writable);
    // Hands the cursor over at its first row in the result order.
    if (Status s = (*cursor)->goTop(); !s) return s;
    return *cursor;
}

}  // namespace kelvora::dbf
