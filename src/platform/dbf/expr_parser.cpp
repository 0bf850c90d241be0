/*
 * Turns expression text into a tree in one pass over its tokens. parseExpression splits the text,
 * refuses an overlong one and hands the tokens to Parser, whose rules call each other from the
 * loosest operator to the tightest: or, and, not, relation, sum, product, unary, primary. A rule
 * builds its node from finished operands, so types are checked from the leaves up. A null node
 * means failure, and the rules pass it on at once. They share the token position and the nesting
 * depth.
 */
#include "platform/dbf/expr_parser.h"

#include <string>
#include <vector>

#include "platform/dbf/expr_functions.h"
#include "platform/dbf/expr_lexer.h"
#include "platform/dbf/expr_operators.h"

namespace kelvora::dbf::expr_detail {

namespace {

// Deeper nesting than any real key or filter; refusing it keeps a hostile text off the stack limit.
constexpr int kMaxDepth = 200;
constexpr size_t kMaxTokens = 4000;

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    return out;
}

// Relies on the last token being Tok::End, which stops the rules, and on an empty error message at
// the start, since fail does not replace an earlier one. It only refers to the tokens, the binder
// and the error, so they must outlive it.
class Parser {
  public:
    Parser(const std::vector<Token>& tokens, const Binder& binder, BuildError& error)
        : tokens_(tokens), binder_(binder), error_(error) {}

    NodePtr parseAll() {
        if (peek().kind == Tok::End) return fail("The expression is empty", peek().offset);
        NodePtr root = orExpr();
        // orExpr stops at the first token it cannot use, so whatever is left over is an error: in
        // "1 2" the 2 is reported.
        if (root && peek().kind != Tok::End)
            return fail("Syntax error: unexpected text", peek().offset);
        return root;
    }

  private:
    const Token& peek() const { return tokens_[pos_]; }
    // Does not move past the last token, so repeated calls at the end keep returning it.
    const Token& take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    // Advances without the bound that take has, so it must not be asked for Tok::End.
    bool accept(Tok kind) {
        if (peek().kind != kind) return false;
        ++pos_;
        return true;
    }

    // The first message wins, so a later failure cannot hide the cause. The null return lets a
    // rule report and leave in one statement.
    NodePtr fail(std::string message, size_t offset) {
        if (error_.message.empty()) error_ = {std::move(message), offset};
        return nullptr;
    }

    // Guards the recursion: every rule that can nest takes one.
    struct DepthGuard {
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        // Runs on every way out of a rule, failures included, so depth_ is the current nesting and
        // not a running total.
        ~DepthGuard() { --depth; }
        int& depth;
    };

    // Parentheses and call arguments come back to this rule. The outermost expression takes one
    // level itself, so 199 nested parentheses pass and 200 are refused.
    NodePtr orExpr() {
        DepthGuard guard(depth_);
        if (depth_ > kMaxDepth) return fail("The expression is too complex", peek().offset);
        NodePtr left = andExpr();
        while (left && peek().kind == Tok::Or) {
            const size_t at = take().offset;
            NodePtr right = andExpr();
            if (!right) return nullptr;
            // A null from makeBinary ends the loop and is returned. The offset is that of the
            // operator, so a type error points there.
            left = makeBinary(BinaryOp::Or, std::move(left), std::move(right), at, error_);
        }
        return left;
    }

    NodePtr andExpr() {
        NodePtr left = notExpr();
        while (left && peek().kind == Tok::And) {
            const size_t at = take().offset;
            NodePtr right = notExpr();
            if (!right) return nullptr;
            left = makeBinary(BinaryOp::And, std::move(left), std::move(right), at, error_);
        }
        return left;
    }

    // NOT binds looser than the relations, so NOT a = b negates the whole comparison. The rule
    // calls itself and not orExpr, and so needs its own guard against a long run of NOTs.
    NodePtr notExpr() {
        if (peek().kind == Tok::Not) {
            DepthGuard guard(depth_);
            if (depth_ > kMaxDepth) return fail("The expression is too complex", peek().offset);
            const size_t at = take().offset;
            NodePtr operand = notExpr();
            return operand ? makeNot(std::move(operand), at, error_) : nullptr;
        }
        return relation();
    }

    static bool relationOp(Tok kind, BinaryOp& op) {
        switch (kind) {
            case Tok::Eq:
                op = BinaryOp::Equal;
                return true;
            case Tok::EqEq:
                op = BinaryOp::ExactEqual;
                return true;
            case Tok::NotEq:
                op = BinaryOp::NotEqual;
                return true;
            case Tok::Less:
                op = BinaryOp::Less;
                return true;
            case Tok::LessEq:
                op = BinaryOp::LessEq;
                return true;
            case Tok::Greater:
                op = BinaryOp::Greater;
                return true;
            case Tok::GreaterEq:
                op = BinaryOp::GreaterEq;
                return true;
            case Tok::Dollar:
                op = BinaryOp::Contains;
                return true;
            default:
                return false;
        }
    }

    // Relations chain from the left: a = b = c compares the Logical of a = b with c, which
    // makeBinary refuses if c is known to have another type.
    NodePtr relation() {
        NodePtr left = sum();
        BinaryOp op{};
        while (left && relationOp(peek().kind, op)) {
            const size_t at = take().offset;
            NodePtr right = sum();
            if (!right) return nullptr;
            left = makeBinary(op, std::move(left), std::move(right), at, error_);
        }
        return left;
    }

    // Each new operand is taken into left before the next operator is read, so 1 - 2 - 3 groups as
    // (1 - 2) - 3.
    NodePtr sum() {
        NodePtr left = product();
        while (left && (peek().kind == Tok::Plus || peek().kind == Tok::Minus)) {
            const BinaryOp op = peek().kind == Tok::Plus ? BinaryOp::Add : BinaryOp::Subtract;
            const size_t at = take().offset;
            NodePtr right = product();
            if (!right) return nullptr;
            left = makeBinary(op, std::move(left), std::move(right), at, error_);
        }
        return left;
    }

    NodePtr product() {
        NodePtr left = unary();
        while (left && (peek().kind == Tok::Star || peek().kind == Tok::Slash)) {
            const BinaryOp op = peek().kind == Tok::Star ? BinaryOp::Multiply : BinaryOp::Divide;
            const size_t at = take().offset;
            NodePtr right = unary();
            if (!right) return nullptr;
            left = makeBinary(op, std::move(left), std::move(right), at, error_);
        }
        return left;
    }

    // A sign binds tighter than * and /, so -2 * 3 is (-2) * 3, and it may follow another
    // operator, as in 2 - -3.
    NodePtr unary() {
        if (peek().kind == Tok::Minus || peek().kind == Tok::Plus) {
            DepthGuard guard(depth_);
            if (depth_ > kMaxDepth) return fail("The expression is too complex", peek().offset);
            const bool minus = peek().kind == Tok::Minus;
            const size_t at = take().offset;
            NodePtr operand = unary();
            if (!operand) return nullptr;
            // Plus makes no node of its own: the operand is handed back as it is once its type is
            // Numeric or not yet known.
            if (!minus) {
                if (operand->info.type != ValueType::Null &&
                    operand->info.type != ValueType::Numeric)
                    return fail("Operator/operand type mismatch for unary +", at);
                return operand;
            }
            return makeNegate(std::move(operand), at, error_);
        }
        return primary();
    }

    NodePtr primary() {
        // The reference stays good through the nested calls, as the token vector does not change
        // during the parse.
        const Token& t = take();
        switch (t.kind) {
            case Tok::Number:
                return makeLiteral(t.value, t.offset);
            case Tok::String:
                return makeLiteral(Value::character(Bytes(t.text)), t.offset);
            case Tok::DateLit:
            case Tok::StampLit:
            case Tok::Logical:
                return makeLiteral(t.value, t.offset);
            case Tok::LParen: {
                NodePtr inner = orExpr();
                if (!inner) return nullptr;
                if (!accept(Tok::RParen)) return fail("Syntax error: missing ')'", peek().offset);
                return inner;
            }
            case Tok::Name:
                return name(t);
            case Tok::End:
                return fail("Syntax error: the expression ends too soon", t.offset);
            default:
                return fail("Syntax error: an operand is missing", t.offset);
        }
    }

    // A following parenthesis makes the name a function, m. leads straight to the variables, and
    // another qualifier must give a field through the binder. A bare name is tried as a field
    // before a variable, so a field hides a variable of the same name, which m. can still reach.
    NodePtr name(const Token& first) {
        if (peek().kind == Tok::LParen) return call(first);
        if (peek().kind == Tok::Dot || peek().kind == Tok::Arrow) {
            take();
            const Token& second = take();
            if (second.kind != Tok::Name)
                return fail("Syntax error: a name must follow the qualifier", second.offset);
            if (sameName(first.text, "m")) return variable(second);
            if (auto slot = binder_.aliasField(first.text, second.text))
                return makeField(*slot, second.text, first.offset, error_);
            return fail("Unknown alias or field " + std::string(first.text) + "." +
                            std::string(second.text),
                        first.offset);
        }
        if (auto slot = binder_.field(first.text))
            return makeField(*slot, first.text, first.offset, error_);
        return variable(first);
    }

    NodePtr variable(const Token& t) {
        // The lower-case form goes both to the binder and into the node, so the two look for the
        // same spelling. The message keeps the name as written.
        std::string lower = lowerAscii(t.text);
        if (!binder_.acceptsVariable(lower))
            return fail("Variable '" + std::string(t.text) + "' is not found", t.offset);
        return makeVariable(std::move(lower), t.offset);
    }

    NodePtr call(const Token& nameToken) {
        // This level comes on top of the one an argument takes in orExpr, so nested calls use up
        // the limit twice as fast as parentheses.
        DepthGuard guard(depth_);
        if (depth_ > kMaxDepth) return fail("The expression is too complex", peek().offset);
        take();  // (
        std::vector<NodePtr> args;
        // f() gives an empty list. After a comma an argument must follow: f(a,) fails in primary,
        // which meets ')' where it needs an operand.
        if (!accept(Tok::RParen)) {
            do {
                NodePtr arg = orExpr();
                if (!arg) return nullptr;
                args.push_back(std::move(arg));
            } while (accept(Tok::Comma));
            if (!accept(Tok::RParen)) return fail("Syntax error: missing ')'", peek().offset);
        }
        return makeCall(nameToken.text, std::move(args), nameToken.offset, error_);
    }

    const std::vector<Token>& tokens_;
    const Binder& binder_;
    BuildError& error_;
    size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

NodePtr parseExpression(std::string_view text, const Binder& binder, BuildError& error) {
    std::vector<Token> tokens;
    if (!tokenize(text, tokens, error)) return nullptr;
    // A long chain (1+1+...+1) nests as deep as it is long when evaluated; no real key or filter
    // comes near this, and refusing it keeps evaluation off the stack limit.
    if (tokens.size() > kMaxTokens) {
        // The index is valid because the size is greater than kMaxTokens; the error points at the
        // first token over the limit.
        error = {"The expression is too long", tokens[kMaxTokens].offset};
        return nullptr;
    }
    Parser parser(tokens, binder, error);
    NodePtr root = parser.parseAll();
    // Gives a null result a message even if a builder left none.
    if (!root && error.message.empty()) error = {"Syntax error", 0};
    return root;
}

}  // namespace kelvora::dbf::expr_detail
