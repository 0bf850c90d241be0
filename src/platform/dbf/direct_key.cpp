/*
 * Recognises a few simple index key and FOR texts and then works them out straight from the raw
 * record bytes. Tokens splits the text, readOperand takes one operand from it, and plainField ties
 * the name to a field; the two recognise functions build on these and return nullopt as soon as
 * anything does not match. A successful recognise copies the field descriptions it needs, so keyOf
 * and holds later use only the record pointer, without parsing again. That pointer must address
 * the start of the record, the deletion mark byte, because field offsets are counted from there.
 */
#include "platform/dbf/direct_key.h"

#include <cctype>
#include <cstring>
#include <limits>

#include "platform/dbf/expr_text.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/workarea_keys.h"

namespace kelvora::dbf {

namespace {

enum class Token { Name, Open, Close, Plus, Not, End, Other };

// Just enough of the expression language for the shapes DirectKey knows; anything else is Other,
// and the caller then keeps the compiled expression.
class Tokens {
  public:
    // Reads the first token at once, so kind() is meaningful before any call to next().
    explicit Tokens(std::string_view text) : text_(text) { next(); }

    [[nodiscard]] Token kind() const noexcept { return kind_; }
    // Holds the last word read and is not cleared by other tokens, so readOperand copies it before
    // moving on.
    [[nodiscard]] const std::string& name() const noexcept { return name_; }  // upper case

    void next() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t'))
            ++at_;
        if (at_ >= text_.size()) {
            kind_ = Token::End;
            return;
        }
        const char c = text_[at_];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            name_.clear();
            while (at_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))
                name_ += static_cast<char>(std::toupper(static_cast<unsigned char>(text_[at_++])));
            // The bare word NOT becomes the negation token in any case of letters, so it can never
            // serve as a field or function name here.
            kind_ = name_ == "NOT" ? Token::Not : Token::Name;
            return;
        }
        // Steps past the character first, so the '.' case below looks at what follows it: for
        // ".not.PAID" at_ is 1, the four characters "not." match, and at_ ends at 5, on PAID.
        ++at_;
        switch (c) {
            case '(':
                kind_ = Token::Open;
                return;
            case ')':
                kind_ = Token::Close;
                return;
            case '+':
                kind_ = Token::Plus;
                return;
            case '!':
                kind_ = Token::Not;
                return;
            case '.':
                if (text_.size() - at_ >= 4 && upperIs(text_.substr(at_, 4), "NOT.")) {
                    at_ += 4;
                    kind_ = Token::Not;
                    return;
                }
                break;
            default:
                break;
        }
        kind_ = Token::Other;
    }

  private:
    // Indexes `upper` by the length of `text`, so `upper` must be at least as long; the one caller
    // passes four characters against four.
    static bool upperIs(std::string_view text, std::string_view upper) {
        for (size_t i = 0; i < text.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(text[i])) != upper[i]) return false;
        return true;
    }

    std::string_view text_;
    size_t at_ = 0;
    Token kind_ = Token::End;
    std::string name_;
};

// A field of the table that can never hold NULL; nullptr otherwise.
const FieldInfo* plainField(const std::vector<FieldInfo>& fields, const std::string& upperName) {
    for (const FieldInfo& f : fields)
        if (f.name == upperName) return f.nullBit < 0 && (f.flags & 0x01) == 0 ? &f : nullptr;
    return nullptr;
}

// NAME or FUNC(NAME): the function's name (empty for none) and the field's name.
bool readOperand(Tokens& t, std::string& function, std::string& field) {
    if (t.kind() != Token::Name) return false;
    field = t.name();
    function.clear();
    t.next();
    if (t.kind() != Token::Open) return true;
    // The word before the parenthesis was a function, not a field; `field` is then refilled or
    // cleared before any successful return.
    function = std::move(field);
    t.next();
    if (t.kind() == Token::Close) {  // a call without arguments, as DELETED()
        field.clear();
        t.next();
        return true;
    }
    if (t.kind() != Token::Name) return false;
    field = t.name();
    t.next();
    if (t.kind() != Token::Close) return false;
    t.next();
    return true;
}

}  // namespace

// Reads operands separated by + and adds up their widths. For UPPER(NAME)+DTOS(DAY) with a 20-byte
// NAME the total is 20 + 8 = 28, and the key is taken only if `length` is 28 too.
std::optional<DirectKey> DirectKey::recognise(std::string_view keyText,
                                              const std::vector<FieldInfo>& fields, ValueType type,
                                              int length) {
    DirectKey key;
    Tokens t(keyText);
    int total = 0;
    for (;;) {
        std::string function, name;
        if (!readOperand(t, function, name)) return std::nullopt;
        const FieldInfo* f = plainField(fields, name);
        if (f == nullptr) return std::nullopt;
        Part part;
        int width = f->width;
        if (function.empty() && f->type == 'C') {
            part = Part::Bytes;
        } else if (function == "UPPER" && f->type == 'C') {
            part = Part::Upper;
        } else if (function == "DTOS" && f->type == 'D') {
            part = Part::Dtos;
            // The date's text form takes eight bytes in the key, whatever the width of the stored
            // field.
            width = 8;
        } else if (function.empty() && (f->type == 'N' || f->type == 'F')) {
            part = Part::Number;
        } else if (function.empty() && f->type == 'D') {
            part = Part::Date;
        } else if (function.empty() && f->type == 'L') {
            part = Part::Logical;
        } else {
            return std::nullopt;
        }
        key.pieces_.push_back(Piece{part, *f});
        total += width;
        if (t.kind() == Token::End) break;
        if (t.kind() != Token::Plus) return std::nullopt;
        // After a trailing + the next token is End, which readOperand refuses, so "NAME+" is not
        // recognised.
        t.next();
    }
    const Part first = key.pieces_.front().part;
    const bool text = first == Part::Bytes || first == Part::Upper || first == Part::Dtos;
    if (!text) {
        // A number, a date or a logical is a key on its own; joined with + it is another type.
        const ValueType want = first == Part::Number ? ValueType::Numeric
                               : first == Part::Date ? ValueType::Date
                                                     : ValueType::Logical;
        const int bytes = first == Part::Logical ? 1 : 8;
        if (key.pieces_.size() != 1 || type != want || length != bytes) return std::nullopt;
        return key;
    }
    // The first piece is text, but a later one need not be: NAME+QTY with a numeric QTY is refused
    // here.
    for (const Piece& p : key.pieces_)
        if (p.part != Part::Bytes && p.part != Part::Upper && p.part != Part::Dtos)
            return std::nullopt;
    // keyOf neither pads nor cuts, so the widths must add up to exactly the tag's key length.
    if (type != ValueType::Character || total != length) return std::nullopt;
    return key;
}

// Number, date and logical pieces occur only alone, since recognise refuses them in a join; a
// single text piece leaves the switch and is built by the loop below.
void DirectKey::keyOf(const char* record, std::string& out) const {
    if (pieces_.size() == 1) {
        const Piece& p = pieces_.front();
        switch (p.part) {
            case Part::Number: {
                const auto d = fieldDecimal(p.field, record);
                // A field that yields no decimal still gets a key, the encoding of NaN.
                out = encodeNumberKey(d ? d->toDouble() : std::numeric_limits<double>::quiet_NaN());
                return;
            }
            case Part::Date:
                // Dates are encoded as numbers, through their day number `jd`.
                out = encodeNumberKey(static_cast<double>(fieldDate(p.field, record).jd));
                return;
            case Part::Logical:
                out.assign(1, fieldLogical(p.field, record) ? 'T' : 'F');
                return;
            default:
                break;
        }
    }
    out.clear();
    for (const Piece& p : pieces_) {
        // Marks where this piece begins, so the conversion touches only its own bytes. The pointer
        // is taken from out.data() after the string has grown, as growing may move the buffer.
        const size_t at = out.size();
        if (p.part == Part::Dtos) {
            out.resize(at + 8);
            expr_text::formatDtos(fieldDate(p.field, record), out.data() + at);
            continue;
        }
        out.append(record + p.field.offset, static_cast<size_t>(p.field.width));
        if (p.part == Part::Upper)
            expr_text::toUpper(out.data() + at, static_cast<size_t>(p.field.width));
    }
}

std::optional<DirectCondition> DirectCondition::recognise(std::string_view forText,
                                                          const std::vector<FieldInfo>& fields) {
    DirectCondition c;
    Tokens t(forText);
    // Only one leading negation is accepted; in "!!PAID" or "!(PAID)" the next token is not a
    // name, so readOperand fails.
    if (t.kind() == Token::Not) {
        c.negated_ = true;
        t.next();
    }
    std::string function, name;
    if (!readOperand(t, function, name) || t.kind() != Token::End) return std::nullopt;
    // isField_ stays false here, which makes holds() test the deletion mark instead of a field.
    if (function == "DELETED" && name.empty()) return c;
    if (!function.empty()) return std::nullopt;
    const FieldInfo* f = plainField(fields, name);
    if (f == nullptr || f->type != 'L') return std::nullopt;
    c.field_ = *f;
    c.isField_ = true;
    return c;
}

bool DirectCondition::holds(const char* record) const noexcept {
    const bool value = isField_ ? fieldLogical(field_, record) : record[0] == '*';
    // Comparing with negated_ flips the result when it is set: for NOT DELETED() on a record whose
    // first byte is a blank, value is false, negated_ is true, and the condition holds.
    return value != negated_;
}

}  // namespace kelvora::dbf
