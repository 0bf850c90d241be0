/*
 * Turns a text into an Expression and runs it. compile hands the text to the parser, which gets
 * the Binder for its names and returns a node tree; the Expression owns that tree and evaluates it
 * against an EvalContext. Failures travel as values: a BuildError becomes an ExpressionError, and
 * a node's false becomes the Status held in EvalState. The helpers for names and Character buffers
 * serve binders, contexts and function nodes.
 */
#include "platform/dbf/expression.h"

#include "platform/dbf/expr_node.h"
#include "platform/dbf/expr_parser.h"

namespace kelvora::dbf {

namespace expr_detail {

// Clearing the text instead of replacing the Value lets the next result reuse the buffer. The old
// contents are gone on return, so callers read what they need from `v` first.
Bytes& resetCharacter(Value& v) {
    if (v.type() != ValueType::Character) v = Value::character(Bytes());
    Bytes& b = v.bytes();
    b.clear();
    return b;
}

const char* typeName(ValueType type) {
    switch (type) {
        case ValueType::Character:
            return "character";
        case ValueType::Numeric:
            return "numeric";
        case ValueType::Date:
            return "date";
        case ValueType::Logical:
            return "logical";
        case ValueType::DateTime:
            return "datetime";
        case ValueType::Null:
            break;
    }
    return "no value";
}

}  // namespace expr_detail

// `bytes` must not point into `v` itself, since `v` is cleared before the copy.
void setCharacter(Value& v, std::string_view bytes) {
    expr_detail::resetCharacter(v).assign(bytes);
}

bool sameName(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only a-z is folded, so bytes from 0x80 up must match exactly.
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 0x20);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 0x20);
        if (x != y) return false;
    }
    return true;
}

std::optional<FieldSlot> FieldListBinder::field(std::string_view name) const {
    for (size_t i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_[i];
        // The first match wins, so a later field of the same name cannot be reached by name.
        if (sameName(f.name, name))
            return FieldSlot{static_cast<int>(i), f.type, f.width, f.decimals};
    }
    return std::nullopt;
}

std::optional<FieldSlot> FieldListBinder::aliasField(std::string_view alias,
                                                     std::string_view name) const {
    // A binder without an alias of its own matches no alias, not even an empty one.
    if (alias_.empty() || !sameName(alias_, alias)) return std::nullopt;
    return field(name);
}

const EvalSettings& EvalContext::settings() const {
    // Static, so the returned reference stays valid after the call; contexts that do not override
    // this share it.
    static const EvalSettings kDefaults{};
    return kDefaults;
}

Expression::Expression(std::string text, std::unique_ptr<expr_detail::Node> root)
    : text_(std::move(text)), root_(std::move(root)) {}
// Defined here, where Node is a complete type, because destroying or replacing root_ needs that. A
// moved-from Expression has no root and must not be evaluated or asked for its type.
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
Expression::~Expression() = default;

Status Expression::evaluate(const EvalContext& context, Value& out) const {
    expr_detail::EvalState state{context, Status{}};
    // A node may return false without recording a reason; the general message keeps that from
    // being returned as Ok.
    if (!root_->eval(state, out) && state.error.ok())
        state.fail("The expression could not be evaluated");
    return state.error;
}

Result<bool> Expression::test(const EvalContext& context) const {
    Value& scratch = condition_;
    Status status = evaluate(context, scratch);
    if (!status.ok()) return status;
    // Checked after evaluation because the type may depend on a variable and so be unknown at
    // compile time.
    if (scratch.type() != ValueType::Logical)
        return Result<bool>(ErrorCode::InvalidArgument,
                            "The condition gives a " +
                                std::string(expr_detail::typeName(scratch.type())) +
                                " value, not a logical one");
    return scratch.logical();
}

ValueType Expression::type() const noexcept {
    return root_->info.type;
}
int Expression::maxLength() const noexcept {
    // Non-character results also give -1, so only type() tells them from unbounded text.
    return root_->info.type == ValueType::Character ? root_->info.maxLength : -1;
}
bool Expression::fixedLength() const noexcept {
    return root_->info.type == ValueType::Character && root_->info.fixed &&
           root_->info.maxLength >= 0;
}
const FieldSlot* Expression::singleField() const noexcept {
    return root_->fieldSlot();
}

Status CompileResult::status() const {
    if (ok()) return Status{};
    return Status(ErrorCode::InvalidArgument,
                  error_.message + " at position " + std::to_string(error_.offset + 1));
}

CompileResult compile(std::string_view text, const Binder& binder) {
    expr_detail::BuildError error;
    expr_detail::NodePtr root = expr_detail::parseExpression(text, binder, error);
    // A null root is the sign of failure, and only then is `error` read.
    if (!root) return ExpressionError{error.message, error.offset};
    return Expression(std::string(text), std::move(root));
}

Result<Value> evaluateWithVariables(std::string_view text, const VariablesContext& context) {
    const NoFieldsBinder binder;
    CompileResult compiled = compile(text, binder);
    if (!compiled.ok()) return compiled.status();
    Value out;
    Status status = compiled.value().evaluate(context, out);
    if (!status.ok()) return status;
    return out;
}

}  // namespace kelvora::dbf
