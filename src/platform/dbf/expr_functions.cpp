/*
 * Turns a function name and its parsed arguments into a call node, refusing unknown names, wrong
 * argument counts and unfit types at compile time. makeCall finds the name in one constant table,
 * whose rows join argument limits and kinds with two function pointers: one predicts the result's
 * type and length, the other evaluates it. The checks run in the order name, count, kinds,
 * comparability, because the predictors index their arguments without testing the count. An
 * argument of unknown type passes the kind check here and is tested when the node evaluates it.
 */
#include "platform/dbf/expr_functions.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/dbf/expr_call.h"
#include "platform/dbf/expr_operators.h"

namespace kelvora::dbf::expr_detail {

namespace {

using VT = ValueType;

// Reads a numeric literal for the length predictions; nullopt means there is no such literal, so
// the caller must fall back to a looser bound. toInt cuts toward zero, so 2.9 gives 2.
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
// For UPPER and LOWER: the result is taken to be as long as the text, so the fixed flag carries
// over with the bound.
StaticInfo sameAsFirst(const std::vector<NodePtr>& a) {
    return characterInfo(a[0]->info.maxLength, a[0]->info.fixed);
}
// Trimming can shorten the text, so the bound stays but the length is no longer fixed.
StaticInfo boundedByFirst(const std::vector<NodePtr>& a) {
    return characterInfo(a[0]->info.maxLength, false);
}
// A negative length counts as 0; passed through, -1 would read as unbounded.
StaticInfo fixedAt(int length) {
    return characterInfo(std::max(length, 0), true);
}

// LEFT/RIGHT: n bytes of the text, fewer when the text is shorter.
StaticInfo cutInfo(const std::vector<NodePtr>& a) {
    const StaticInfo& text = a[0]->info;
    auto n = constantInt(a[1]);
    if (!n) return characterInfo(text.maxLength, false);
    const int want = std::max(*n, 0);
    // The text may turn out shorter than the count, so the count is a ceiling and not an exact
    // length.
    if (text.maxLength < 0) return characterInfo(want, false);
    // For a fixed 10-byte text, a count of 4 gives a fixed 4 and a count of 20 a fixed 10. A count
    // of 0 is exact even when the text varies.
    return characterInfo(std::min(want, text.maxLength), text.fixed || want == 0);
}

StaticInfo substrInfo(const std::vector<NodePtr>& a) {
    const StaticInfo& text = a[0]->info;
    const auto start = constantInt(a[1]);
    const auto length = a.size() > 2 ? constantInt(a[2]) : std::nullopt;
    // A length that is given but not literal could be anything, so the text's own bound is all
    // that holds.
    if (a.size() > 2 && !length) return characterInfo(text.maxLength, false);
    const int want = length ? std::max(*length, 0) : -1;
    // Takes the smaller of two bounds where -1 on either side means no bound: with want 4, an
    // unbounded text gives 4; with want -1, n comes back unchanged.
    auto atMost = [want](int n) { return want < 0 ? n : (n < 0 ? want : std::min(n, want)); };
    if (!start) return characterInfo(atMost(text.maxLength), false);
    // Bytes left from a 1-based start, with starts below 1 counted as 1: start 3 of 10 leaves 10 -
    // 2 = 8, and start 12 leaves 0 rather than a negative, which would read as unbounded.
    const int rest =
        text.maxLength < 0 ? -1 : std::max(text.maxLength - (std::max(*start, 1) - 1), 0);
    return characterInfo(atMost(rest), text.fixed && rest >= 0);
}

StaticInfo strInfo(const std::vector<NodePtr>& a) {
    if (a.size() < 2) return fixedAt(10);
    auto width = constantInt(a[1]);
    return width ? fixedAt(*width) : characterInfo(-1, false);
}

// Shared by PADL, PADR and SPACE, whose result length is the argument at index itself, whatever
// the text holds.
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
    // A text of at most 3 bytes repeated 4 times gives at most 12, and exactly 12 if the text is
    // fixed at 3.
    return characterInfo(text.maxLength * std::max(*n, 0), text.fixed);
}

StaticInfo dtocInfo(const std::vector<NodePtr>& a) {
    // DTOC(d, 1) is DTOS(d); otherwise the length follows the session's year width.
    if (a.size() > 1 && constantInt(a[1]) == 1) return fixedAt(8);
    return characterInfo(10, false);
}

// IIF, MAX, MIN: the type of the value arguments, the longest of them.
StaticInfo unionOf(const std::vector<NodePtr>& a, size_t first) {
    StaticInfo out = a[first]->info;
    for (size_t i = first + 1; i < a.size(); ++i) {
        const StaticInfo& o = a[i]->info;
        // Also taken when just one side is unknown; Null then leaves the type to evaluation.
        if (out.type != o.type) return infoOf(VT::Null);
        if (out.type == VT::Character) {
            const bool bounded = out.maxLength >= 0 && o.maxLength >= 0;
            // Must run before maxLength is overwritten below, since it compares the two original
            // lengths. Fixed lengths 5 and 8 give a bound of 8 that is not fixed.
            out.fixed = out.fixed && o.fixed && out.maxLength == o.maxLength;
            out.maxLength = bounded ? std::max(out.maxLength, o.maxLength) : -1;
        }
    }
    return out;
}
// Starts at 1 because argument 0 is the condition and never becomes the result.
StaticInfo iifInfo(const std::vector<NodePtr>& a) {
    return unionOf(a, 1);
}
StaticInfo allInfo(const std::vector<NodePtr>& a) {
    return unionOf(a, 0);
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

// The whole table is tried for an exact match before any prefix, so a full name wins over a longer
// one that starts with it. REPL finds REPLICATE; a short form under four letters finds nothing.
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
    // Each argument is compared with the first one of the group, not with its neighbour. IIF
    // leaves out its logical condition.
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
        // The last letter covers the remaining positions: SUBSTR has "CN", so its third argument,
        // index 2, uses index 1 and must be numeric.
        const char kind = f->argKinds[std::min(i, f->argKinds.size() - 1)];
        const ValueType t = args[i]->info.type;
        if (t != VT::Null && !CallNode::kindAccepts(kind, t)) {
            error = {"Function argument value, type, or count is invalid: " + std::string(f->name) +
                         "()",
                     args[i]->offset()};
            // The error points at the offending argument, while count and comparability errors
            // point at the call.
            return nullptr;
        }
    }
    if (!argumentsComparable(*f, args)) {
        error = {
            "Function argument value, type, or count is invalid: " + std::string(f->name) + "()",
            offset};
        return nullptr;
    }
    // Must be computed before args is moved into the node, as the predictors read the arguments
    // from this vector.
    const StaticInfo info = f->info(args);
    // The node keeps a reference to the table row, which is valid because the table has static
    // lifetime.
    auto node = std::make_unique<CallNode>(*f, std::move(args), offset);
    node->info = info;
    return node;
}

}  // namespace kelvora::dbf::expr_detail
