#include "platform/dbf/expr_functions.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/dbf/decimal.h"
#include "platform/dbf/expr_operators.h"
#include "platform/dbf/expr_text.h"

namespace kelvora::dbf::expr_detail {

namespace {

using VT = ValueType;
constexpr size_t kMaxText = 16 * 1024 * 1024;  // longer results are refused, not attempted

class CallNode;
using EvalFn = bool (*)(const CallNode&, EvalState&, Value&);
using InfoFn = StaticInfo (*)(const std::vector<NodePtr>&);

// Argument kinds, one letter per position (the last one repeats): C N L D, d = D or T, * = any.
struct FunctionSpec {
    std::string_view name;
    int minArgs;
    int maxArgs;  // -1: any number
    std::string_view argKinds;
    InfoFn info;
    EvalFn eval;
};

class CallNode final : public Node {
  public:
    CallNode(const FunctionSpec& spec, std::vector<NodePtr> args, size_t offset)
        : Node(offset), spec_(spec), args_(std::move(args)), scratch_(args_.size()) {}

    bool eval(EvalState& state, Value& out) const override { return spec_.eval(*this, state, out); }

    [[nodiscard]] size_t count() const { return args_.size(); }
    [[nodiscard]] std::string_view name() const { return spec_.name; }
    // Evaluates argument i into `into` and checks its kind.
    bool arg(size_t i, EvalState& state, Value& into) const {
        if (!args_[i]->eval(state, into)) return false;
        const char kind = spec_.argKinds[std::min(i, spec_.argKinds.size() - 1)];
        if (kindAccepts(kind, into.type())) return true;
        return state.fail("Function argument value, type, or count is invalid: " +
                          std::string(spec_.name) + "()");
    }
    // Evaluates argument i into its own scratch value.
    const Value* arg(size_t i, EvalState& state) const {
        return arg(i, state, scratch_[i]) ? &scratch_[i] : nullptr;
    }
    static bool kindAccepts(char kind, VT type) {
        switch (kind) {
            case 'C':
                return type == VT::Character;
            case 'N':
                return type == VT::Numeric;
            case 'L':
                return type == VT::Logical;
            case 'D':
                return type == VT::Date;
            case 'd':
                return type == VT::Date || type == VT::DateTime;
            default:
                return type != VT::Null;
        }
    }

  private:
    const FunctionSpec& spec_;
    std::vector<NodePtr> args_;
    mutable std::vector<Value> scratch_;
};

// ---- helpers -------------------------------------------------------------------------------

int toInt(double n) {
    return static_cast<int>(std::trunc(std::clamp(n, -1e9, 1e9)));
}

Date dateOf(const Value& v) {
    return v.type() == VT::DateTime ? Date{v.dateTime().jd} : v.date();
}

std::optional<int> constantInt(const NodePtr& node) {
    const Value* v = node->constant();
    if (v == nullptr || v->type() != VT::Numeric) return std::nullopt;
    return toInt(v->number());
}

StaticInfo logicalInfo(const std::vector<NodePtr>&) {
    return infoOf(VT::Logical);
}
StaticInfo numericInfo(const std::vector<NodePtr>&) {
    return infoOf(VT::Numeric);
}
StaticInfo dateInfo(const std::vector<NodePtr>&) {
    return infoOf(VT::Date);
}
StaticInfo sameAsFirst(const std::vector<NodePtr>& a) {
    return characterInfo(a[0]->info.maxLength, a[0]->info.fixed);
}
StaticInfo boundedByFirst(const std::vector<NodePtr>& a) {
    return characterInfo(a[0]->info.maxLength, false);
}
StaticInfo fixedAt(int length) {
    return characterInfo(std::max(length, 0), true);
}

// LEFT/RIGHT: n bytes of the text, fewer when the text is shorter.
StaticInfo cutInfo(const std::vector<NodePtr>& a) {
    const StaticInfo& text = a[0]->info;
    auto n = constantInt(a[1]);
    if (!n) return characterInfo(text.maxLength, false);
    const int want = std::max(*n, 0);
    if (text.maxLength < 0) return characterInfo(want, false);
    return characterInfo(std::min(want, text.maxLength), text.fixed || want == 0);
}

StaticInfo substrInfo(const std::vector<NodePtr>& a) {
    const StaticInfo& text = a[0]->info;
    const auto start = constantInt(a[1]);
    const auto length = a.size() > 2 ? constantInt(a[2]) : std::nullopt;
    if (a.size() > 2 && !length) return characterInfo(text.maxLength, false);
    const int want = length ? std::max(*length, 0) : -1;
    auto atMost = [want](int n) { return want < 0 ? n : (n < 0 ? want : std::min(n, want)); };
    if (!start) return characterInfo(atMost(text.maxLength), false);
    const int rest =
        text.maxLength < 0 ? -1 : std::max(text.maxLength - (std::max(*start, 1) - 1), 0);
    return characterInfo(atMost(rest), text.fixed && rest >= 0);
}

StaticInfo strInfo(const std::vector<NodePtr>& a) {
    if (a.size() < 2) return fixedAt(10);
    auto width = constantInt(a[1]);
    return width ? fixedAt(*width) : characterInfo(-1, false);
}

StaticInfo constantLength(const std::vector<NodePtr>& a, size_t index) {
    auto n = constantInt(a[index]);
    return n ? fixedAt(*n) : characterInfo(-1, false);
}
StaticInfo padInfo(const std::vector<NodePtr>& a) {
    return constantLength(a, 1);
}
StaticInfo spaceInfo(const std::vector<NodePtr>& a) {
    return constantLength(a, 0);
}

StaticInfo replicateInfo(const std::vector<NodePtr>& a) {
    auto n = constantInt(a[1]);
    const StaticInfo& text = a[0]->info;
    if (!n || text.maxLength < 0) return characterInfo(-1, false);
    return characterInfo(text.maxLength * std::max(*n, 0), text.fixed);
}

StaticInfo dtocInfo(const std::vector<NodePtr>& a) {
    return a.size() > 1 ? fixedAt(8) : characterInfo(10, false);
}

// IIF, MAX, MIN: the type of the value arguments, the longest of them.
StaticInfo unionOf(const std::vector<NodePtr>& a, size_t first) {
    StaticInfo out = a[first]->info;
    for (size_t i = first + 1; i < a.size(); ++i) {
        const StaticInfo& o = a[i]->info;
        if (out.type != o.type) return infoOf(VT::Null);
        if (out.type == VT::Character) {
            const bool bounded = out.maxLength >= 0 && o.maxLength >= 0;
            out.fixed = out.fixed && o.fixed && out.maxLength == o.maxLength;
            out.maxLength = bounded ? std::max(out.maxLength, o.maxLength) : -1;
        }
    }
    return out;
}
StaticInfo iifInfo(const std::vector<NodePtr>& a) {
    return unionOf(a, 1);
}
StaticInfo allInfo(const std::vector<NodePtr>& a) {
    return unionOf(a, 0);
}

// ---- evaluation ----------------------------------------------------------------------------

bool evalDeleted(const CallNode&, EvalState& s, Value& out) {
    out = Value::logical(s.context.deleted());
    return true;
}
bool evalRecno(const CallNode&, EvalState& s, Value& out) {
    out = Value::number(static_cast<double>(s.context.recno()));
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
        case VT::Null:
            break;
    }
    out = Value::logical(empty);
    return true;
}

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
    out.bytes().resize(expr_text::trimRight(out.bytes()).size());
    return true;
}
bool evalLtrim(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    Bytes& b = out.bytes();
    b.erase(0, b.size() - expr_text::trimLeft(b).size());
    return true;
}
bool evalAlltrim(const CallNode& c, EvalState& s, Value& out) {
    if (!evalRtrim(c, s, out)) return false;
    Bytes& b = out.bytes();
    b.erase(0, b.size() - expr_text::trimLeft(b).size());
    return true;
}

// The second argument as a byte count (negative counts as 0).
bool countArg(const CallNode& c, size_t i, EvalState& s, size_t& n) {
    const Value* v = c.arg(i, s);
    if (v == nullptr) return false;
    n = static_cast<size_t>(std::max(toInt(v->number()), 0));
    return true;
}

bool evalLeft(const CallNode& c, EvalState& s, Value& out) {
    size_t n = 0;
    if (!c.arg(0, s, out) || !countArg(c, 1, s, n)) return false;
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
    out = Value::number(static_cast<double>(out.bytes().size()));
    return true;
}

bool evalStr(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    const double n = out.number();
    int width = 10, decimals = 0;
    if (c.count() > 1) {
        const Value* w = c.arg(1, s);
        if (w == nullptr) return false;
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
    out = Value::number(expr_text::parseVal(out.bytes()));
    return true;
}

bool evalDtos(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    const Date d = dateOf(out);
    Bytes& b = resetCharacter(out);
    if (d.empty()) {
        b.assign(8, ' ');
        return true;
    }
    int y = 0, m = 0, day = 0;
    d.toYmd(y, m, day);
    b.resize(8);
    const int parts[] = {y / 1000, y / 100 % 10, y / 10 % 10, y % 10,
                         m / 10,   m % 10,       day / 10,    day % 10};
    for (size_t i = 0; i < 8; ++i)
        b[i] = static_cast<char>('0' + parts[i]);
    return true;
}

bool evalDtoc(const CallNode& c, EvalState& s, Value& out) {
    if (c.count() > 1) {
        const Value* mode = c.arg(1, s);
        if (mode == nullptr) return false;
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

bool evalChr(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    const double n = out.number();
    if (n < 0 || n > 255) return s.fail("CHR() argument out of range");
    resetCharacter(out).push_back(static_cast<char>(static_cast<unsigned char>(toInt(n))));
    return true;
}

bool evalAsc(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    const Bytes& b = out.bytes();
    out = Value::number(b.empty() ? 0.0 : static_cast<unsigned char>(b.front()));
    return true;
}

bool evalReplicate(const CallNode& c, EvalState& s, Value& out) {
    size_t n = 0;
    const Value* text = c.arg(0, s);
    if (text == nullptr || !countArg(c, 1, s, n)) return false;
    const std::string_view unit = text->bytes();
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

bool evalPad(const CallNode& c, EvalState& s, Value& out, bool left) {
    size_t n = 0;
    if (!c.arg(0, s, out) || !countArg(c, 1, s, n)) return false;
    if (n > kMaxText) return s.fail("String is too long to fit");
    char pad = ' ';
    if (c.count() > 2) {
        const Value* p = c.arg(2, s);
        if (p == nullptr) return false;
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
bool evalPadl(const CallNode& c, EvalState& s, Value& out) {
    return evalPad(c, s, out, true);
}
bool evalPadr(const CallNode& c, EvalState& s, Value& out) {
    return evalPad(c, s, out, false);
}

bool evalIif(const CallNode& c, EvalState& s, Value& out) {
    const Value* cond = c.arg(0, s);
    if (cond == nullptr) return false;
    return c.arg(cond->logical() ? 1 : 2, s, out);
}

bool evalInlist(const CallNode& c, EvalState& s, Value& out) {
    const Value* probe = c.arg(0, s);
    if (probe == nullptr) return false;
    const bool exact = s.context.settings().exact;
    for (size_t i = 1; i < c.count(); ++i) {
        const Value* v = c.arg(i, s);
        int cmp = 0;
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
    if (!compareValues(s, *v, *lo, exact, low) || !compareValues(s, *v, *hi, exact, high))
        return false;
    out = Value::logical(low >= 0 && high <= 0);
    return true;
}

bool evalDatePart(const CallNode& c, EvalState& s, Value& out, int part) {
    if (!c.arg(0, s, out)) return false;
    int ymd[3] = {0, 0, 0};
    dateOf(out).toYmd(ymd[0], ymd[1], ymd[2]);
    out = Value::number(ymd[part]);
    return true;
}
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
    double n = out.number();
    if (d >= 0) {
        n = roundDecimal(n, d);
    } else {
        const double scale = std::pow(10.0, -d);
        n = roundDecimal(n / scale, 0) * scale;
    }
    out = Value::number(n);
    return true;
}
bool evalInt(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    out = Value::number(std::trunc(out.number()));
    return true;
}
bool evalAbs(const CallNode& c, EvalState& s, Value& out) {
    if (!c.arg(0, s, out)) return false;
    out = Value::number(std::fabs(out.number()));
    return true;
}

bool evalExtreme(const CallNode& c, EvalState& s, Value& out, int sign) {
    if (!c.arg(0, s, out)) return false;
    for (size_t i = 1; i < c.count(); ++i) {
        const Value* v = c.arg(i, s);
        int cmp = 0;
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
bool evalMax(const CallNode& c, EvalState& s, Value& out) {
    return evalExtreme(c, s, out, 1);
}
bool evalMin(const CallNode& c, EvalState& s, Value& out) {
    return evalExtreme(c, s, out, -1);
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
        for (int i = 1; i < occurrence && at != std::string_view::npos; ++i)
            at = h.find(n, at + 1);
        if (at != std::string_view::npos) position = static_cast<double>(at + 1);
    }
    out = Value::number(position);
    return true;
}

// Sorted by nothing in particular; looked up by exact name, then by unique prefix.
const FunctionSpec kFunctions[] = {
    {"DELETED", 0, 0, "*", logicalInfo, evalDeleted},
    {"RECNO", 0, 0, "*", numericInfo, evalRecno},
    {"DATE", 0, 0, "*", dateInfo, evalDate},
    {"EMPTY", 1, 1, "*", logicalInfo, evalEmpty},
    {"UPPER", 1, 1, "C", sameAsFirst, evalUpper},
    {"LOWER", 1, 1, "C", sameAsFirst, evalLower},
    {"ALLTRIM", 1, 1, "C", boundedByFirst, evalAlltrim},
    {"TRIM", 1, 1, "C", boundedByFirst, evalRtrim},
    {"RTRIM", 1, 1, "C", boundedByFirst, evalRtrim},
    {"LTRIM", 1, 1, "C", boundedByFirst, evalLtrim},
    {"LEFT", 2, 2, "CN", cutInfo, evalLeft},
    {"RIGHT", 2, 2, "CN", cutInfo, evalRight},
    {"SUBSTR", 2, 3, "CN", substrInfo, evalSubstr},
    {"LEN", 1, 1, "C", numericInfo, evalLen},
    {"STR", 1, 3, "N", strInfo, evalStr},
    {"VAL", 1, 1, "C", numericInfo, evalVal},
    {"DTOS", 1, 1, "d", [](const std::vector<NodePtr>&) { return fixedAt(8); }, evalDtos},
    {"DTOC", 1, 2, "dN", dtocInfo, evalDtoc},
    {"CTOD", 1, 1, "C", dateInfo, evalCtod},
    {"TTOD", 1, 1, "d", dateInfo, evalTtod},
    {"CHR", 1, 1, "N", [](const std::vector<NodePtr>&) { return fixedAt(1); }, evalChr},
    {"ASC", 1, 1, "C", numericInfo, evalAsc},
    {"REPLICATE", 2, 2, "CN", replicateInfo, evalReplicate},
    {"SPACE", 1, 1, "N", spaceInfo, evalSpace},
    {"PADL", 2, 3, "CNC", padInfo, evalPadl},
    {"PADR", 2, 3, "CNC", padInfo, evalPadr},
    {"IIF", 3, 3, "L*", iifInfo, evalIif},
    {"INLIST", 2, -1, "*", logicalInfo, evalInlist},
    {"BETWEEN", 3, 3, "*", logicalInfo, evalBetween},
    {"YEAR", 1, 1, "d", numericInfo, evalYear},
    {"MONTH", 1, 1, "d", numericInfo, evalMonth},
    {"DAY", 1, 1, "d", numericInfo, evalDay},
    {"ROUND", 2, 2, "N", numericInfo, evalRound},
    {"INT", 1, 1, "N", numericInfo, evalInt},
    {"ABS", 1, 1, "N", numericInfo, evalAbs},
    {"MAX", 2, -1, "*", allInfo, evalMax},
    {"MIN", 2, -1, "*", allInfo, evalMin},
    {"AT", 2, 3, "CCN", numericInfo, evalAt},
};

const FunctionSpec* findFunction(std::string_view name) {
    for (const FunctionSpec& f : kFunctions)
        if (sameName(f.name, name)) return &f;
    if (name.size() < 4) return nullptr;
    const FunctionSpec* found = nullptr;
    for (const FunctionSpec& f : kFunctions) {
        if (f.name.size() > name.size() && sameName(f.name.substr(0, name.size()), name)) {
            if (found != nullptr) return nullptr;  // ambiguous
            found = &f;
        }
    }
    return found;
}

// The same-type rule of functions whose arguments compare with each other.
bool argumentsComparable(const FunctionSpec& f, const std::vector<NodePtr>& args) {
    const std::string_view n = f.name;
    size_t first = 0;
    if (n == "IIF")
        first = 1;
    else if (n != "INLIST" && n != "BETWEEN" && n != "MAX" && n != "MIN")
        return true;
    for (size_t i = first + 1; i < args.size(); ++i)
        if (!comparableTypes(args[first]->info.type, args[i]->info.type)) return false;
    return true;
}

}  // namespace

NodePtr makeCall(std::string_view name, std::vector<NodePtr> args, size_t offset,
                 BuildError& error) {
    const FunctionSpec* f = findFunction(name);
    if (f == nullptr) {
        error = {"Unknown function " + std::string(name) + "()", offset};
        return nullptr;
    }
    const int count = static_cast<int>(args.size());
    if (count < f->minArgs || (f->maxArgs >= 0 && count > f->maxArgs)) {
        error = {"Too " + std::string(count < f->minArgs ? "few" : "many") + " arguments for " +
                     std::string(f->name) + "()",
                 offset};
        return nullptr;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const char kind = f->argKinds[std::min(i, f->argKinds.size() - 1)];
        const ValueType t = args[i]->info.type;
        if (t != VT::Null && !CallNode::kindAccepts(kind, t)) {
            error = {"Function argument value, type, or count is invalid: " + std::string(f->name) +
                         "()",
                     args[i]->offset()};
            return nullptr;
        }
    }
    if (!argumentsComparable(*f, args)) {
        error = {
            "Function argument value, type, or count is invalid: " + std::string(f->name) + "()",
            offset};
        return nullptr;
    }
    const StaticInfo info = f->info(args);
    auto node = std::make_unique<CallNode>(*f, std::move(args), offset);
    node->info = info;
    return node;
}

}  // namespace kelvora::dbf::expr_detail
