/*
 * Holds the rules that tie a column's type letter to the values it can take. valueTypeOf decides
 * the value type for both blankValue and fitToColumn, so a blank and a fitted value for one column
 * agree in type. Beside them stand name lookup, upper-casing and the test of a row against a
 * logical condition.
 */
#include "platform/dbf/row_store.h"

#include "platform/dbf/cursor_store.h"
#include "platform/dbf/decimal.h"
#include "platform/dbf/workarea_expression.h"

namespace kelvora::dbf {

namespace {

// Changes ASCII letters only and ignores the locale, so bytes above 127 stay as they are.
char upperChar(char c) noexcept {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

ValueType valueTypeOf(char fieldType) noexcept {
    switch (fieldType) {
        case 'C':
        case 'M':
            return ValueType::Character;
        case 'D':
            return ValueType::Date;
        case 'T':
            return ValueType::DateTime;
        case 'L':
            return ValueType::Logical;
        default:
            return ValueType::Numeric;
    }
}

}  // namespace

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = upperChar(c);
    return out;
}

int findColumn(const std::vector<ColumnInfo>& columns, std::string_view name) noexcept {
    for (size_t i = 0; i < columns.size(); ++i)
        if (sameName(columns[i].name, name)) return static_cast<int>(i);
    return -1;
}

Value blankValue(const ColumnInfo& column) {
    switch (valueTypeOf(column.type)) {
        case ValueType::Character:
            // A blank memo has no bytes, while a character field of width 5 holds five spaces.
            return Value::character(column.type == 'M' ? Bytes() : Bytes(column.width, ' '));
        case ValueType::Date:
            return Value::date(Date{});
        case ValueType::DateTime:
            return Value::dateTime(DateTime{});
        case ValueType::Logical:
            return Value::logical(false);
        default:
            return column.type == 'B' || column.type == 'I' ? Value::number(0.0)
                                                            : Value::fromDecimal(Decimal());
    }
}

Result<Value> fitToColumn(const ColumnInfo& column, const Value& value) {
    // This comes before the type check, so a null is accepted for a column of any type and stored
    // as its blank.
    if (value.isNull()) return blankValue(column);
    const ValueType want = valueTypeOf(column.type);
    if (value.type() != want) {
        return Result<Value>(ErrorCode::InvalidArgument,
                             "a value of another type cannot be stored in field " + column.name);
    }
    switch (want) {
        case ValueType::Character: {
            if (column.type == 'M') return value;
            Bytes bytes = value.bytes();
            bytes.resize(column.width, ' ');  // longer texts are cut, shorter ones padded
            return Value::character(std::move(bytes));
        }
        case ValueType::Numeric: {
            if (column.type == 'I') return Value::number(roundDecimal(value.number(), 0));
            if (column.type == 'B') return value;
            // Y works with four decimals whatever the column's own setting says.
            const int decimals = column.type == 'Y' ? 4 : column.decimals;
            std::optional<Decimal> exact = value.isExact() ? std::optional<Decimal>(value.decimal())
                                                           : Decimal::fromDouble(value.number());
            std::optional<Decimal> rounded;
            // Dividing by 1 is a way to round to the column's decimals: 12.347 with two decimals
            // becomes 12.35.
            if (exact) rounded = Decimal::divide(*exact, Decimal(1), decimals);
            char scratch[64];
            // A trial write whose text is thrown away; only its success counts. 1234.5 with two
            // decimals needs seven characters, so it overflows a field of width 6. The limit of 64
            // matches the scratch buffer, and Y skips this width test.
            if (!rounded || (column.type != 'Y' &&
                             !rounded->writeField(std::min(column.width, 64), decimals, scratch))) {
                return Result<Value>(
                    ErrorCode::NumericOverflow,
                    "numeric overflow: the value does not fit field " + column.name);
            }
            return Value::fromDecimal(*rounded);
        }
        default:
            return value;
    }
}

Result<bool> evaluateCondition(const RowExpression& expression, const Row& row, uint32_t recno) {
    Result<Value> v = expression.evaluate(row, recno);
    if (!v) return v.status();
    // A result that is not logical is an error and is not taken as false, so a mistyped filter
    // does not quietly pass over rows.
    if (v->type() != ValueType::Logical) {
        return Result<bool>(ErrorCode::InvalidArgument,
                            "the condition does not give a logical value: " + expression.text());
    }
    return v->logical();
}

}  // namespace kelvora::dbf
