/*
 * Turns colour codes into names and bytes into hexadecimal text by table lookup.
 */
#include "code_lists.h"

#include <array>

namespace kelvora::core {

namespace {

// The code is the index, so the repeated "Other" entries must stay to keep Red at 9.
constexpr std::array<const char*, 10> kHair = {"Bald", "Brown", "Black", "Blonde", "White",
                                               "Gray", "Sandy", "Other", "Other",  "Red"};
constexpr std::array<const char*, 10> kEyes = {"Hazel", "Brown", "Black", "Maroon", "Other",
                                               "Gray",  "Other", "Green", "Blue",   "Pink"};

std::string listed(const std::array<const char*, 10>& list, int code) {
    if (code < 0 || code > 9) return "Other";
    return list[static_cast<size_t>(code)];
}

}  // namespace

std::string Hcode(int code) {
    return listed(kHair, code);
}
std::string Ecode(int code) {
    return listed(kEyes, code);
}

std::string hex256(int value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Only the low eight bits count: 300 is 0x12C and gives "2C".
    const int byte = value & 0xFF;
    return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

std::string string2hex(std::string_view bytes, int n) {
    // Blank text gives an empty result even when n asks for a width, so it is not filled with
    // zeros.
    if (bytes.find_first_not_of(' ') == std::string_view::npos) return {};
    std::string hex;
    for (const char c : bytes)
        hex += hex256(static_cast<unsigned char>(c));
    // "AB" is "4142"; n = 1 cuts it to "41" and n = 3 fills it to "414200".
    const size_t digits = n < 0 ? hex.size() : static_cast<size_t>(n) * 2;
    hex.resize(digits, '0');
    return hex;
}

}  // namespace kelvora::core
