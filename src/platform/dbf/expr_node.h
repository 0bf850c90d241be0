#pragma once
// Inside the expression engine: the compiled tree. Not part of the public interface.
//
// Every node evaluates into a Value the caller owns and keeps its own scratch Values for its
// operands, so a warmed-up evaluation reuses every buffer. Types are checked twice: at compile time
// when both sides are known (fields, literals, functions), and at evaluation for what depends on a
// variable; the evaluation check is a switch on the value's type, so both paths share one rule.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbf/expression.h"

namespace kelvora::dbf::expr_detail {

// What the compiler knows of a node's result. type Null: not known until evaluation.
struct StaticInfo {
    ValueType type = ValueType::Null;
    int maxLength = -1;  // character results: the most bytes; -1 unbounded
    bool fixed = false;  // character results: always exactly maxLength bytes
};

// Per evaluation: the caller's context and the first error met.
struct EvalState {
    const EvalContext& context;
    Status error;

    bool fail(std::string message) {
        if (error.ok()) error = Status(ErrorCode::InvalidArgument, std::move(message));
        return false;
    }
};

class Node {
  public:
    explicit Node(size_t offset) : offset_(offset) {}
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Writes the result into `out`; false after state.fail().
    [[nodiscard]] virtual bool eval(EvalState& state, Value& out) const = 0;
    // A literal's value (compile-time constants such as STR's width), else nullptr.
    [[nodiscard]] virtual const Value* constant() const { return nullptr; }
    // The bound field when the node is a plain field read, else nullptr.
    [[nodiscard]] virtual const FieldSlot* fieldSlot() const { return nullptr; }

    StaticInfo info;
    [[nodiscard]] size_t offset() const noexcept { return offset_; }

  private:
    size_t offset_;
};

using NodePtr = std::unique_ptr<Node>;

// A compile-time failure inside the tree builders; the parser turns it into an ExpressionError.
struct BuildError {
    std::string message;
    size_t offset = 0;
};

// Ensures v holds a Character value and returns its bytes (emptied), keeping the buffer.
Bytes& resetCharacter(Value& v);

// The name of a value type for messages ("character", "numeric"...).
const char* typeName(ValueType type);

// Static info for a value type with no known length.
inline StaticInfo infoOf(ValueType type) {
    return StaticInfo{type, -1, false};
}
inline StaticInfo characterInfo(int maxLength, bool fixed) {
    return StaticInfo{ValueType::Character, maxLength, fixed};
}

}  // namespace kelvora::dbf::expr_detail
