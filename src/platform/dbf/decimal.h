#pragma once
// Fixed-point text for numbers, rounded the way people and xBase files expect.
//
// Rounding is half away from zero on the number's DECIMAL value: the shortest decimal text that reads
// back as the same double (so 2.675 is "2.675", not 2.67499999...), rounded at the wanted digit.
// N fields, STR() and every printed amount go through here so they can never disagree.

#include <optional>
#include <string>

namespace kelvora::dbf {

// The number rounded to `decimals` places as plain text ("-0.13", "9.00", "12"); no padding.
// A result that rounds to zero carries no minus sign. Not finite: nullopt.
[[nodiscard]] std::optional<std::string> formatDecimal(double value, int decimals);

// Right-aligned in `width` characters with `decimals` places, as stored in an N field or given by
// STR(). nullopt when the rounded number does not fit the width.
[[nodiscard]] std::optional<std::string> formatFixedWidth(double value, int width, int decimals);

// The number rounded half away from zero to `decimals` places on its decimal value.
[[nodiscard]] double roundDecimal(double value, int decimals);

}  // namespace kelvora::dbf
