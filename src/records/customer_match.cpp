#include "records/customer_match.h"

#include <cctype>

#include "core/record_fields.h"
#include "core/record_variable_names.h"

namespace kelvora::records {

namespace {

using core::textOrEmpty;
using core::valueText;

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

bool emptyDate(const dbf::Value* value) {
    return value == nullptr || value->type() != dbf::ValueType::Date || value->date().empty();
}

bool sameDate(const dbf::Value* a, const dbf::Value* b) {
    if (emptyDate(a) || emptyDate(b)) return emptyDate(a) && emptyDate(b);
    return a->date() == b->date();
}

}  // namespace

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
    const std::string rowId = textOrEmpty(vendors, "ID1");
    if (!rowId.empty() && digitsOf(rowId) == digitsOf(valueText(entry.find(core::var::kId1))))
        return true;
    if (soundex(textOrEmpty(vendors, "FNAME")) ==
            soundex(valueText(entry.find(core::var::kFname))) &&
        soundex(textOrEmpty(vendors, "ADDRESS1")) ==
            soundex(valueText(entry.find(core::var::kAddress1))))
        return true;
    if (digitsOf(textOrEmpty(vendors, "PHONE_NO1")) ==
        digitsOf(valueText(entry.find(core::var::kPhoneNo1))))
        return true;
    auto dob = vendors.field("DOB");
    return sameDate(dob ? &*dob : nullptr, entry.find(core::var::kDob));
}

}  // namespace kelvora::records
