#pragma once
// Values the table engine reads from fields and the expression evaluator computes.
//
// Character data is bytes: `Bytes` is a std::string used purely as a byte container. Every byte value
// (0x00 and 0x80-0xFF included) is data; nothing here decodes, terminates at NUL or converts code
// pages. Text for people is made from bytes once, at the user-interface boundary.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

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

class Value {
public:
    Value() = default;
    static Value character(Bytes bytes) { return Value(Storage(std::in_place_index<1>, std::move(bytes))); }
    static Value number(double n) { return Value(Storage(std::in_place_index<2>, n)); }
    static Value date(Date d) { return Value(Storage(std::in_place_index<3>, d)); }
    static Value logical(bool b) { return Value(Storage(std::in_place_index<4>, b)); }
    static Value dateTime(DateTime t) { return Value(Storage(std::in_place_index<5>, t)); }

    [[nodiscard]] ValueType type() const noexcept { return static_cast<ValueType>(v_.index()); }
    [[nodiscard]] bool isNull() const noexcept { return v_.index() == 0; }

    // Accessors assume the type; check type() first.
    [[nodiscard]] const Bytes& bytes() const { return std::get<1>(v_); }
    [[nodiscard]] Bytes& bytes() { return std::get<1>(v_); }
    [[nodiscard]] double number() const { return std::get<2>(v_); }
    [[nodiscard]] Date date() const { return std::get<3>(v_); }
    [[nodiscard]] bool logical() const { return std::get<4>(v_); }
    [[nodiscard]] DateTime dateTime() const { return std::get<5>(v_); }

    friend bool operator==(const Value&, const Value&) = default;

private:
    using Storage = std::variant<std::monostate, Bytes, double, Date, bool, DateTime>;
    explicit Value(Storage s) : v_(std::move(s)) {}
    Storage v_;
};

}  // namespace kelvora::dbf
