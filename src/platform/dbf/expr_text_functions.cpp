/*
 * Evaluates the text functions of the expression language on raw bytes, so lengths and positions
 * count bytes, not characters. Argument 0 is usually evaluated straight into `out` and edited
 * there, while expr_text supplies the trimming, case and number rules. A failed argument makes a
 * function return false at once, and `out` may then hold a half-finished result. Whatever is still
 * needed from `out` has to be read before resetCharacter or an assignment replaces it.
 */
#include <string>

#include "platform/dbf/expr_call.h"
#include "platform/dbf/expr_text.h"

namespace kelvora::dbf::expr_detail {

using VT = ValueType;

bool evalUpper(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    expr_text::toUpper(out.bytes());
    return true;
}

bool evalLower(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    expr_text::toLower(out.bytes());
    return true;
}

bool evalRtrim(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    // trimRight gives a view of the front of this same buffer, so shrinking to its length is
    // enough and no byte moves.
    out.bytes().resize(expr_text::trimRight(out.bytes()).size());
    return true;
}

bool evalLtrim(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    Bytes& b = out.bytes();
    // The difference in length is the number of leading blanks: 4 bytes with a trimmed view of 2
    // means 2 are erased.
    b.erase(0, b.size() - expr_text::trimLeft(b).size());
    return true;
}

bool evalAlltrim(const CallNode& c, EvalState& s, Value& out) {
    // evalRtrim also evaluates the argument, so it has to run first. The left trim then has fewer
    // bytes to shift, and a text of blanks is already empty.
    if (!evalRtrim(c, s, out)) return false;
    Bytes& b = out.bytes();
    b.erase(0, b.size() - expr_text::trimLeft(b).size());
    return true;
}

namespace {
// The second argument as a byte count (negative counts as 0).
bool countArg(const CallNode& c, size_t i, EvalState& s, size_t& n) {
    const Value* v = c.arg(i, s);
    if (v == nullptr) return false;
    n = static_cast<size_t>(std::max(toInt(v->number()), 0));
    return true;
}
}  // namespace

bool evalLeft(const CallNode& c, EvalState& s, Value& out) {
    size_t n = 0;
    if (!c.arg(0, s, out) || !countArg(c, 1, s, n)) return false;
    // A count past the end leaves the text whole; without the test, resize would append zero
    // bytes.
    if (n < out.bytes().size()) out.bytes().resize(n);
    return true;
}

bool evalRight(const CallNode& c, EvalState& s, Value& out) {
    size_t n = 0;
    if (!c.arg(0, s, out) || !countArg(c, 1, s, n)) return false;
    Bytes& b = out.bytes();
    if (n < b.size()) b.erase(0, b.size() - n);
    return true;
}

bool evalSubstr(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    const Value* start = c.arg(1, s);
    if (start == nullptr) return false;
    Bytes& b = out.bytes();
    // The start is 1-based, and anything below 1 counts as 1 without shortening the result:
    // SUBSTR("ABCDE", 2, 3) skips 1 byte and keeps "BCD", while a start of 0 keeps "ABC".
    const size_t skip = static_cast<size_t>(std::max(toInt(start->number()), 1) - 1);
    b.erase(0, std::min(skip, b.size()));
    if (c.count() > 2) {
        size_t n = 0;
        if (!countArg(c, 2, s, n)) return false;
        if (n < b.size()) b.resize(n);
    }
    return true;
}

bool evalLen(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    out = Value::fromDecimal(Decimal(static_cast<int64_t>(out.bytes().size())));
    return true;
}

bool evalStr(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    const Value n = out;  // out becomes the text
    int width = 10, decimals = 0;
    if (c.count() > 1) {
        const Value* w = c.arg(1, s);
        if (w == nullptr) return false;
        // Only the upper end is limited here; a zero or negative width goes on to formatStr, which
        // gives the empty text for it.
        width = std::min(toInt(w->number()), 255);
    }
    if (c.count() > 2) {
        const Value* d = c.arg(2, s);
        if (d == nullptr) return false;
        decimals = std::clamp(toInt(d->number()), 0, 18);
    }
    expr_text::formatStr(n, width, decimals, resetCharacter(out));
    return true;
}

bool evalVal(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    out = expr_text::parseVal(out.bytes());
    return true;
}

bool evalChr(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    const double n = out.number();
    // Tested on the unconverted number, so 255.5 is refused before toInt can bring it into range.
    // CHR(0) is valid and gives one zero byte.
    if (n < 0 || n > 255) return s.fail("CHR() argument out of range");
    resetCharacter(out).push_back(static_cast<char>(static_cast<unsigned char>(toInt(n))));
    return true;
}

bool evalAsc(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    const Bytes& b = out.bytes();
    // The cast keeps bytes from 0x80 up positive where char is signed: 0xE9 gives 233, not -23.
    // The right side is complete before the assignment discards the bytes `b` refers to.
    out = Value::fromDecimal(Decimal(b.empty() ? 0 : static_cast<unsigned char>(b.front())));
    return true;
}

bool evalReplicate(const CallNode& c, EvalState& s, Value& out) {
    size_t n = 0;
    const Value* text = c.arg(0, s);
    if (text == nullptr || !countArg(c, 1, s, n)) return false;
    const std::string_view unit = text->bytes();
    // Dividing the limit avoids the overflow that n * unit.size() could have. The empty unit is
    // tested first because it would divide by zero.
    if (!unit.empty() && n > kMaxText / unit.size()) return s.fail("String is too long to fit");
    Bytes& b = resetCharacter(out);
    for (size_t i = 0; i < n; ++i)
        b.append(unit);
    return true;
}

bool evalSpace(const CallNode& c, EvalState& s, Value& out) {
    size_t n = 0;
    if (!countArg(c, 0, s, n)) return false;
    if (n > kMaxText) return s.fail("String is too long to fit");
    resetCharacter(out).assign(n, ' ');
    return true;
}

namespace {
bool evalPad(const CallNode& c, EvalState& s, Value& out, bool left) {
    size_t n = 0;
    if (!c.arg(0, s, out) || !countArg(c, 1, s, n)) return false;
    if (n > kMaxText) return s.fail("String is too long to fit");
    char pad = ' ';
    if (c.count() > 2) {
        const Value* p = c.arg(2, s);
        if (p == nullptr) return false;
        // Only the first byte of the pad text is used, so PADL("7", 3, "0") gives "007"; an empty
        // pad text leaves the blank.
        if (!p->bytes().empty()) pad = p->bytes().front();
    }
    Bytes& b = out.bytes();
    if (b.size() >= n) {
        b.resize(n);  // too long: the leftmost n bytes stay
    } else if (left) {
        b.insert(0, n - b.size(), pad);
    } else {
        b.resize(n, pad);
    }
    return true;
}
}  // namespace

bool evalPadl(const CallNode& c, EvalState& s, Value& out) {
    return evalPad(c, s, out, true);
}

bool evalPadr(const CallNode& c, EvalState& s, Value& out) {
    return evalPad(c, s, out, false);
}

bool evalAt(const CallNode& c, EvalState& s, Value& out) {
    const Value* needle = c.arg(0, s);
    const Value* hay = needle ? c.arg(1, s) : nullptr;
    if (hay == nullptr) return false;
    int occurrence = 1;
    if (c.count() > 2) {
        const Value* n = c.arg(2, s);
        if (n == nullptr) return false;
        occurrence = toInt(n->number());
    }
    double position = 0;
    const std::string_view h = hay->bytes();
    const std::string_view n = needle->bytes();
    if (!n.empty() && occurrence >= 1) {
        size_t at = h.find(n);
        // Searching on from at + 1 lets matches overlap: AT("aa", "aaa", 2) finds offset 0, then
        // offset 1, and gives 2. Too few matches leave the position at 0.
        for (int i = 1; i < occurrence && at != std::string_view::npos; ++i)
            at = h.find(n, at + 1);
        if (at != std::string_view::npos) position = static_cast<double>(at + 1);
    }
    out = Value::fromDecimal(Decimal(static_cast<int64_t>(position)));
    return true;
}

}  // namespace kelvora::dbf::expr_detail
