/*
 * Converts single fields between the raw bytes of a record image and typed values, with the
 * field's type letter choosing the encoding in each direction. fieldValue checks the NULL bit
 * first and then calls the reader for the type; setFieldValue checks the value's type, encodes it
 * in place and updates the NULL bit last. Numbers stored as text try a fast binary route and fall
 * back to Decimal arithmetic where rounding could differ. No state is kept between calls: the
 * caller supplies the record buffer, which must cover the field's offset plus its width.
 */
#include "field_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/dbf/byte_order.h"
#include "platform/dbf/decimal.h"

namespace kelvora::dbf {

namespace {

// Returns a view into the same bytes, so it lives only as long as they do. Text of nothing but
// spaces becomes empty.
std::string_view trimBlanks(std::string_view s) noexcept {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Indexed by the number of digits after the point, which the 15-digit limit in parsePlainNumber
// keeps inside the table.
constexpr double kExactTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The plain form a field holds ("-123.45": sign, digits, point, digits) with up to 15 digits:
// the digits as a whole number and the power of ten are both exact doubles, so one division
// rounds exactly as reading the text does. nullopt for every other form.
std::optional<double> parsePlainNumber(std::string_view text) noexcept {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    uint64_t digits = 0;
    int count = 0, places = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // Leading zeros count as digits too, so a long zero-padded number takes the slower
            // route even when its value is small.
            if (++count > 15) return std::nullopt;
            digits = digits * 10 + static_cast<unsigned>(c - '0');
            if (point) ++places;
        } else if (c == '.' && !point) {
            point = true;
            // A point with no digit before it, as in ".5", is left to from_chars in
            // parseAsciiNumber, as is "5." below.
            if (count == 0) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0 || (point && places == 0)) return std::nullopt;
    // "-123.45" arrives here as digits 12345 and places 2: 12345 / 100 gives 123.45, and the sign
    // is put back last.
    const double value = static_cast<double>(digits) / kExactTens[places];
    return negative ? -value : value;
}

double parseAsciiNumber(std::string_view text) noexcept {
    text = trimBlanks(text);
    if (text.empty()) return 0.0;
    // from_chars does not accept a leading plus sign, so it has to go first.
    if (text.front() == '+') text.remove_prefix(1);
    if (auto plain = parsePlainNumber(text)) return *plain;
    double out = 0.0;
    // Parsing stops at the first character that cannot continue the number, so "12AB" reads 12. A
    // number outside the range of a double is an error and reads 0.
    auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    if (res.ec != std::errc{}) return 0.0;  // like VAL(): no leading number reads 0
    return out;
}

bool allBytes(std::string_view s, char c) noexcept {
    for (char x : s)
        if (x != c) return false;
    return true;
}

Status typeMismatch(const FieldInfo& f) {
    return {ErrorCode::InvalidArgument,
            "Value of the wrong type for field " + f.name + " (" + std::string(1, f.type) + ")"};
}

// The value as a Decimal, nullopt when it is not one (NaN, infinite, beyond the range).
std::optional<Decimal> exactOf(const Value& v) noexcept {
    if (v.isExact()) return v.decimal();
    return Decimal::fromDouble(v.number());
}

// Text for the overflow message. NaN and infinities have no Decimal form, so they are spelled by
// to_string.
std::string numberText(const Value& v) {
    if (auto d = exactOf(v)) return d->text();
    return std::to_string(v.number());
}

Status overflow(const FieldInfo& f, const Value& v) {
    return {ErrorCode::NumericOverflow, "Numeric overflow: " + numberText(v) +
                                            " does not fit field " + f.name + " (" +
                                            std::string(1, f.type) + "(" + std::to_string(f.width) +
                                            "," + std::to_string(f.decimals) + "))"};
}

// Bit nullBit counts from the lowest bit of the first flag byte: nullBit 10 is byte 1, mask 4.
// Does nothing for a field without a NULL bit or a table without flags, so setFieldValue can call
// it for every field.
void setNullBit(const FieldInfo& nullFlags, const FieldInfo& f, char* record,
                bool isNull) noexcept {
    if (f.nullBit < 0 || nullFlags.width == 0) return;
    char& byte = record[nullFlags.offset + static_cast<uint32_t>(f.nullBit / 8)];
    const auto mask = static_cast<char>(1 << (f.nullBit % 8));
    byte = static_cast<char>(isNull ? (byte | mask) : (byte & ~mask));
}

// Fills from the right with leading zeros, so 5 in two places gives "05". The value must not be
// negative, and digits beyond count are dropped.
void putDigits(char* out, int value, int count) noexcept {
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

constexpr double kExactPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr uint64_t kIntPowers[] = {1,      10,      100,      1000,      10000,
                                   100000, 1000000, 10000000, 100000000, 1000000000};

// The usual case of the append path without the detour through text: the double scaled to
// `decimals` places in binary, where that rounds as its shortest decimal text would. It can
// differ only when a half-way point lies within a few units in the last place (or within the
// eighteenth decimal place) of the scaled value; such values, and every value out of this range,
// give nullopt and take the exact route. Writes the same bytes as Decimal::writeField would.
std::optional<bool> formatPlainNumber(double value, int width, int decimals, char* out) noexcept {
    // Nine decimals is the end of both power tables and keeps the fraction digits within an int
    // for putDigits.
    if (decimals > 9 || width > 40) return std::nullopt;
    const double mag = std::fabs(value * kExactPowers[decimals]);
    // Written as a negated comparison so that NaN also leaves here. The bound keeps the cast to
    // uint64_t in range and the fraction exact.
    if (!(mag < 0x1p50)) return std::nullopt;
    const double whole = std::floor(mag);
    const double frac = mag - whole;  // exact below 2^52
    // The margin covers the error of the scaling. 2.675 to 2 decimals scales to about 267.5, too
    // near the half-way point to trust the binary value, so Decimal decides.
    const double margin = mag * 0x1p-50 + 1e-9;
    if (std::fabs(frac - 0.5) <= margin) return std::nullopt;
    // 123.456 to 2 decimals scales to 12345.6 and rounds to 12346; divided by unit 100 that is
    // "123" and "46".
    const uint64_t rounded = static_cast<uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
    char buf[48];
    char* o = buf;
    // A negative value that rounds to zero is written without a sign: -0.004 to 2 decimals gives
    // "0.00".
    if (value < 0 && rounded != 0) *o++ = '-';
    const uint64_t unit = kIntPowers[decimals];
    o = std::to_chars(o, buf + sizeof buf, rounded / unit).ptr;
    if (decimals > 0) {
        *o++ = '.';
        putDigits(o, static_cast<int>(rounded % unit), decimals);
        o += decimals;
    }
    const auto n = static_cast<size_t>(o - buf);
    // False is a final answer, the number is too wide; nullopt would send the caller on to the
    // exact route.
    if (n > static_cast<size_t>(width)) return false;
    const size_t pad = static_cast<size_t>(width) - n;
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, buf, n);
    return true;
}

}  // namespace

// Tries three routes, from cheapest to most general. The checks come first because a negative
// decimals would index before the power tables.
bool formatNumericField(double value, int width, int decimals, char* out) noexcept {
    if (!std::isfinite(value) || width < 1 || decimals < 0) return false;
    if (auto plain = formatPlainNumber(value, width, decimals, out)) return *plain;
    if (auto d = Decimal::fromDouble(value)) return d->writeField(width, decimals, out);
    // Beyond a Decimal's range: the general routine (such a number fits no field anyway).
    try {
        // This function is noexcept, so an exception from the general routine must be caught here
        // and reported as a value that does not fit.
        auto general = formatFixedWidth(value, width, decimals);
        if (!general) return false;
        std::memcpy(out, general->data(), static_cast<size_t>(width));
        return true;
    } catch (...) {
        return false;
    }
}

// An exact value goes straight to Decimal, since passing through a double could change its digits.
bool formatNumericField(const Value& value, int width, int decimals, char* out) noexcept {
    if (value.isExact()) return value.decimal().writeField(width, decimals, out);
    return formatNumericField(value.number(), width, decimals, out);
}

double fieldNumber(const FieldInfo& f, const char* record) noexcept {
    const char* p = record + f.offset;
    switch (f.type) {
        case 'N':
        case 'F': {
            std::string_view text(p, static_cast<size_t>(f.width));
            // One asterisk anywhere marks the field. This must come before parsing, which would
            // read a field of asterisks as 0.
            if (text.find('*') != std::string_view::npos)
                return std::numeric_limits<double>::quiet_NaN();
            return parseAsciiNumber(text);
        }
        case 'I':
            // The stored word is read unsigned and then reinterpreted, so bytes FF FF FF FF give
            // -1.
            return static_cast<int32_t>(le::u32(p));
        case 'Y':
            return static_cast<double>(static_cast<int64_t>(le::u64(p))) / 10000.0;
        case 'B':
            return std::bit_cast<double>(le::u64(p));
        default:
            return 0.0;
    }
}

std::optional<Decimal> fieldDecimal(const FieldInfo& f, const char* record) noexcept {
    const char* p = record + f.offset;
    switch (f.type) {
        case 'N':
        case 'F':
            return Decimal::fromField(fieldBytes(f, record));
        case 'I':
            return Decimal(static_cast<int32_t>(le::u32(p)));
        case 'Y':  // a count of ten-thousandths
            // A Decimal unit is 10^-18, so a ten-thousandth is 10^14 units. Widening to Units
            // comes before the multiplication: a stored 100000 (10.0) becomes 10^19, which does
            // not fit in 64 bits.
            return Decimal::fromUnits(Decimal::Units{static_cast<int64_t>(le::u64(p))} *
                                      100'000'000'000'000);
        case 'B':
            return Decimal::fromDouble(std::bit_cast<double>(le::u64(p)));
        default:
            return std::nullopt;
    }
}

bool fieldIsOverflow(const FieldInfo& f, const char* record) noexcept {
    if (f.type != 'N' && f.type != 'F') return false;
    return fieldBytes(f, record).find('*') != std::string_view::npos;
}

Date fieldDate(const FieldInfo& f, const char* record) noexcept {
    // fieldDate and fieldDateTime call each other, but each only for the type the other decodes
    // itself, so the calls end after one step.
    if (f.type == 'T') return Date{fieldDateTime(f, record).jd};
    if (f.type != 'D') return Date{};
    return Date::fromDtos(fieldBytes(f, record));
}

DateTime fieldDateTime(const FieldInfo& f, const char* record) noexcept {
    const char* p = record + f.offset;
    if (f.type == 'D') return DateTime{fieldDate(f, record).jd, 0};
    // Blanks must be caught before decoding: four spaces read as a little-endian integer give day
    // number 538976288.
    if (f.type != 'T' || allBytes(fieldBytes(f, record), ' ')) return DateTime{};
    DateTime t{static_cast<int32_t>(le::u32(p)), static_cast<int32_t>(le::u32(p + 4))};
    // A day number of zero or less means empty, and the time part is dropped with it.
    if (t.jd <= 0) return DateTime{};
    return t;
}

bool fieldLogical(const FieldInfo& f, const char* record) noexcept {
    const char c = record[f.offset];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

uint32_t memoBlock(const FieldInfo& f, const char* record) noexcept {
    const char* p = record + f.offset;
    if (f.memoIsBinary) return le::u32(p);
    uint32_t v = 0;
    for (char c : trimBlanks(fieldBytes(f, record))) {
        // With v at most 429496728 the next step gives at most 4294967289, so it cannot overflow.
        // A blank inside the number also gives 0.
        if (c < '0' || c > '9' || v > 429496728u) return 0;
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    return v;
}

void setMemoBlock(const FieldInfo& f, char* record, uint32_t block) noexcept {
    char* p = record + f.offset;
    if (f.memoIsBinary) {
        le::put32(p, block);
        return;
    }
    // Block 0 leaves the field blank, which memoBlock reads back as 0. Other numbers are
    // right-aligned: 1234 in width 10 gets six leading blanks.
    std::memset(p, ' ', static_cast<size_t>(f.width));
    if (block == 0) return;
    char digits[16];
    auto res = std::to_chars(digits, digits + sizeof digits, block);
    const auto n = static_cast<size_t>(res.ptr - digits);
    std::memcpy(p + f.width - static_cast<int>(n), digits, n);
}

// Uses the same byte and bit as setNullBit; the two must stay in step.
bool fieldIsNull(const FieldInfo& nullFlags, const FieldInfo& f, const char* record) noexcept {
    if (f.nullBit < 0 || nullFlags.width == 0) return false;
    const auto byte =
        static_cast<uint8_t>(record[nullFlags.offset + static_cast<uint32_t>(f.nullBit / 8)]);
    return (byte >> (f.nullBit % 8)) & 1;
}

Value fieldValue(const TableHeader& h, const FieldInfo& f, const char* record) {
    // The NULL bit has to be tested first, because the bytes of a NULL field are blanked and would
    // otherwise decode as an ordinary empty or zero value.
    if (fieldIsNull(h.nullFlags, f, record)) return Value();
    switch (f.type) {
        case 'C':
            return Value::character(Bytes(fieldBytes(f, record)));
        case 'N':
        case 'F':
        case 'Y': {
            auto d = fieldDecimal(f, record);
            return d ? Value::fromDecimal(*d)
                     : Value::number(std::numeric_limits<double>::quiet_NaN());
        }
        case 'I':
        case 'B':
            return Value::number(fieldNumber(f, record));
        case 'D':
            return Value::date(fieldDate(f, record));
        case 'L':
            return Value::logical(fieldLogical(f, record));
        case 'T':
            return Value::dateTime(fieldDateTime(f, record));
        default:
            return Value();
    }
}

// Binary types need zeros because spaces would decode as a large number. The NULL bit is not
// touched; callers handle it.
void blankField(const TableHeader&, const FieldInfo& f, char* record) noexcept {
    char* p = record + f.offset;
    const auto w = static_cast<size_t>(f.width);
    switch (f.type) {
        case 'T':
        case 'I':
        case 'Y':
        case 'B':
            std::memset(p, 0, w);
            break;
        case 'M':
            if (f.memoIsBinary)
                std::memset(p, 0, w);
            else
                std::memset(p, ' ', w);
            break;
        default:
            std::memset(p, ' ', w);
            break;
    }
}

void blankRecord(const TableHeader& h, char* record) noexcept {
    record[0] = ' ';
    for (const auto& f : h.fields)
        blankField(h, f, record);
    // Clears all NULL bits at once, so nullable fields in a new row start blank rather than NULL.
    if (h.nullFlags.width > 0)
        std::memset(record + h.nullFlags.offset, 0, static_cast<size_t>(h.nullFlags.width));
    // Bytes past the last field (a record length longer than the fields) are left as they are.
}

// Each case either returns an error, leaving the NULL bit as it was, or breaks to the shared
// ending that clears it.
Status setFieldValue(const TableHeader& h, const FieldInfo& f, char* record, const Value& value) {
    char* p = record + f.offset;
    const auto w = static_cast<size_t>(f.width);
    if (value.isNull()) {
        if (f.nullBit < 0) return typeMismatch(f);
        blankField(h, f, record);
        setNullBit(h.nullFlags, f, record, true);
        return {};
    }
    switch (f.type) {
        case 'C': {
            if (value.type() != ValueType::Character) return typeMismatch(f);
            const Bytes& b = value.bytes();
            // Longer text is cut without an error: "abcdef" in a width of 4 is stored as "abcd".
            const size_t n = b.size() < w ? b.size() : w;
            std::memcpy(p, b.data(), n);
            std::memset(p + n, ' ', w - n);
            break;
        }
        case 'N':
        case 'F': {
            if (value.type() != ValueType::Numeric) return typeMismatch(f);
            if (!formatNumericField(value, f.width, f.decimals, p)) return overflow(f, value);
            break;
        }
        case 'I': {
            if (value.type() != ValueType::Numeric) return typeMismatch(f);
            auto d = exactOf(value);
            std::optional<int64_t> whole;
            if (d) {
                // Dividing by 1 with 0 decimals serves as the rounding step, so 2.6 is stored as
                // 3. The range is checked after rounding, on the number that will be stored.
                auto r = Decimal::divide(*d, Decimal(1), 0);
                if (r) whole = r->toInteger();
            }
            if (!whole || *whole < INT32_MIN || *whole > INT32_MAX) return overflow(f, value);
            le::put32(p, static_cast<uint32_t>(static_cast<int32_t>(*whole)));
            break;
        }
        case 'Y': {
            if (value.type() != ValueType::Numeric) return typeMismatch(f);
            auto d = exactOf(value);
            std::optional<Decimal> r;
            if (d) r = Decimal::divide(*d, Decimal(1), 4);
            if (!r) return overflow(f, value);
            // Already rounded to 4 decimals, so this division leaves no remainder: 1.23456 becomes
            // 1.2346 and is stored as 12346. The range check must precede the cast to 64 bits.
            const Decimal::Units scaled = r->units() / 100'000'000'000'000;  // ten-thousandths
            if (scaled > INT64_MAX || scaled < INT64_MIN) return overflow(f, value);
            le::put64(p, static_cast<uint64_t>(static_cast<int64_t>(scaled)));
            break;
        }
        case 'B': {
            if (value.type() != ValueType::Numeric) return typeMismatch(f);
            // Stores the bits of the double unchanged, with no rounding or range check, so NaN is
            // kept as well.
            le::put64(p, std::bit_cast<uint64_t>(value.number()));
            break;
        }
        case 'D': {
            Date d;
            if (value.type() == ValueType::Date)
                d = value.date();
            else if (value.type() == ValueType::DateTime)
                d = Date{value.dateTime().jd};
            else
                return typeMismatch(f);
            // An empty date is eight blanks; any other is year, month and day as digits, 5 March
            // 2024 being "20240305".
            if (d.empty()) {
                std::memset(p, ' ', 8);
            } else {
                int y = 0, m = 0, day = 0;
                d.toYmd(y, m, day);
                putDigits(p, y, 4);
                putDigits(p + 4, m, 2);
                putDigits(p + 6, day, 2);
            }
            break;
        }
        case 'T': {
            DateTime t;
            if (value.type() == ValueType::DateTime)
                t = value.dateTime();
            else if (value.type() == ValueType::Date)
                t = DateTime{value.date().jd, 0};
            else
                return typeMismatch(f);
            // An empty DateTime is stored as all zeros, the same bytes blankField writes.
            if (t.jd == 0) t.msec = 0;
            le::put32(p, static_cast<uint32_t>(t.jd));
            le::put32(p + 4, static_cast<uint32_t>(t.msec));
            break;
        }
        case 'L':
            if (value.type() != ValueType::Logical) return typeMismatch(f);
            *p = value.logical() ? 'T' : 'F';
            break;
        default:
            return typeMismatch(f);
    }
    // Without this, a field that was NULL before would go on reading as Null despite its new
    // bytes.
    setNullBit(h.nullFlags, f, record, false);
    return {};
}

}  // namespace kelvora::dbf
