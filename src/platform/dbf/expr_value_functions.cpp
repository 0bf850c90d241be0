/*
 * Evaluates the functions over row state, dates, conditions and numbers. The row state, today's
 * date and the settings come from s.context; arguments come through the call node, and a failed
 * one ends the function with false. Comparisons go through compareValues, where operand order
 * matters with exact mode off because the left text is cut to the right's length. Rounding,
 * truncation and absolute value keep the kind of number: exact ones are worked out as Decimal, the
 * others as double.
 */
#include <string>

#include "platform/dbf/decimal.h"
#include "platform/dbf/expr_call.h"
#include "platform/dbf/expr_operators.h"
#include "platform/dbf/expr_text.h"

namespace kelvora::dbf::expr_detail {

using VT = ValueType;

bool evalDeleted(const CallNode&, EvalState& s, Value& out) {
    out = Value::logical(s.context.deleted());
    return true;
}

bool evalRecno(const CallNode&, EvalState& s, Value& out) {
    out = Value::fromDecimal(Decimal(static_cast<int64_t>(s.context.recno())));
    return true;
}

bool evalDate(const CallNode&, EvalState& s, Value& out) {
    out = Value::date(s.context.today());
    return true;
}

bool evalEmpty(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    bool empty = true;
    switch (out.type()) {
        case VT::Character:
            empty = expr_text::isBlank(out.bytes());
            break;
        case VT::Numeric:
            empty = out.number() == 0;
            break;
        case VT::Date:
            empty = out.date().empty();
            break;
        case VT::DateTime:
            empty = out.dateTime().empty();
            break;
        case VT::Logical:
            empty = !out.logical();
            break;
        // Null leaves `empty` at its starting value, so it counts as empty.
        case VT::Null:
            break;
    }
    out = Value::logical(empty);
    return true;
}

bool evalDtos(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    // The date is taken out first because resetCharacter discards it. The resize then provides the
    // eight bytes that formatDtos writes through the raw pointer.
    const Date d = dateOf(out);
    Bytes& b = resetCharacter(out);
    b.resize(8);
    expr_text::formatDtos(d, b.data());
    return true;
}

bool evalDtoc(const CallNode& c, EvalState& s, Value& out) {
    if (c.count() > 1) {
        const Value* mode = c.arg(1, s);
        if (mode == nullptr) return false;
        // Only mode 1 gives the DTOS form, such as 20240305; other numbers fall through to the
        // settings' format. Deciding before argument 0 is touched keeps it from being evaluated
        // twice.
        if (mode->number() == 1) return evalDtos(c, s, out);
    }
    if (!c.arg(0, s, out)) return false;
    const Date d = dateOf(out);
    expr_text::formatDate(d, s.context.settings(), resetCharacter(out));
    return true;
}

bool evalCtod(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    out = Value::date(expr_text::parseDate(out.bytes(), s.context.settings()));
    return true;
}

bool evalTtod(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    out = Value::date(dateOf(out));
    return true;
}

bool evalIif(const CallNode& c, EvalState& s, Value& out) {
    const Value* cond = c.arg(0, s);
    if (cond == nullptr) return false;
    // Only the chosen branch is evaluated, so IIF(n = 0, 0, 10 / n) does not fail with a division
    // by zero when n is 0.
    return c.arg(cond->logical() ? 1 : 2, s, out);
}

bool evalInlist(const CallNode& c, EvalState& s, Value& out) {
    const Value* probe = c.arg(0, s);
    if (probe == nullptr) return false;
    const bool exact = s.context.settings().exact;
    for (size_t i = 1; i < c.count(); ++i) {
        const Value* v = c.arg(i, s);
        int cmp = 0;
        // The probe is the left operand: with exact off, "ABCD" matches a listed "AB", but "AB"
        // does not match "ABCD". The first match ends the loop, so errors in later arguments do
        // not surface.
        if (v == nullptr || !compareValues(s, *probe, *v, exact, cmp)) return false;
        if (cmp == 0) {
            out = Value::logical(true);
            return true;
        }
    }
    out = Value::logical(false);
    return true;
}

bool evalBetween(const CallNode& c, EvalState& s, Value& out) {
    const Value* v = c.arg(0, s);
    const Value* lo = v ? c.arg(1, s) : nullptr;
    const Value* hi = lo ? c.arg(2, s) : nullptr;
    if (hi == nullptr) return false;
    const bool exact = s.context.settings().exact;
    int low = 0, high = 0;
    // The tested value is on the left both times. BETWEEN("Smith", "A", "S") is true with exact
    // off, as "Smith" is cut to "S", and false with exact on, where the padded "S" sorts below it.
    if (!compareValues(s, *v, *lo, exact, low) || !compareValues(s, *v, *hi, exact, high))
        return false;
    out = Value::logical(low >= 0 && high <= 0);
    return true;
}

namespace {
// `part` indexes the year, month, day array and must be 0 to 2: for 2024-03-05, part 1 gives 3.
bool evalDatePart(const CallNode& c, EvalState& s, Value& out, int part) {
    if (!c.arg(0, s, out)) return false;
    int ymd[3] = {0, 0, 0};
    dateOf(out).toYmd(ymd[0], ymd[1], ymd[2]);
    out = Value::fromDecimal(Decimal(ymd[part]));
    return true;
}
}  // namespace

bool evalYear(const CallNode& c, EvalState& s, Value& out) {
    return evalDatePart(c, s, out, 0);
}

bool evalMonth(const CallNode& c, EvalState& s, Value& out) {
    return evalDatePart(c, s, out, 1);
}

bool evalDay(const CallNode& c, EvalState& s, Value& out) {
    return evalDatePart(c, s, out, 2);
}

bool evalRound(const CallNode& c, EvalState& s, Value& out) {
    const Value* places = c.arg(1, s);
    if (places == nullptr || !c.arg(0, s, out)) return false;
    const int d = std::clamp(toInt(places->number()), -18, 18);
    // Decimal rounding can throw, and the catch turns that into an ordinary evaluation error; the
    // double path below has no such step.
    if (out.isExact()) {
        try {
            out = Value::fromDecimal(out.decimal().rounded(d));
        } catch (const DecimalError& e) {
            return s.fail(e.what());
        }
        return true;
    }
    out = Value::number(roundDecimal(out.number(), d));
    return true;
}

bool evalInt(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    out = out.isExact() ? Value::fromDecimal(out.decimal().truncated(0))
                        : Value::number(std::trunc(out.number()));
    return true;
}

bool evalAbs(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    out = out.isExact() ? Value::fromDecimal(out.decimal().abs())
                        : Value::number(std::fabs(out.number()));
    return true;
}

namespace {
// Keeps the best value so far in `out`. `sign` is 1 for the maximum and -1 for the minimum: MIN(5,
// 3) compares 3 with 5, and the negative result times -1 is positive, so 3 replaces 5. Only a
// strict win replaces, so the first of equal values stays.
bool evalExtreme(const CallNode& c, EvalState& s, Value& out, int sign) {
    if (!c.arg(0, s, out)) return false;
    for (size_t i = 1; i < c.count(); ++i) {
        const Value* v = c.arg(i, s);
        int cmp = 0;
        // Exact whatever the settings say: otherwise "ABCD" would be cut to "AB" and tie with it,
        // and the result would depend on argument order.
        if (v == nullptr || !compareValues(s, *v, out, true, cmp)) return false;
        if (cmp * sign > 0) {
            if (v->type() == VT::Character) {
                setCharacter(out, v->bytes());
            } else {
                out = *v;
            }
        }
    }
    return true;
}
}  // namespace

bool evalMax(const CallNode& c, EvalState& s, Value& out) {
    return evalExtreme(c, s, out, 1);
}

bool evalMin(const CallNode& c, EvalState& s, Value& out) {
    return evalExtreme(c, s, out, -1);
}

}  // namespace kelvora::dbf::expr_detail
