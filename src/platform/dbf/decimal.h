#pragma once
// Exact decimal numbers for amounts and rates, and the one rounding rule of the system.
//
// A Decimal is a whole count of 10^-18: every N or F field (at most 20 characters) reads into one
// exactly, and + - x of money never lose a cent. Rounding is half away from zero on the decimal
// value (0.145 -> 0.15, -0.145 -> -0.15); a result that rounds to zero carries no minus sign. A
// result beyond the range (about 1.7e20) is refused with DecimalError, never wrapped.
//
// N fields, STR(), ROUND() and every printed amount go through here so they can never disagree.

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvora::dbf {

// A decimal result beyond the range, or a division by zero.
class DecimalError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Decimal {
  public:
    __extension__ typedef __int128 Units;
    // Every value is a whole number of 10^-kPlaces.
    static constexpr int kPlaces = 18;

    constexpr Decimal() noexcept = default;
    constexpr explicit Decimal(int64_t whole) noexcept : units_(Units{whole} * kScale) {}

    // The stored text of an N or F field: blanks read 0; a leading number is read as VAL() reads it
    // (trailing text ignored, no number at all reads 0). Asterisks (another tool's mark for a value
    // that did not fit) or a number beyond the range give nullopt.
    [[nodiscard]] static std::optional<Decimal> fromField(std::string_view stored) noexcept;
    // Typed text such as "12.50", "-0.145", "+3" (blanks around allowed). Anything else, or a
    // number beyond the range, gives nullopt. Places past the eighteenth are rounded.
    [[nodiscard]] static std::optional<Decimal> parse(std::string_view typed) noexcept;
    // A binary double through its shortest round-trip text (0.1 is 0.1). Not finite or beyond the
    // range: nullopt. Only for numbers that arrive as doubles (B fields, computed non-money
    // figures).
    [[nodiscard]] static std::optional<Decimal> fromDouble(double value) noexcept;
    [[nodiscard]] static constexpr Decimal fromUnits(Units units) noexcept {
        Decimal d;
        d.units_ = units;
        return d;
    }
    [[nodiscard]] constexpr Units units() const noexcept { return units_; }

    // Exact; DecimalError beyond the range.
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    // Exact to eighteen places (a product past them is rounded there); DecimalError beyond the
    // range.
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
    Decimal& operator*=(const Decimal& b) { return *this = *this * b; }
    [[nodiscard]] constexpr Decimal operator-() const noexcept { return fromUnits(-units_); }

    // The same operations, nullopt where the operators raise.
    [[nodiscard]] static std::optional<Decimal> add(const Decimal& a, const Decimal& b) noexcept;
    [[nodiscard]] static std::optional<Decimal> subtract(const Decimal& a,
                                                         const Decimal& b) noexcept;
    [[nodiscard]] static std::optional<Decimal> multiply(const Decimal& a,
                                                         const Decimal& b) noexcept;
    // a / b rounded to `places` (0..18); nullopt for a zero divisor or beyond the range.
    [[nodiscard]] static std::optional<Decimal> divide(const Decimal& a, const Decimal& b,
                                                       int places) noexcept;

    // This divided by `divisor`, rounded to `places`; DecimalError for a zero divisor.
    [[nodiscard]] Decimal dividedBy(const Decimal& divisor, int places) const;
    // `rate` percent of this (this x rate / 100), rounded to `places`.
    [[nodiscard]] Decimal percent(const Decimal& rate, int places) const;
    // Rounded half away from zero to `places` (negative: to tens, hundreds...).
    [[nodiscard]] Decimal rounded(int places) const;
    // Cut toward zero to `places` (INT() is truncated(0)).
    [[nodiscard]] Decimal truncated(int places) const noexcept;

    [[nodiscard]] constexpr int sign() const noexcept {
        return units_ < 0 ? -1 : units_ > 0 ? 1 : 0;
    }
    [[nodiscard]] constexpr bool isZero() const noexcept { return units_ == 0; }
    [[nodiscard]] constexpr Decimal abs() const noexcept { return units_ < 0 ? -*this : *this; }
    // The nearest double (for drawing and for functions that are not exact anyway).
    [[nodiscard]] double toDouble() const noexcept;
    // The value as an integer when it is a whole number within 64 bits, else nullopt.
    [[nodiscard]] std::optional<int64_t> toInteger() const noexcept;

    // Rounded to `places` as plain text: "-0.13", "9.00", "12"; no padding, no minus for zero.
    [[nodiscard]] std::string text(int places) const;
    // Every significant place: "0.615", "12", "-3.5".
    [[nodiscard]] std::string text() const;
    // Rounded to `places` and right-aligned in `width`, as an N(width, places) field stores it and
    // STR() gives it; nullopt when it does not fit.
    [[nodiscard]] std::optional<std::string> fieldText(int width, int places) const;
    // fieldText written into out[0..width) without allocating; false when it does not fit.
    [[nodiscard]] bool writeField(int width, int places, char* out) const noexcept;

    friend constexpr auto operator<=>(const Decimal&, const Decimal&) = default;
    friend constexpr bool operator==(const Decimal&, const Decimal&) = default;

  private:
    static constexpr Units kScale = 1'000'000'000'000'000'000;  // 10^kPlaces
    Units units_ = 0;
};

// STR(value, width, places) into out, the one routine for a number printed in a width (STR() and
// the layout renderer): right-aligned, rounded half away from zero; places dropped when they do not
// fit; `width` asterisks when the integer part does not fit. A width below 1 gives the empty text.
void formatStr(const Decimal& value, int width, int places, std::string& out);

// Double forms for numbers that are doubles (B fields, computed figures); they convert through
// Decimal::fromDouble and use its rounding. Doubles beyond a Decimal's range print their digits.
//
// The number rounded to `decimals` places as plain text; not finite: nullopt.
[[nodiscard]] std::optional<std::string> formatDecimal(double value, int decimals);
// Right-aligned in `width` with `decimals` places; nullopt when it does not fit.
[[nodiscard]] std::optional<std::string> formatFixedWidth(double value, int width, int decimals);
// The number rounded half away from zero to `decimals` places on its decimal value.
[[nodiscard]] double roundDecimal(double value, int decimals);

}  // namespace kelvora::dbf
