#pragma once
// The successor of item and transaction numbers: the rightmost character moves on and carries
// leftward while it turns to "0". Digits only: "9" carries. Alphanumeric: "9" is followed by "A"
// and "Z" carries.

#include <optional>
#include <string>
#include <string_view>

#include "transactions/tables/item_numbers.h"

namespace kelvora::transactions {

// The successor of one character: "9" becomes "0" (digits) or "A" (alphanumeric), "Z" becomes
// "0", any other character the next character code.
[[nodiscard]] char NextChar(char gchar, Numbering numbering) noexcept;

// The plain successor of a number string. nullopt when the first character carries too (the series
// is used up: "999999" with digits, "ZZZZZZ" with letters): a number never wraps to zeros.
[[nodiscard]] std::optional<std::string> Next36No(std::string_view nostr, Numbering numbering);

// A stored counter as a number of `width` characters: trailing blanks dropped, "0" filled in
// from the left (a blank counter is all zeros).
[[nodiscard]] std::string counterText(std::string_view stored, int width);

}  // namespace kelvora::transactions
