/*
 * Builds the nodes of an expression tree and evaluates them. The make functions test the operands'
 * static types, where Null stands for a type not known until evaluation, and either return a node
 * or report a mismatch. Evaluation then runs top down: a parent's eval calls its operands, tests
 * the types they really produced and writes the answer into the caller's Value. A false return
 * means the EvalState carries the error, and each caller stops and passes it up. Arithmetic and
 * comparison nodes keep operand values in mutable members, so one tree can serve only one
 * evaluation at a time.
 */
#include "platform/dbf/expr_operators.h"

#include <cmath>
#include <optional>

#include "platform/dbf/expr_text.h"

namespace kelvora::dbf::expr_detail {

namespace {

constexpr int64_t kMsecPerDay = 86'400'000;

// Null in a static info means the type cannot be told before evaluation. The build checks let such
// an operand pass, and the eval methods test its real type.
bool known(ValueType t) {
    return t != ValueType::Null;
}

// Used by the build checks and by eval alike, so a type clash reads the same whichever of them
// finds it.
std::string mismatch(const char* op) {
    return std::string("Operator/operand type mismatch for ") + op;
}

// Works on a single count of milliseconds, so the carry between days comes out of one division.
// The product is taken in 64 bits because jd times 86,400,000 leaves the 32-bit range from a jd of
// 25 on.
DateTime addMilliseconds(DateTime t, double msec) {
    int64_t total = int64_t{t.jd} * kMsecPerDay + t.msec + static_cast<int64_t>(std::llround(msec));
    int64_t days = total / kMsecPerDay;
    int64_t rest = total % kMsecPerDay;
    // Division rounds toward zero, so a negative total leaves a negative rest. A total of -1 gives
    // days 0 and rest -1, which become day -1 and 86,399,999; msec thus stays between 0 and
    // 86,399,999.
    if (rest < 0) rest += kMsecPerDay, --days;
    return DateTime{static_cast<int32_t>(days), static_cast<int32_t>(rest)};
}

// Joins day and time into one count of seconds, so that two stamps can be subtracted directly: jd
// 1 with msec 500 gives 86400.5.
double stampSeconds(DateTime t) {
    return (static_cast<double>(t.jd) * kMsecPerDay + t.msec) / 1000.0;
}

Date addDays(Date d, double days) {
    if (d.empty()) return d;
    return Date{d.jd + static_cast<int32_t>(std::trunc(days))};
}

// Keeps an exact number exact; going through double here would take later arithmetic on it off the
// decimal path.
Value negated(const Value& v) {
    return v.isExact() ? Value::fromDecimal(-v.decimal()) : Value::number(-v.number());
}

// A constant of the text. The length of a character constant is known, so info carries it as a
// fixed width, which arithmeticInfo can add up when texts are joined.
class LiteralNode final : public Node {
  public:
    LiteralNode(Value v, size_t offset) : Node(offset), value_(std::move(v)) {
        info = infoOf(value_.type());
        if (value_.type() == ValueType::Character) {
            info = characterInfo(static_cast<int>(value_.bytes().size()), true);
        }
    }
    bool eval(EvalState&, Value& out) const override {
        if (value_.type() == ValueType::Character) {
            setCharacter(out, value_.bytes());
        } else {
            out = value_;
        }
        return true;
    }
    // Lets a builder see the value without evaluating, which makeNegate needs for folding. The
    // pointer is good only while the node lives.
    const Value* constant() const override { return &value_; }

  private:
    Value value_;
};

// Holds its own copy of the slot and asks the context for the value at each eval. Its info is
// filled in by makeField, not by the constructor.
class FieldNode final : public Node {
  public:
    FieldNode(const FieldSlot& slot, size_t offset) : Node(offset), slot_(slot) {}
    bool eval(EvalState& state, Value& out) const override {
        state.context.field(slot_, out);
        return true;
    }
    const FieldSlot* fieldSlot() const override { return &slot_; }

  private:
    FieldSlot slot_;
};

// The name is looked up again at each eval, so a variable that was accepted when the tree was
// built can still be missing here, which is then an evaluation error.
class VariableNode final : public Node {
  public:
    VariableNode(std::string name, size_t offset) : Node(offset), name_(std::move(name)) {}
    bool eval(EvalState& state, Value& out) const override {
        if (!state.context.variable(name_, out))
            return state.fail("Variable '" + name_ + "' is not found");
        return true;
    }

  private:
    std::string name_;
};

// Picks the operation by the types of the two evaluated operands. Two numbers are tried as
// decimals first and as doubles second; other pairs have a case each, and a pair without one ends
// in a mismatch. The pairs must agree with those in arithmeticInfo, or the static type would
// promise what eval does not deliver.
class ArithmeticNode final : public Node {
  public:
    ArithmeticNode(BinaryOp op, NodePtr l, NodePtr r, size_t offset)
        : Node(offset), op_(op), left_(std::move(l)), right_(std::move(r)) {}

    bool eval(EvalState& state, Value& out) const override {
        // The right value needs storage of its own, because out already holds the left one.
        if (!left_->eval(state, out) || !right_->eval(state, right_value_)) return false;
        const ValueType lt = out.type();
        const ValueType rt = right_value_.type();
        if (lt == ValueType::Numeric && rt == ValueType::Numeric) {
            // The left operand comes from out, which is also the target. exact assigns it only
            // once a result is there, so after a failure out still holds the left number for the
            // double path.
            if (out.isExact() && right_value_.isExact() &&
                exact(state, out.decimal(), right_value_.decimal(), out))
                return true;
            // A false from exact means either an error or a result out of range, and only the
            // state's error tells them apart.
            if (!state.error.ok()) return false;
            return numeric(state, out.number(), right_value_.number(), out);
        }
        switch (op_) {
            case BinaryOp::Add:
                if (lt == ValueType::Character && rt == ValueType::Character) {
                    out.bytes().append(right_value_.bytes());
                    return true;
                }
                if (lt == ValueType::Date && rt == ValueType::Numeric) {
                    out = Value::date(addDays(out.date(), right_value_.number()));
                    return true;
                }
                // Days can be added from either side of a Date. A number before a DateTime has no
                // case and falls through to the mismatch.
                if (lt == ValueType::Numeric && rt == ValueType::Date) {
                    out = Value::date(addDays(right_value_.date(), out.number()));
                    return true;
                }
                if (lt == ValueType::DateTime && rt == ValueType::Numeric) {
                    // The number counts seconds, so 1.5 adds 1500 milliseconds.
                    out = Value::dateTime(
                        addMilliseconds(out.dateTime(), right_value_.number() * 1000));
                    return true;
                }
                break;
            case BinaryOp::Subtract:
                if (lt == ValueType::Character && rt == ValueType::Character) {
                    // The left operand's trailing blanks move to the end of the result.
                    Bytes& b = out.bytes();
                    // Only the size of the trimmed view is kept, as the resize below changes the
                    // text it points into. For "ab  " minus "cd", kept is 2 and blanks is 2, which
                    // gives "abcd  ", so the length is still the sum of both.
                    const size_t kept = expr_text::trimRight(b).size();
                    const size_t blanks = b.size() - kept;
                    b.resize(kept);
                    b.append(right_value_.bytes());
                    b.append(blanks, ' ');
                    return true;
                }
                if (lt == ValueType::Date && rt == ValueType::Numeric) {
                    out = Value::date(addDays(out.date(), -right_value_.number()));
                    return true;
                }
                if (lt == ValueType::Date && rt == ValueType::Date) {
                    // The difference is a whole number of days and so stays exact; two stamps give
                    // seconds as a double instead.
                    out = Value::fromDecimal(Decimal(out.date().jd - right_value_.date().jd));
                    return true;
                }
                if (lt == ValueType::DateTime && rt == ValueType::Numeric) {
                    out = Value::dateTime(
                        addMilliseconds(out.dateTime(), -right_value_.number() * 1000));
                    return true;
                }
                if (lt == ValueType::DateTime && rt == ValueType::DateTime) {
                    out = Value::number(stampSeconds(out.dateTime()) -
                                        stampSeconds(right_value_.dateTime()));
                    return true;
                }
                break;
            default:
                break;
        }
        return state.fail(mismatch(symbol()));
    }

    const char* symbol() const {
        switch (op_) {
            case BinaryOp::Add:
                return "+";
            case BinaryOp::Subtract:
                return "-";
            case BinaryOp::Multiply:
                return "*";
            default:
                return "/";
        }
    }

  private:
    // Exact arithmetic of two decimals; false (with no error) when the result leaves the range,
    // and the double arithmetic takes over as for any number too large to be an amount.
    bool exact(EvalState& state, const Decimal& a, const Decimal& b, Value& out) const {
        std::optional<Decimal> r;
        switch (op_) {
            case BinaryOp::Add:
                r = Decimal::add(a, b);
                break;
            case BinaryOp::Subtract:
                r = Decimal::subtract(a, b);
                break;
            case BinaryOp::Multiply:
                r = Decimal::multiply(a, b);
                break;
            // This is Divide, since makeBinary creates the node for the four arithmetic operators
            // only. Zero is caught before the call, so that an empty result can mean just one
            // thing: fall back to doubles.
            default:
                if (b.isZero()) return state.fail("Division by zero");
                r = Decimal::divide(a, b, Decimal::kPlaces);
                break;
        }
        if (!r) return false;
        out = Value::fromDecimal(*r);
        return true;
    }

    // Handles operands that are not both exact, and pairs whose exact result did not fit. a and b
    // are copies, so writing out cannot disturb them.
    bool numeric(EvalState& state, double a, double b, Value& out) const {
        double r = 0;
        switch (op_) {
            case BinaryOp::Add:
                r = a + b;
                break;
            case BinaryOp::Subtract:
                r = a - b;
                break;
            case BinaryOp::Multiply:
                r = a * b;
                break;
            default:
                if (b == 0) return state.fail("Division by zero");
                r = a / b;
                break;
        }
        out = Value::number(r);
        return true;
    }

    BinaryOp op_;
    NodePtr left_;
    NodePtr right_;
    // Mutable because eval is const. It carries nothing from one evaluation to the next.
    mutable Value right_value_;
};

// The static result of an arithmetic operator, or false when the types cannot meet.
bool arithmeticInfo(BinaryOp op, const StaticInfo& l, const StaticInfo& r, StaticInfo& out) {
    using VT = ValueType;
    // With an unknown operand, addition and subtraction could still give text, a date or a number,
    // so the result stays unknown. Multiply and divide succeed only on numbers, so their result is
    // Numeric even then.
    if (!known(l.type) || !known(r.type)) {
        out = infoOf(VT::Null);
        if (op == BinaryOp::Multiply || op == BinaryOp::Divide) out = infoOf(VT::Numeric);
        return true;
    }
    if (l.type == VT::Numeric && r.type == VT::Numeric) {
        out = infoOf(VT::Numeric);
        return true;
    }
    if (op == BinaryOp::Multiply || op == BinaryOp::Divide) return false;
    if (l.type == VT::Character && r.type == VT::Character) {
        // A length of -1 means no bound, and one unbounded side makes the result unbounded.
        // Otherwise the lengths add up for both operators, since subtraction only moves blanks: 10
        // and 5 give 15.
        const bool bounded = l.maxLength >= 0 && r.maxLength >= 0;
        out = characterInfo(bounded ? l.maxLength + r.maxLength : -1, l.fixed && r.fixed);
        return true;
    }
    const bool plus = op == BinaryOp::Add;
    if (l.type == VT::Date && r.type == VT::Numeric) return out = infoOf(VT::Date), true;
    if (plus && l.type == VT::Numeric && r.type == VT::Date) return out = infoOf(VT::Date), true;
    if (l.type == VT::DateTime && r.type == VT::Numeric) return out = infoOf(VT::DateTime), true;
    if (!plus && l.type == VT::Date && r.type == VT::Date) return out = infoOf(VT::Numeric), true;
    if (!plus && l.type == VT::DateTime && r.type == VT::DateTime)
        return out = infoOf(VT::Numeric), true;
    return false;
}

// Evaluates both operands into values of its own before looking at the operator, so out is written
// only when the result is known.
class CompareNode final : public Node {
  public:
    CompareNode(BinaryOp op, NodePtr l, NodePtr r, size_t offset)
        : Node(offset), op_(op), left_(std::move(l)), right_(std::move(r)) {
        info = infoOf(ValueType::Logical);
    }

    bool eval(EvalState& state, Value& out) const override {
        if (!left_->eval(state, left_value_) || !right_->eval(state, right_value_)) return false;
        bool result = false;
        if (op_ == BinaryOp::Contains) {
            if (left_value_.type() != ValueType::Character ||
                right_value_.type() != ValueType::Character)
                return state.fail(mismatch("$"));
            // The left operand is what is sought and the right one is searched; the exact setting
            // plays no part.
            result = expr_text::contains(left_value_.bytes(), right_value_.bytes());
        } else {
            // == ignores the session setting. The other relations follow it, so when it is off, a
            // left text that runs on past the right one counts as equal in <> and < as well as in
            // =.
            const bool exact = op_ == BinaryOp::ExactEqual || state.context.settings().exact;
            int c = 0;
            if (!compareValues(state, left_value_, right_value_, exact, c)) return false;
            switch (op_) {
                case BinaryOp::Equal:
                case BinaryOp::ExactEqual:
                    result = c == 0;
                    break;
                case BinaryOp::NotEqual:
                    result = c != 0;
                    break;
                case BinaryOp::Less:
                    result = c < 0;
                    break;
                case BinaryOp::LessEq:
                    result = c <= 0;
                    break;
                case BinaryOp::Greater:
                    result = c > 0;
                    break;
                default:
                    result = c >= 0;
                    break;
            }
        }
        out = Value::logical(result);
        return true;
    }

  private:
    BinaryOp op_;
    NodePtr left_;
    NodePtr right_;
    mutable Value left_value_;
    mutable Value right_value_;
};

class LogicalNode final : public Node {
  public:
    LogicalNode(bool isAnd, NodePtr l, NodePtr r, size_t offset)
        : Node(offset), and_(isAnd), left_(std::move(l)), right_(std::move(r)) {
        info = infoOf(ValueType::Logical);
    }

    bool eval(EvalState& state, Value& out) const override {
        if (!left_->eval(state, out)) return false;
        if (out.type() != ValueType::Logical) return state.fail(mismatch(and_ ? "AND" : "OR"));
        // AND is settled by a false left side and OR by a true one, in both cases the value that
        // differs from and_. Otherwise the result is simply the right side's value, which is why
        // it can go into the same out. A right side that is skipped raises no error.
        if (out.logical() != and_) return true;  // decided without the right side
        if (!right_->eval(state, out)) return false;
        if (out.type() != ValueType::Logical) return state.fail(mismatch(and_ ? "AND" : "OR"));
        return true;
    }

  private:
    bool and_;
    NodePtr left_;
    NodePtr right_;
};

class NegateNode final : public Node {
  public:
    NegateNode(NodePtr operand, size_t offset) : Node(offset), operand_(std::move(operand)) {
        info = infoOf(ValueType::Numeric);
    }
    bool eval(EvalState& state, Value& out) const override {
        if (!operand_->eval(state, out)) return false;
        // The operand's type may have been unknown when the tree was built, so it is settled only
        // here.
        if (out.type() != ValueType::Numeric) return state.fail(mismatch("unary -"));
        out = negated(out);
        return true;
    }

  private:
    NodePtr operand_;
};

class NotNode final : public Node {
  public:
    NotNode(NodePtr operand, size_t offset) : Node(offset), operand_(std::move(operand)) {
        info = infoOf(ValueType::Logical);
    }
    bool eval(EvalState& state, Value& out) const override {
        if (!operand_->eval(state, out)) return false;
        if (out.type() != ValueType::Logical) return state.fail(mismatch("NOT"));
        out = Value::logical(!out.logical());
        return true;
    }

  private:
    NodePtr operand_;
};

}  // namespace

bool comparableTypes(ValueType left, ValueType right) {
    return !known(left) || !known(right) || left == right;
}

// Sets result to -1, 0 or 1 and leaves it alone on failure. For text the order of the operands
// matters, because a comparison that is not exact reaches only as far as the right one.
bool compareValues(EvalState& state, const Value& left, const Value& right, bool exact,
                   int& result) {
    // Two nulls have the same type, so they need the second test to be refused.
    if (left.type() != right.type() || left.isNull())
        return state.fail(std::string("Cannot compare ") + typeName(left.type()) + " with " +
                          typeName(right.type()));
    // Needs only operator< of the type, so one lambda serves decimals, doubles, stamps and
    // logicals; false sorts before true.
    auto threeWay = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    switch (left.type()) {
        case ValueType::Character:
            result = expr_text::compare(left.bytes(), right.bytes(), exact);
            break;
        case ValueType::Numeric:
            // Decimals are compared as such only when both sides are exact; a mixed pair meets as
            // doubles.
            result = left.isExact() && right.isExact() ? threeWay(left.decimal(), right.decimal())
                                                       : threeWay(left.number(), right.number());
            break;
        case ValueType::Date:
            result = threeWay(left.date().jd, right.date().jd);
            break;
        case ValueType::DateTime:
            result = threeWay(left.dateTime(), right.dateTime());
            break;
        case ValueType::Logical:
            result = threeWay(left.logical(), right.logical());
            break;
        case ValueType::Null:
            break;
    }
    return true;
}

NodePtr makeLiteral(Value value, size_t offset) {
    return std::make_unique<LiteralNode>(std::move(value), offset);
}

// Maps the slot's type letter to the static type that the operator checks go by. The name serves
// only the error message.
NodePtr makeField(const FieldSlot& slot, std::string_view name, size_t offset, BuildError& error) {
    auto node = std::make_unique<FieldNode>(slot, offset);
    switch (slot.type) {
        case 'C':
            node->info = characterInfo(slot.width, true);
            break;
        case 'M':
            // With no bound on this text, anything joined to it has no bound either.
            node->info = characterInfo(-1, false);
            break;
        case 'N':
        case 'F':
        case 'I':
        case 'Y':
        case 'B':
            node->info = infoOf(ValueType::Numeric);
            break;
        case 'D':
            node->info = infoOf(ValueType::Date);
            break;
        case 'T':
            node->info = infoOf(ValueType::DateTime);
            break;
        case 'L':
            node->info = infoOf(ValueType::Logical);
            break;
        default:
            error = {"Field '" + std::string(name) + "' has a type expressions cannot use", offset};
            return nullptr;
    }
    return node;
}

// info stays as Node sets it, because the type is found out only when the context supplies a
// value.
NodePtr makeVariable(std::string lowerName, size_t offset) {
    return std::make_unique<VariableNode>(std::move(lowerName), offset);
}

NodePtr makeBinary(BinaryOp op, NodePtr left, NodePtr right, size_t offset, BuildError& error) {
    // Copied first, because left and right are null once they have been moved into a node below.
    // Neither may be null on entry.
    const StaticInfo l = left->info;
    const StaticInfo r = right->info;
    switch (op) {
        case BinaryOp::Add:
        case BinaryOp::Subtract:
        case BinaryOp::Multiply:
        case BinaryOp::Divide: {
            auto node =
                std::make_unique<ArithmeticNode>(op, std::move(left), std::move(right), offset);
            // The node is made before the check because it holds the info to fill and the symbol
            // for the message. On a mismatch it is released together with both operands.
            if (!arithmeticInfo(op, l, r, node->info)) {
                error = {mismatch(node->symbol()), offset};
                return nullptr;
            }
            return node;
        }
        case BinaryOp::And:
        case BinaryOp::Or:
            // An unknown operand does not excuse the other one: a known type that is not Logical
            // is refused at once.
            if ((known(l.type) && l.type != ValueType::Logical) ||
                (known(r.type) && r.type != ValueType::Logical)) {
                error = {mismatch(op == BinaryOp::And ? "AND" : "OR"), offset};
                return nullptr;
            }
            return std::make_unique<LogicalNode>(op == BinaryOp::And, std::move(left),
                                                 std::move(right), offset);
        case BinaryOp::Contains:
            if ((known(l.type) && l.type != ValueType::Character) ||
                (known(r.type) && r.type != ValueType::Character)) {
                error = {mismatch("$"), offset};
                return nullptr;
            }
            break;
        default:
            if (!comparableTypes(l.type, r.type)) {
                error = {
                    std::string("Cannot compare ") + typeName(l.type) + " with " + typeName(r.type),
                    offset};
                return nullptr;
            }
            break;
    }
    return std::make_unique<CompareNode>(op, std::move(left), std::move(right), offset);
}

// negated makes a new Value, so the literal does not depend on the operand, which is released on
// return. Nested signs fold one after the other: the inner sign of --5 gives -5 and the outer one
// 5.
NodePtr makeNegate(NodePtr operand, size_t offset, BuildError& error) {
    // A negative number literal stays a constant, so it can serve as a width or a count.
    if (const Value* v = operand->constant(); v && v->type() == ValueType::Numeric)
        return makeLiteral(negated(*v), offset);
    if (known(operand->info.type) && operand->info.type != ValueType::Numeric) {
        error = {mismatch("unary -"), offset};
        return nullptr;
    }
    return std::make_unique<NegateNode>(std::move(operand), offset);
}

NodePtr makeNot(NodePtr operand, size_t offset, BuildError& error) {
    if (known(operand->info.type) && operand->info.type != ValueType::Logical) {
        error = {mismatch("NOT"), offset};
        return nullptr;
    }
    return std::make_unique<NotNode>(std::move(operand), offset);
}

}  // namespace kelvora::dbf::expr_detail
