#pragma once
// Bit tests. A number used as a bit set: bit n is binary digit n, bit 0 the lowest (the closed
// weekdays). A character field used as a bit string: bit n lives in character n / 8 (0-based), at
// bit n % 8 of that character's code, bit 0 the lowest (PARAMS.flags, FEES.flags).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/ui.h"

namespace kelvora::core {

[[nodiscard]] bool Bit(int n, int64_t number);
[[nodiscard]] int64_t SetBit(int n, int64_t number, bool on);

// False for a bit beyond the string (or any bit of an empty string).
[[nodiscard]] bool CBit(int n, std::string_view bits);
// The string with bit n set or cleared. An empty string or a bit beyond it: the message
// "SetCBit error. Str len = 0 or BitNo is beyond string." and the string unchanged.
[[nodiscard]] std::string SetCBit(ui::Ui& ui, int n, std::string_view bits, bool on);

}  // namespace kelvora::core
