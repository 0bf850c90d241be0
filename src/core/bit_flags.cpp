/*
 * Tests and changes single bits in integers and character strings. The setters work on a copy, so
 * the caller has to store the result.
 */
#include "bit_flags.h"

namespace kelvora::core {

bool Bit(int n, int64_t number) {
    // Bit 63 is the sign of an int64_t, so 62 is the highest bit accepted; a number outside the
    // range reads as clear.
    if (n < 0 || n > 62) return false;
    return ((number >> n) & 1) != 0;
}

int64_t SetBit(int n, int64_t number, bool on) {
    if (n < 0 || n > 62) return number;
    const int64_t mask = int64_t{1} << n;
    return on ? (number | mask) : (number & ~mask);
}

bool CBit(int n, std::string_view bits) {
    if (n < 0 || static_cast<size_t>(n / 8) >= bits.size()) return false;
    const auto code = static_cast<unsigned char>(bits[static_cast<size_t>(n / 8)]);
    return ((code >> (n % 8)) & 1) != 0;
}

std::string SetCBit(ui::Ui& ui, int n, std::string_view bits, bool on) {
    std::string result(bits);
    if (n < 0 || static_cast<size_t>(n / 8) >= result.size()) {
        ui.box(QStringLiteral("SetCBit error. Str len = 0 or BitNo is beyond string."),
               QStringLiteral("Notice"), ui::box::kOk);
        return result;
    }
    auto& c = result[static_cast<size_t>(n / 8)];
    // For n = 12 the character is 12 / 8 = 1 and the mask 1 << 4 = 16.
    const auto mask = static_cast<unsigned char>(1u << (n % 8));
    const auto code = static_cast<unsigned char>(c);
    c = static_cast<char>(on ? (code | mask) : (code & ~mask));
    return result;
}

}  // namespace kelvora::core
