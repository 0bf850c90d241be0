#pragma once
// The small value makers and readers the tests of every layer write rows with: a character
// field, a number, an exact amount, a date, and a character field read back without its padding.
// A test pulls the ones it uses into its own namespace with `using`.

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/dbf/decimal.h"
#include "platform/dbf/value.h"

namespace kelvora::testing {

inline dbf::Value text(std::string s) {
    return dbf::Value::character(std::move(s));
}

inline dbf::Value num(double n) {
    return dbf::Value::number(n);
}

// An exact amount typed as the shop types it ("12.50"); a typo in a test stops the test.
inline dbf::Decimal decimal(std::string_view typed) {
    auto parsed = dbf::Decimal::parse(typed);
    if (!parsed) throw std::invalid_argument("not an amount: " + std::string(typed));
    return *parsed;
}

inline dbf::Value money(std::string_view typed) {
    return dbf::Value::fromDecimal(decimal(typed));
}

inline dbf::Value date(int year, int month, int day) {
    return dbf::Value::date(dbf::Date::fromYmd(year, month, day));
}

// A character field's text without the trailing blanks the table pads it with.
inline std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

inline std::string trimmed(const dbf::Value& v) {
    return trimmed(v.bytes());
}

}  // namespace kelvora::testing
