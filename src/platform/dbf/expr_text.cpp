/*
 * Holds the text rules of expressions: comparing and searching, changing case, trimming, and
 * turning numbers and dates into text and back. The functions keep no state between calls. Case
 * changes go byte by byte through two tables built at compile time, so they leave the length as it
 * was. What depends on the session, such as date order and century, comes in as EvalSettings.
 */
#include "platform/dbf/expr_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/dbf/decimal.h"

namespace kelvora::dbf::expr_text {

namespace {

using CaseTable = std::array<unsigned char, 256>;

// Windows-1252 pairs beyond ASCII: À-Þ / à-þ (without × and ÷), Š š, Œ œ, Ž ž, Ÿ ÿ.
constexpr CaseTable makeUpperTable() {
    // Starts as the identity, so a byte without a partner maps to itself. From 0xE0 to 0xFE the
    // partner lies 0x20 lower, as 0xE9 and 0xC9 do; the four pairs set singly do not keep that
    // distance.
    CaseTable t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = static_cast<unsigned char>(c - 0x20);
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) t[c] = static_cast<unsigned char>(c - 0x20);
    t[0x9A] = 0x8A;
    t[0x9C] = 0x8C;
    t[0x9E] = 0x8E;
    t[0xFF] = 0x9F;
    return t;
}

// Mirrors makeUpperTable, so a pair changed in one must be changed in the other.
constexpr CaseTable makeLowerTable() {
    CaseTable t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i);
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = static_cast<unsigned char>(c + 0x20);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) t[c] = static_cast<unsigned char>(c + 0x20);
    t[0x8A] = 0x9A;
    t[0x8C] = 0x9C;
    t[0x8E] = 0x9E;
    t[0x9F] = 0xFF;
    return t;
}

constexpr CaseTable kUpper = makeUpperTable();
constexpr CaseTable kLower = makeLowerTable();

// memcmp orders bytes as unsigned, so accented letters come after ASCII. The zero test is first
// because an empty view may hold a null pointer, which memcmp must not get.
int compareBytes(std::string_view a, std::string_view b, size_t n) noexcept {
    if (n == 0) return 0;
    int c = std::memcmp(a.data(), b.data(), n);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// How `rest` compares with as many blanks: the first non-blank byte decides.
int compareWithBlanks(std::string_view rest) noexcept {
    for (char ch : rest) {
        auto b = static_cast<unsigned char>(ch);
        if (b != 0x20) return b > 0x20 ? 1 : -1;
    }
    return 0;
}

// Without a century base, 30 to 99 fall in the 1900s and 0 to 29 in the 2000s. With base 19 and
// rollover 50, 75 gives 1975 and 20 gives 2020.
int twoDigitYear(int year, const EvalSettings& s) noexcept {
    if (s.centuryBase <= 0) return year >= 30 ? 1900 + year : 2000 + year;
    return year >= s.rollover ? s.centuryBase * 100 + year : (s.centuryBase + 1) * 100 + year;
}

}  // namespace

// A longer right text is set against blanks in both modes, so "ab" equals "ab  " but is less than
// "abc". A longer left text gets the same treatment only when exact; otherwise "abc" equals "ab",
// and an empty right side equals everything.
int compare(std::string_view left, std::string_view right, bool exact) noexcept {
    const size_t common = std::min(left.size(), right.size());
    if (int c = compareBytes(left, right, common); c != 0) return c;
    if (right.size() > left.size()) return -compareWithBlanks(right.substr(common));
    if (exact && left.size() > right.size()) return compareWithBlanks(left.substr(common));
    return 0;  // not exact: the left text counts only as far as the right reaches
}

bool contains(std::string_view needle, std::string_view haystack) noexcept {
    // find reports an empty needle at position 0, so without the first test it would be found in
    // every text.
    return !needle.empty() && haystack.find(needle) != std::string_view::npos;
}

// An empty text counts as blank. Tabs and line ends do too, unlike in the trim functions, which
// take off spaces only.
bool isBlank(std::string_view text) noexcept {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

void toUpper(std::string& bytes) noexcept {
    toUpper(bytes.data(), bytes.size());
}

void toUpper(char* bytes, size_t count) noexcept {
    // Eight ASCII bytes at a time (keys are mostly ASCII and blanks): the bytes from 'a' to 'z'
    // lose their 0x20 bit. A word with any other byte takes the table.
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x80 * kOnes;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes + i, 8);
        // A byte of 0x80 or more could carry into its neighbour in the sums below.
        if ((w & kHigh) != 0) {
            for (size_t j = i; j < i + 8; ++j)
                bytes[j] = static_cast<char>(kUpper[static_cast<unsigned char>(bytes[j])]);
            continue;
        }
        // 'a' is 0x61, and adding 0x1F gives 0x80, so the high bit marks it. In the next line 'z'
        // plus 5 is 0x7F and stays unmarked, while the byte after it reaches 0x80. No sum exceeds
        // 0x9E, so nothing carries.
        const uint64_t atLeastA = w + (0x80 - 'a') * kOnes;    // high bit: byte >= 'a'
        const uint64_t aboveZ = w + (0x80 - 'z' - 1) * kOnes;  // high bit: byte > 'z'
        const uint64_t lower = atLeastA & ~aboveZ & kHigh;
        // The mark 0x80 moved down two places is 0x20, the bit that separates the two cases.
        w ^= lower >> 2;
        std::memcpy(bytes + i, &w, 8);
    }
    for (; i < count; ++i)
        bytes[i] = static_cast<char>(kUpper[static_cast<unsigned char>(bytes[i])]);
}

void toLower(std::string& bytes) noexcept {
    for (char& c : bytes)
        c = static_cast<char>(kLower[static_cast<unsigned char>(c)]);
}

std::string_view trimRight(std::string_view text) noexcept {
    size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return text.substr(0, n);
}

std::string_view trimLeft(std::string_view text) noexcept {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    return text.substr(i);
}

void formatStr(const Value& value, int width, int decimals, std::string& out) {
    // A double that fits is turned into a Decimal, so that both kinds of number are laid out by
    // the same code.
    std::optional<Decimal> exact = value.isExact() ? std::optional<Decimal>(value.decimal())
                                                   : Decimal::fromDouble(value.number());
    if (exact) return dbf::formatStr(*exact, width, decimals, out);
    // Not finite, or a double beyond a Decimal's range (no fraction digits left to round).
    out.clear();
    // Must come before the fill at the end, where a negative width would turn into a huge count.
    if (width < 1) return;
    if (auto text = formatFixedWidth(value.number(), width, 0)) {
        out.assign(*text);
        return;
    }
    out.assign(static_cast<size_t>(width), '*');
}

// Reads the number after leading blanks and tabs and stops at the first character that cannot
// belong to it: "12abc" gives 12 and "1e5" gives 1. Text without a digit gives an exact zero.
Value parseVal(std::string_view text) noexcept {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::array<char, 64> buf{};
    size_t n = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        // A plus sign is skipped but not copied, as from_chars does not accept one.
        if (text[i] == '-') buf[n++] = '-';
        ++i;
    }
    buf[n++] = '0';  // so ".5" and "-.5" read
    bool point = false;
    bool digits = false;
    for (; i < text.size() && n < buf.size() - 1; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            buf[n++] = c;
            digits = true;
        } else if (c == '.' && !point) {
            buf[n++] = c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return Value::fromDecimal(Decimal());
    if (auto exact = Decimal::parse(std::string_view(buf.data(), n)))
        return Value::fromDecimal(*exact);
    double value = 0.0;
    std::from_chars(buf.data(), buf.data() + n, value);
    return Value::number(value);
}

// Writes exactly 8 bytes and no terminator, so out must have room for them.
void formatDtos(Date date, char* out) noexcept {
    if (date.empty()) {
        std::memset(out, ' ', 8);
        return;
    }
    int y = 0, m = 0, day = 0;
    date.toYmd(y, m, day);
    const int parts[] = {y / 1000, y / 100 % 10, y / 10 % 10, y % 10,
                         m / 10,   m % 10,       day / 10,    day % 10};
    for (size_t i = 0; i < 8; ++i)
        out[i] = static_cast<char>('0' + parts[i]);
}

void formatDate(Date date, const EvalSettings& s, std::string& out) {
    int y = 0, m = 0, d = 0;
    date.toYmd(y, m, d);
    const int yearDigits = s.century ? 4 : 2;
    char year[8], month[4], day[4];
    if (date.empty()) {
        // An empty date keeps its shape: blanks as wide as the digits would be, with the
        // separators still between them.
        std::snprintf(year, sizeof year, "%*s", yearDigits, "");
        std::snprintf(month, sizeof month, "  ");
        std::snprintf(day, sizeof day, "  ");
    } else {
        std::snprintf(year, sizeof year, "%0*d", yearDigits, s.century ? y : y % 100);
        std::snprintf(month, sizeof month, "%02d", m);
        std::snprintf(day, sizeof day, "%02d", d);
    }
    const char* parts[3] = {month, day, year};
    switch (s.dateOrder) {
        case DateOrder::MDY:
            parts[0] = month, parts[1] = day, parts[2] = year;
            break;
        case DateOrder::DMY:
            parts[0] = day, parts[1] = month, parts[2] = year;
            break;
        case DateOrder::YMD:
            parts[0] = year, parts[1] = month, parts[2] = day;
            break;
    }
    out.clear();
    out.append(parts[0]).push_back(s.dateSeparator);
    out.append(parts[1]).push_back(s.dateSeparator);
    out.append(parts[2]);
}

Date parseDate(std::string_view text, const EvalSettings& s) noexcept {
    text = trimLeft(trimRight(text));
    DateOrder order = s.dateOrder;
    if (!text.empty() && text.front() == '^') {  // the strict {^yyyy-mm-dd} form
        order = DateOrder::YMD;
        text.remove_prefix(1);
    }
    int numbers[3] = {0, 0, 0};
    int lengths[3] = {0, 0, 0};
    int count = 0;
    size_t i = 0;
    while (count < 3) {
        while (i < text.size() && (text[i] < '0' || text[i] > '9'))
            ++i;
        if (i >= text.size()) break;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Digits from the sixth on are counted but not added, so the number stays below
            // 100,000 and cannot overflow.
            if (lengths[count] < 5) numbers[count] = numbers[count] * 10 + (text[i] - '0');
            ++lengths[count];
            ++i;
        }
        ++count;
    }
    // Three groups of digits are needed, so "20240307" without separators gives an empty date.
    // Whatever follows the third group is not read.
    if (count < 3) return Date{};
    int y = 0, m = 0, d = 0, yearIndex = 0;
    switch (order) {
        case DateOrder::MDY:
            m = numbers[0], d = numbers[1], y = numbers[2], yearIndex = 2;
            break;
        case DateOrder::DMY:
            d = numbers[0], m = numbers[1], y = numbers[2], yearIndex = 2;
            break;
        case DateOrder::YMD:
            y = numbers[0], m = numbers[1], d = numbers[2], yearIndex = 0;
            break;
    }
    // The number of digits decides, not the value: "24" is expanded, while "0024" stays the year
    // 24.
    if (lengths[yearIndex] <= 2) y = twoDigitYear(y, s);
    return Date::fromYmd(y, m, d);
}

}  // namespace kelvora::dbf::expr_text
