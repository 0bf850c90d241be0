#pragma once
// Inside the function vocabulary: the call node and the evaluation of each function, shared by the
// function table (expr_functions.cpp) and the two files that evaluate text and other functions.

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/dbf/expr_node.h"

namespace kelvora::dbf::expr_detail {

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
    static bool kindAccepts(char kind, ValueType type) {
        switch (kind) {
            case 'C':
                return type == ValueType::Character;
            case 'N':
                return type == ValueType::Numeric;
            case 'L':
                return type == ValueType::Logical;
            case 'D':
                return type == ValueType::Date;
            case 'd':
                return type == ValueType::Date || type == ValueType::DateTime;
            default:
                return type != ValueType::Null;
        }
    }

  private:
    const FunctionSpec& spec_;
    std::vector<NodePtr> args_;
    mutable std::vector<Value> scratch_;
};

inline int toInt(double n) {
    return static_cast<int>(std::trunc(std::clamp(n, -1e9, 1e9)));
}

inline Date dateOf(const Value& v) {
    return v.type() == ValueType::DateTime ? Date{v.dateTime().jd} : v.date();
}

// Evaluation of each function; the arguments were checked against the table at compile time and
// are checked again as they are evaluated.
bool evalUpper(const CallNode& c, EvalState& s, Value& out);
bool evalLower(const CallNode& c, EvalState& s, Value& out);
bool evalRtrim(const CallNode& c, EvalState& s, Value& out);
bool evalLtrim(const CallNode& c, EvalState& s, Value& out);
bool evalAlltrim(const CallNode& c, EvalState& s, Value& out);
bool evalLeft(const CallNode& c, EvalState& s, Value& out);
bool evalRight(const CallNode& c, EvalState& s, Value& out);
bool evalSubstr(const CallNode& c, EvalState& s, Value& out);
bool evalLen(const CallNode& c, EvalState& s, Value& out);
bool evalStr(const CallNode& c, EvalState& s, Value& out);
bool evalVal(const CallNode& c, EvalState& s, Value& out);
bool evalChr(const CallNode& c, EvalState& s, Value& out);
bool evalAsc(const CallNode& c, EvalState& s, Value& out);
bool evalReplicate(const CallNode& c, EvalState& s, Value& out);
bool evalSpace(const CallNode& c, EvalState& s, Value& out);
bool evalPadl(const CallNode& c, EvalState& s, Value& out);
bool evalPadr(const CallNode& c, EvalState& s, Value& out);
bool evalAt(const CallNode& c, EvalState& s, Value& out);
bool evalDeleted(const CallNode& c, EvalState& s, Value& out);
bool evalRecno(const CallNode& c, EvalState& s, Value& out);
bool evalDate(const CallNode& c, EvalState& s, Value& out);
bool evalEmpty(const CallNode& c, EvalState& s, Value& out);
bool evalDtos(const CallNode& c, EvalState& s, Value& out);
bool evalDtoc(const CallNode& c, EvalState& s, Value& out);
bool evalCtod(const CallNode& c, EvalState& s, Value& out);
bool evalTtod(const CallNode& c, EvalState& s, Value& out);
bool evalIif(const CallNode& c, EvalState& s, Value& out);
bool evalInlist(const CallNode& c, EvalState& s, Value& out);
bool evalBetween(const CallNode& c, EvalState& s, Value& out);
bool evalYear(const CallNode& c, EvalState& s, Value& out);
bool evalMonth(const CallNode& c, EvalState& s, Value& out);
bool evalDay(const CallNode& c, EvalState& s, Value& out);
bool evalRound(const CallNode& c, EvalState& s, Value& out);
bool evalInt(const CallNode& c, EvalState& s, Value& out);
bool evalAbs(const CallNode& c, EvalState& s, Value& out);
bool evalMax(const CallNode& c, EvalState& s, Value& out);
bool evalMin(const CallNode& c, EvalState& s, Value& out);

}  // namespace kelvora::dbf::expr_detail
