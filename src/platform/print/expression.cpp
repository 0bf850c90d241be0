/*
 * Parses the text of an expression into a tree of nodes, which can then be evaluated many times
 * against different values. The parser is recursive descent: parseTerm() chooses a branch by the
 * first character, and a function call comes back to it for each argument. eval() walks the tree,
 * asks the caller's lookup for names, computes the arguments first and hands the plain values to
 * call(). Function names and argument counts are checked while parsing, so call() relies on them
 * and the error left for evaluation is a name the lookup does not know.
 */
#include "expression.h"

#include <QRegularExpression>
#include <vector>

namespace kelvora::print {

using os::ErrorCode;
using os::Result;

struct Expression::Node {
    enum class Kind { Name, Index, Text, Number, Call } kind;
    QString name;  // Name, Index: the name; Call: the function
    int index = 0;
    QVariant literal;
    std::vector<Node> args;
};

namespace {

using Node = Expression::Node;

struct Function {
    const char* name;
    int minArgs;
    int maxArgs;
};
// The parser finds a name here regardless of case and stores this spelling in the node; call()
// then compares it exactly. A new function needs a row here and a branch in call(), or it would be
// evaluated as "or". The minimum counts are what allow call() to index its arguments without
// checking.
constexpr Function kFunctions[] = {
    {"trim", 1, 1}, {"ltrim", 1, 1},   {"rtrim", 1, 1}, {"upper", 1, 1}, {"lower", 1, 1},
    {"left", 2, 2}, {"right", 2, 2},   {"line", 2, 2},  {"date2", 1, 1}, {"date4", 1, 1},
    {"num", 3, 3},  {"concat", 1, 16}, {"not", 1, 1},   {"empty", 1, 1}, {"eq", 2, 2},
    {"ne", 2, 2},   {"and", 2, 8},     {"or", 2, 8},
};

const Function* findFunction(const QString& name) {
    for (const Function& f : kFunctions)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

class Parser {
  public:
    explicit Parser(const QString& text) : s_(text) {}

    // The whole text must be one term. For "name x" the term ends after "name", the blank is
    // skipped, and the error names position 6, counted from 1.
    Result<Node> parseAll() {
        auto node = parseTerm();
        if (!node) return node;
        skipBlanks();
        if (pos_ != s_.size()) return error(QStringLiteral("unexpected text"));
        return node;
    }

  private:
    Result<Node> error(const QString& what) const {
        return {ErrorCode::InvalidData, what + QStringLiteral(" at position ") +
                                            QString::number(pos_ + 1) + QStringLiteral(" in \"") +
                                            s_ + QLatin1Char('"')};
    }
    void skipBlanks() {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }
    // Blanks are skipped even when `c` does not follow, so "trim (x)" parses like "trim(x)".
    bool take(QChar c) {
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    static bool nameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool namePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    Result<Node> parseTerm() {
        // Limits the recursion here and, since the tree can be no deeper, in eval() too. The error
        // returns leave depth_ raised, which does not matter because an error ends the parse.
        if (++depth_ > 32) return error(QStringLiteral("expression nested too deep"));
        skipBlanks();
        if (pos_ >= s_.size()) return error(QStringLiteral("missing value"));
        const QChar c = s_[pos_];
        Result<Node> r = c == QLatin1Char('"') || c == QLatin1Char('\'') ? parseText()
                         : c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')
                             ? parseNumber()
                         : nameStart(c) ? parseNameOrCall()
                                        : error(QStringLiteral("unexpected character"));
        --depth_;
        return r;
    }

    // There are no escapes: the text runs to the next quote of the same kind, so a text holding a
    // double quote has to be written in single quotes.
    Result<Node> parseText() {
        const QChar quote = s_[pos_++];
        const qsizetype end = s_.indexOf(quote, pos_);
        if (end < 0) return error(QStringLiteral("unclosed text"));
        Node n{Node::Kind::Text, {}, 0, s_.mid(pos_, end - pos_), {}};
        pos_ = end + 1;
        return n;
    }

    Result<Node> parseNumber() {
        static const QRegularExpression number(QStringLiteral("-?(\\d+(\\.\\d*)?|\\.\\d+)"));
        // Anchored, so the number must start at pos_. Without this, "-a5" would match the 5
        // further on and pos_ would advance by the wrong amount.
        const auto m = number.match(s_, pos_, QRegularExpression::NormalMatch,
                                    QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) return error(QStringLiteral("bad number"));
        pos_ += m.capturedLength();
        auto exact = dbf::Decimal::parse(m.captured().toStdString());
        if (!exact) return error(QStringLiteral("bad number"));
        return Node{Node::Kind::Number, {}, 0, QVariant::fromValue(*exact), {}};
    }

    // Takes at most one dot: "a.b.c" yields "a.b", and the leftover ".c" then fails the parse. A
    // dot not followed by a letter or underscore is left unread too.
    QString takeName() {
        const qsizetype start = pos_;
        while (pos_ < s_.size() && namePart(s_[pos_]))
            ++pos_;
        // One "alias." in front: another table's current row.
        if (pos_ + 1 < s_.size() && s_[pos_] == QLatin1Char('.') && nameStart(s_[pos_ + 1])) {
            ++pos_;
            while (pos_ < s_.size() && namePart(s_[pos_]))
                ++pos_;
        }
        return s_.mid(start, pos_ - start);
    }

    Result<Node> parseNameOrCall() {
        const QString name = takeName();
        if (take(QLatin1Char('('))) {
            const Function* f = findFunction(name);
            if (!f) return error(QStringLiteral("unknown function ") + name);
            Node call{Node::Kind::Call, QString::fromLatin1(f->name), 0, {}, {}};
            // An empty pair of brackets is accepted here and refused by the count check below, as
            // every function in the table needs at least one value.
            if (!take(QLatin1Char(')'))) {
                do {
                    auto arg = parseTerm();
                    if (!arg) return arg;
                    call.args.push_back(std::move(arg.value()));
                } while (take(QLatin1Char(',')));
                if (!take(QLatin1Char(')'))) return error(QStringLiteral("missing )"));
            }
            const int n = static_cast<int>(call.args.size());
            if (n < f->minArgs || n > f->maxArgs)
                return error(QStringLiteral("wrong number of values for ") + name);
            return call;
        }
        if (take(QLatin1Char('['))) {
            skipBlanks();
            const qsizetype start = pos_;
            while (pos_ < s_.size() && s_[pos_].isDigit())
                ++pos_;
            // toInt() reports failure both for no digits and for a number too large for int, so
            // either one is a bad index. Indexes count from 1, so 0 is refused as well.
            bool ok = false;
            const int index = s_.mid(start, pos_ - start).toInt(&ok);
            if (!ok || index < 1) return error(QStringLiteral("bad index"));
            if (!take(QLatin1Char(']'))) return error(QStringLiteral("missing ]"));
            return Node{Node::Kind::Index, name, index, {}, {}};
        }
        return Node{Node::Kind::Name, name, 0, {}, {}};
    }

    // A reference, not a copy: the text given to the constructor must outlive the parser.
    const QString& s_;
    qsizetype pos_ = 0;
    int depth_ = 0;
};

QString textOf(const QVariant& v, const DateStyle& style) {
    return formatValue(v, style);
}

int intOf(const QVariant& v) {
    if (auto d = decimalOf(v)) {
        const double n = d->truncated(0).toDouble();
        // Limits the value before the cast, because converting a double outside int's range is
        // undefined; 5000000000 becomes 1000000000.
        return static_cast<int>(std::clamp(n, -1e9, 1e9));
    }
    return static_cast<int>(v.toDouble());
}

QDate dateOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return v.toDate();
}

QString stripRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

QString stripLeft(const QString& s) {
    qsizetype n = 0;
    while (n < s.size() && s[n].isSpace())
        ++n;
    return s.mid(n);
}

// Two numbers compare by value; otherwise, if either side is a logical, both compare by truth;
// anything else compares as formatted text. Trailing blanks are ignored there but leading ones
// count: "AB  " equals "AB", " AB" does not.
bool sameValue(const QVariant& a, const QVariant& b, const DateStyle& style) {
    if (isNumber(a) && isNumber(b)) {
        const auto x = decimalOf(a), y = decimalOf(b);
        if (x && y) return *x == *y;
        return a.toDouble() == b.toDouble();
    }
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return isTrue(a) == isTrue(b);
    return stripRight(textOf(a, style)) == stripRight(textOf(b, style));
}

// Expects a function name as spelled in kFunctions and a count of values within its limits, both
// ensured by the parser. A negative length or width is treated as 0.
QVariant call(const QString& f, const std::vector<QVariant>& a, const DateStyle& style) {
    const auto is = [&f](const char* name) { return f == QLatin1String(name); };
    if (is("trim")) return stripLeft(stripRight(textOf(a[0], style)));
    if (is("ltrim")) return stripLeft(textOf(a[0], style));
    if (is("rtrim")) return stripRight(textOf(a[0], style));
    if (is("upper")) return textOf(a[0], style).toUpper();
    if (is("lower")) return textOf(a[0], style).toLower();
    if (is("left")) return textOf(a[0], style).left(std::max(0, intOf(a[1])));
    if (is("right")) return textOf(a[0], style).right(std::max(0, intOf(a[1])));
    if (is("line")) {
        QString text = textOf(a[0], style);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList lines = text.split(QLatin1Char('\n'));
        const int i = intOf(a[1]);
        // A line number outside the text gives an empty text, not an error.
        return i >= 1 && i <= lines.size() ? lines[i - 1] : QString();
    }
    if (is("date2") || is("date4")) {
        DateStyle s = style;
        s.yearDigits = is("date2") ? 2 : 4;
        return formatDate(dateOf(a[0]), s);
    }
    if (is("num")) {
        // The column width is kept in both special cases: with a width of 8, a null gives 8 blanks
        // and a value that is not a number gives 8 asterisks.
        if (a[0].isNull()) return QString(std::max(0, intOf(a[1])), QLatin1Char(' '));
        const auto amount = decimalOf(a[0]);
        if (!amount) return QString(std::max(0, intOf(a[1])), QLatin1Char('*'));
        return formatNumber(*amount, intOf(a[1]), std::max(0, intOf(a[2])));
    }
    if (is("concat")) {
        QString out;
        for (const QVariant& v : a)
            out += textOf(v, style);
        return out;
    }
    if (is("not")) return !isTrue(a[0]);
    // The same test as "not": a number 0, a false logical and a blank text all count as empty.
    if (is("empty")) return !isTrue(a[0]);
    if (is("eq")) return sameValue(a[0], a[1], style);
    if (is("ne")) return !sameValue(a[0], a[1], style);
    if (is("and"))
        return std::all_of(a.begin(), a.end(), [](const QVariant& v) { return isTrue(v); });
    // "or": the only function left.
    return std::any_of(a.begin(), a.end(), [](const QVariant& v) { return isTrue(v); });
}

// Stops at the first error. The arguments of "and" and "or" are all evaluated before call() sees
// them, so an unknown name fails the expression even where an earlier argument would already
// settle the result.
Result<QVariant> eval(const Node& n, const Expression::Lookup& lookup, const DateStyle& style) {
    switch (n.kind) {
        case Node::Kind::Text:
        case Node::Kind::Number:
            return n.literal;
        case Node::Kind::Name:
        case Node::Kind::Index: {
            const auto v = lookup(n.name);
            if (!v)
                return {ErrorCode::NotFound,
                        QStringLiteral("Variable '") + n.name + QStringLiteral("' is not found")};
            if (n.kind == Node::Kind::Name) return *v;
            const QVariantList list = v->toList();
            // An index past the end gives a null value instead of an error, so a layout may name
            // more entries than the list holds. A value that cannot be turned into a list behaves
            // like an empty one.
            return n.index <= list.size() ? list[n.index - 1] : QVariant();
        }
        case Node::Kind::Call:
            break;
    }
    std::vector<QVariant> a;
    for (const Node& arg : n.args) {
        auto v = eval(arg, lookup, style);
        if (!v) return v;
        a.push_back(std::move(v.value()));
    }
    return call(n.name, a, style);
}
}  // namespace

Result<Expression> Expression::parse(const QString& text) {
    Parser parser(text);
    auto root = parser.parseAll();
    if (!root) return root.status();
    // The tree is const and shared, so copies of an Expression use the same nodes.
    return Expression(text, std::make_shared<const Node>(std::move(root.value())));
}

Result<QVariant> Expression::evaluate(const Lookup& lookup, const DateStyle& style) const {
    return eval(*root_, lookup, style);
}

bool isTrue(const QVariant& value) {
    // Tested first so that a null is false whatever type the variant carries.
    if (!value.isValid() || value.isNull()) return false;
    if (isNumber(value)) {
        if (auto d = decimalOf(value)) return !d->isZero();
        return value.toDouble() != 0.0;
    }
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::QDate:
            return value.toDate().isValid();
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return !value.toList().isEmpty();
        default:
            return !value.toString().trimmed().isEmpty();
    }
}

}  // namespace kelvora::print
