#pragma once
// Tree builders for operands and operators. Each checks what the operand types allow at compile
// time and returns nullptr with `error` set when the text is wrong.

#include <string>

#include "platform/dbf/expr_node.h"

namespace kelvora::dbf::expr_detail {

enum class BinaryOp {
    Add,
    Subtract,
    Multiply,
    Divide,
    Equal,       // =  (non-exact unless the session is in exact mode)
    ExactEqual,  // == (always exact)
    NotEqual,    // <> != #
    Less,
    LessEq,
    Greater,
    GreaterEq,
    Contains,  // $
    And,
    Or,
};

NodePtr makeLiteral(Value value, size_t offset);
NodePtr makeField(const FieldSlot& slot, std::string_view name, size_t offset, BuildError& error);
NodePtr makeVariable(std::string lowerName, size_t offset);
NodePtr makeBinary(BinaryOp op, NodePtr left, NodePtr right, size_t offset, BuildError& error);
NodePtr makeNegate(NodePtr operand, size_t offset, BuildError& error);
NodePtr makeNot(NodePtr operand, size_t offset, BuildError& error);

// Compares two values of one type under the text rules (exact or not). False, with the state's
// error set, when the types differ or cannot be compared.
bool compareValues(EvalState& state, const Value& left, const Value& right, bool exact,
                   int& result);

// Whether two static types can be compared (unknown types are let through to evaluation).
bool comparableTypes(ValueType left, ValueType right);

}  // namespace kelvora::dbf::expr_detail
