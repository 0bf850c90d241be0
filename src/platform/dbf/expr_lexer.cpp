/*
 * Cuts expression text into tokens from left to right, choosing the token's form from the current
 * character and one character of lookahead. tokenize drives the loop, while helpers decode date
 * literals and dotted words, so literal values are ready before parsing. Name and string tokens
 * are views into the source text, which must therefore outlive them. The first error stops the
 * scan with its offset and leaves the tokens read so far in the vector; a successful scan ends
 * with an End token.
 */
#include "platform/dbf/expr_lexer.h"

#include <charconv>

#include "platform/dbf/expr_text.h"

namespace kelvora::dbf::expr_detail {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isNameChar(char c) {
    return isNameStart(c) || isDigit(c);
}

// Reads `count` digits at text[pos] into value; false when they are not all digits.
bool readDigits(std::string_view text, size_t& pos, int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i, ++pos) {
        // On failure pos stays at the bad character; on success it is just past the last digit,
        // where the caller expects a separator or the end.
        if (pos >= text.size() || !isDigit(text[pos])) return false;
        value = value * 10 + (text[pos] - '0');
    }
    return true;
}

// The contents of a {...} literal: blank (the empty date) or ^yyyy-mm-dd[ hh:mm[:ss]].
bool parseDateLiteral(std::string_view body, Token& token) {
    body = expr_text::trimLeft(expr_text::trimRight(body));
    // Blanks and separators alone, as in {  /  /  }, also mean the empty date. An empty body ends
    // here too, which is what makes front() below valid.
    if (body.find_first_not_of(" /-.:") == std::string_view::npos) {
        token.kind = Tok::DateLit;
        token.value = Value::date(Date{});
        return true;
    }
    if (body.front() != '^') return false;
    size_t pos = 1;
    int y = 0, m = 0, d = 0;
    // Each bounds test comes before its body[pos++], which both checks the separator and steps
    // over it. The year needs four digits, month and day two each, so a one-digit month is
    // refused.
    if (!readDigits(body, pos, 4, y) || pos >= body.size() || body[pos++] != '-' ||
        !readDigits(body, pos, 2, m) || pos >= body.size() || body[pos++] != '-' ||
        !readDigits(body, pos, 2, d))
        return false;
    Date date = Date::fromYmd(y, m, d);
    // Digits of the right shape can still name no real day; the empty date marks that, and it must
    // not pass as a {} literal.
    if (date.empty()) return false;
    if (pos == body.size()) {
        token.kind = Tok::DateLit;
        token.value = Value::date(date);
        return true;
    }
    // Any run of spaces, T or commas may stand before the time. Since the body does not end at the
    // date, hours and minutes are now required.
    while (pos < body.size() && (body[pos] == ' ' || body[pos] == 'T' || body[pos] == ','))
        ++pos;
    int hh = 0, mm = 0, ss = 0;
    if (!readDigits(body, pos, 2, hh) || pos >= body.size() || body[pos++] != ':' ||
        !readDigits(body, pos, 2, mm))
        return false;
    // Seconds are optional and stay 0 when left out, but after the minutes nothing except a colon
    // and two digits is accepted.
    if (pos < body.size() && (body[pos++] != ':' || !readDigits(body, pos, 2, ss))) return false;
    // Trailing characters fail the literal, and so does 24:00, as hours stop at 23.
    if (pos != body.size() || hh > 23 || mm > 59 || ss > 59) return false;
    token.kind = Tok::StampLit;
    // The time is kept as milliseconds since midnight: 01:02:03 gives ((1 * 60 + 2) * 60 + 3) *
    // 1000 = 3723000. The largest value, 86399000, fits an int.
    token.value = Value::dateTime(DateTime{date.jd, ((hh * 60 + mm) * 60 + ss) * 1000});
    return true;
}

bool equalsUpper(std::string_view text, std::string_view upper) {
    return sameName(text, upper);
}

// A dotted word at text[pos] (".AND.", ".T."...): its token kind and length, or 0.
size_t dottedWord(std::string_view text, size_t pos, Token& token) {
    struct Word {
        std::string_view spelling;
        Tok kind;
        int logical;  // -1: an operator
    };
    static constexpr Word kWords[] = {
        {".AND.", Tok::And, -1},  {".OR.", Tok::Or, -1},    {".NOT.", Tok::Not, -1},
        {".T.", Tok::Logical, 1}, {".F.", Tok::Logical, 0}, {".Y.", Tok::Logical, 1},
        {".N.", Tok::Logical, 0},
    };
    for (const Word& w : kWords) {
        // The length test keeps a word cut off by the end of the text from matching. pos is inside
        // the text, so the unsigned subtraction cannot wrap.
        if (text.size() - pos >= w.spelling.size() &&
            equalsUpper(text.substr(pos, w.spelling.size()), w.spelling)) {
            token.kind = w.kind;
            if (w.logical >= 0) token.value = Value::logical(w.logical == 1);
            return w.spelling.size();
        }
    }
    return 0;
}

}  // namespace

bool tokenize(std::string_view text, std::vector<Token>& tokens, BuildError& error) {
    tokens.clear();
    size_t pos = 0;
    // Adds a token that carries no text or value. The offset is taken before pos advances, so it
    // marks the operator's first character.
    auto simple = [&](Tok kind, size_t length) {
        Token t;
        t.kind = kind;
        t.offset = pos;
        tokens.push_back(std::move(t));
        pos += length;
    };
    while (true) {
        while (pos < text.size() &&
               (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n'))
            ++pos;
        if (pos >= text.size()) break;
        const char c = text[pos];
        // A zero byte stands in at the end of the text, so the two-character tests below need no
        // bounds checks of their own.
        const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
        Token token;
        token.offset = pos;
        if (isNameStart(c)) {
            size_t end = pos;
            while (end < text.size() && isNameChar(text[end]))
                ++end;
            token.text = text.substr(pos, end - pos);
            token.kind = Tok::Name;
            // Keywords are recognised after the whole name is read, so a name such as ORDER is not
            // split into OR and a rest.
            if (sameName(token.text, "AND")) token.kind = Tok::And;
            if (sameName(token.text, "OR")) token.kind = Tok::Or;
            if (sameName(token.text, "NOT")) token.kind = Tok::Not;
            tokens.push_back(std::move(token));
            pos = end;
        } else if (isDigit(c) || (c == '.' && isDigit(next))) {
            size_t end = pos;
            while (end < text.size() && isDigit(text[end]))
                ++end;
            // The dot belongs to the number only if a digit follows: 1.5 is one token, while
            // 1.AND. leaves the dot to start the operator. For .5 the loop above takes no digits
            // and the dot is read here.
            if (end + 1 < text.size() && text[end] == '.' && isDigit(text[end + 1])) {
                ++end;
                while (end < text.size() && isDigit(text[end]))
                    ++end;
            }
            token.kind = Tok::Number;
            std::string digits(text.substr(pos, end - pos));
            // Gives .5 the form 0.5 before both conversions read it.
            if (digits.front() == '.') digits.insert(digits.begin(), '0');
            std::from_chars(digits.data(), digits.data() + digits.size(), token.number);
            // Exact where it can be, so 0.15 is 0.15 and not the nearest double.
            if (auto exact = Decimal::parse(digits))
                token.value = Value::fromDecimal(*exact);
            else
                token.value = Value::number(token.number);
            tokens.push_back(std::move(token));
            pos = end;
        } else if (c == '\'' || c == '"' || c == '[') {
            // There is no escape: the first matching delimiter ends the text. A text holding one
            // kind of quote must be enclosed in another kind, and brackets do not nest.
            const char close = c == '[' ? ']' : c;
            size_t end = text.find(close, pos + 1);
            if (end == std::string_view::npos) {
                error = {"Missing closing delimiter of the text literal", pos};
                return false;
            }
            token.kind = Tok::String;
            token.text = text.substr(pos + 1, end - pos - 1);
            tokens.push_back(std::move(token));
            pos = end + 1;
        } else if (c == '{') {
            size_t end = text.find('}', pos + 1);
            // A missing brace and bad contents share one error, placed at the opening brace.
            if (end == std::string_view::npos ||
                !parseDateLiteral(text.substr(pos + 1, end - pos - 1), token)) {
                error = {"Invalid date literal (write {^yyyy-mm-dd} or {})", pos};
                return false;
            }
            tokens.push_back(std::move(token));
            pos = end + 1;
        } else if (c == '.') {
            // Numbers such as .5 were taken by an earlier branch, so a dot here starts a dotted
            // word or stands alone as a qualifier.
            size_t length = dottedWord(text, pos, token);
            if (length == 0) {
                simple(Tok::Dot, 1);
            } else {
                tokens.push_back(std::move(token));
                pos += length;
            }
        } else if (c == '-' && next == '>') {
            // Two-character operators are tested before the single ones; otherwise -> would come
            // out as Minus and Greater, and <= as Less and Eq.
            simple(Tok::Arrow, 2);
        } else if (c == '=' && next == '=') {
            simple(Tok::EqEq, 2);
        } else if ((c == '<' && next == '>') || (c == '!' && next == '=')) {
            simple(Tok::NotEq, 2);
        } else if (c == '<' && next == '=') {
            simple(Tok::LessEq, 2);
        } else if (c == '>' && next == '=') {
            simple(Tok::GreaterEq, 2);
        } else {
            Tok kind = Tok::End;
            switch (c) {
                case '(':
                    kind = Tok::LParen;
                    break;
                case ')':
                    kind = Tok::RParen;
                    break;
                case ',':
                    kind = Tok::Comma;
                    break;
                case '+':
                    kind = Tok::Plus;
                    break;
                case '-':
                    kind = Tok::Minus;
                    break;
                case '*':
                    kind = Tok::Star;
                    break;
                case '/':
                    kind = Tok::Slash;
                    break;
                case '=':
                    kind = Tok::Eq;
                    break;
                case '#':
                    kind = Tok::NotEq;
                    break;
                case '<':
                    kind = Tok::Less;
                    break;
                case '>':
                    kind = Tok::Greater;
                    break;
                case '$':
                    kind = Tok::Dollar;
                    break;
                case '!':
                    kind = Tok::Not;
                    break;
                default:
                    error = {"Unexpected character in the expression", pos};
                    return false;
            }
            simple(kind, 1);
        }
    }
    Token end;
    end.kind = Tok::End;
    // The end token sits one past the last character, which gives errors about a missing operand a
    // position.
    end.offset = text.size();
    tokens.push_back(std::move(end));
    return true;
}

}  // namespace kelvora::dbf::expr_detail
