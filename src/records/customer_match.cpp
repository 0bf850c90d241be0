#include "records/customer_match.h"

#include <cctype>

namespace kelvora::records {

namespace {

char soundexDigit(char upper) {
    switch (upper) {
        case 'B':
        case 'F':
        case 'P':
        case 'V':
            return '1';
        case 'C':
        case 'G':
        case 'J':
        case 'K':
        case 'Q':
        case 'S':
        case 'X':
        case 'Z':
            return '2';
        case 'D':
        case 'T':
            return '3';
        case 'L':
            return '4';
        case 'M':
        case 'N':
            return '5';
        case 'R':
            return '6';
        case 'H':
        case 'W':
            return 'h';  // no code, and they do not part equal codes
        default:
            return '0';  // vowels (and Y): no code, they part equal codes
    }
}

std::string textOfField(const dbf::WorkArea& area, std::string_view name) {
    auto value = area.field(name);
    return value ? trimmedText(&*value) : std::string();
}

bool emptyDate(const dbf::Value* value) {
    return value == nullptr || value->type() != dbf::ValueType::Date || value->date().empty();
}

bool sameDate(const dbf::Value* a, const dbf::Value* b) {
    if (emptyDate(a) || emptyDate(b)) return emptyDate(a) && emptyDate(b);
    return a->date() == b->date();
}

}  // namespace

std::string trimmedText(const dbf::Value* value) {
    if (value == nullptr || value->type() != dbf::ValueType::Character) return {};
    const std::string& s = value->bytes();
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string soundex(std::string_view text) {
    std::string code;
    char previous = 0;
    for (char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c)) == 0) continue;
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const char digit = soundexDigit(upper);
        if (code.empty()) {
            code.push_back(upper);
            previous = digit;
            continue;
        }
        if (digit == 'h') continue;
        if (digit != '0' && digit != previous) code.push_back(digit);
        previous = digit;
        if (code.size() == 4) break;
    }
    if (!code.empty()) code.resize(4, '0');
    return code;
}

std::string digitsOf(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c);
    return digits;
}

bool mayBeSamePerson(const dbf::Record& entry, const dbf::WorkArea& vendors) {
    const std::string rowId = textOfField(vendors, "ID1");
    if (!rowId.empty() && digitsOf(rowId) == digitsOf(trimmedText(entry.find("id1")))) return true;
    if (soundex(textOfField(vendors, "FNAME")) == soundex(trimmedText(entry.find("fname"))) &&
        soundex(textOfField(vendors, "ADDRESS1")) == soundex(trimmedText(entry.find("address1"))))
        return true;
    if (digitsOf(textOfField(vendors, "PHONE_NO1")) ==
        digitsOf(trimmedText(entry.find("phone_no1"))))
        return true;
    auto dob = vendors.field("DOB");
    return sameDate(dob ? &*dob : nullptr, entry.find("dob"));
}

}  // namespace kelvora::records
