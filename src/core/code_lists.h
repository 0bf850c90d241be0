#pragma once
// The customer description code lists (hair and eye colours) and the hexadecimal forms of bytes
// used to show category codes.

#include <string>
#include <string_view>

namespace kelvora::core {

// The hair colour of a code (0 Bald ... 9 Red); any other code is "Other".
[[nodiscard]] std::string Hcode(int code);
// The eye colour of a code (0 Hazel ... 9 Pink); any other code is "Other".
[[nodiscard]] std::string Ecode(int code);

// A byte value 0 to 255 as two upper-case hexadecimal digits, high digit first.
[[nodiscard]] std::string hex256(int value);
// Two hexadecimal digits per byte, cut or filled on the right with "0" to 2 * n digits (n < 0: the
// length of bytes). Empty for an empty or all-blank text.
[[nodiscard]] std::string string2hex(std::string_view bytes, int n = -1);

}  // namespace kelvora::core
