#pragma once
// Values the table engine reads from fields and the expression evaluator computes.
//
// Character data is bytes: `Bytes` is a std::string used purely as a byte container. Every byte
// value (0x00 and 0x80-0xFF included) is data; nothing here decodes, terminates at NUL or converts
// code pages. Text for people is made from bytes once, at the user-interface boundary.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/dbf/decimal.h"

namespace kelvora::dbf {

using Bytes = std::string;

// A calendar date as its Julian day number; 0 is the empty date, which sorts before every date.
struct Date {
    int32_t jd = 0;

    [[nodiscard]] bool empty() const noexcept { return jd == 0; }
    // Proleptic Gregorian calendar; an invalid y/m/d gives the empty date.
    [[nodiscard]] static Date fromYmd(int year, int month, int day) noexcept;
    // Parses "YYYYMMDD"; eight blanks or anything invalid gives the empty date.
    [[nodiscard]] static Date fromDtos(std::string_view text) noexcept;
    void toYmd(int& year, int& month, int& day) const noexcept;
    // "YYYYMMDD", or eight blanks for the empty date.
    [[nodiscard]] std::string dtos() const;

    friend auto operator<=>(const Date&, const Date&) = default;
};

// A date and time of day: Julian day number plus milliseconds since midnight. jd 0 is empty.
struct DateTime {
    int32_t jd = 0;
    int32_t msec = 0;

    [[nodiscard]] bool empty() const noexcept { return jd == 0; }
    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

enum class ValueType : uint8_t { Null, Character, Numeric, Date, Logical, DateTime };

// A Numeric value is either exact (a Decimal: N and F fields, numeric literals, exact arithmetic)
// or a binary double (B fields, functions that are not exact such as SQRT()).
class Value {
  public:
    Value() = default;
    static Value character(Bytes bytes) {
        return Value(Storage(std::in_place_index<1>, std::move(bytes)));
    }
    static Value number(double n) { return Value(Storage(std::in_place_index<2>, n)); }
    static Value date(Date d) { return Value(Storage(std::in_place_index<3>, d)); }
    static Value logical(bool b) { return Value(Storage(std::in_place_index<4>, b)); }
    static Value dateTime(DateTime t) { return Value(Storage(std::in_place_index<5>, t)); }
    static Value fromDecimal(Decimal d) { return Value(Storage(std::in_place_index<6>, d)); }

    [[nodiscard]] ValueType type() const noexcept {
        const size_t i = v_.index();
        return i == 6 ? ValueType::Numeric : static_cast<ValueType>(i);
    }
    // A Numeric value that carries an exact decimal.
    [[nodiscard]] bool isExact() const noexcept { return v_.index() == 6; }
    [[nodiscard]] bool isNull() const noexcept { return v_.index() == 0; }

    // Accessors assume the type; check type() first.
    [[nodiscard]] const Bytes& bytes() const { return std::get<1>(v_); }
    [[nodiscard]] Bytes& bytes() { return std::get<1>(v_); }
    // Either kind of Numeric as a double.
    [[nodiscard]] double number() const {
        return v_.index() == 6 ? std::get<6>(v_).toDouble() : std::get<2>(v_);
    }
    // Either kind of Numeric as a Decimal (a double through its shortest text). DecimalError for
    // a double that is not finite (an N field's overflow marker) or beyond a Decimal's range.
    [[nodiscard]] Decimal decimal() const;
    [[nodiscard]] Date date() const { return std::get<3>(v_); }
    [[nodiscard]] bool logical() const { return std::get<4>(v_); }
    [[nodiscard]] DateTime dateTime() const { return std::get<5>(v_); }

    // Numeric values of either kind compare by their number.
    friend bool operator==(const Value& a, const Value& b);

  private:
    using Storage = std::variant<std::monostate, Bytes, double, Date, bool, DateTime, Decimal>;
    explicit Value(Storage s) : v_(std::move(s)) {}
    Storage v_;
};

}  // namespace kelvora::dbf
