#pragma once
// Index key bytes for values, in the compound index's MACHINE collation (plain byte order):
// character keys blank-padded to the key length; numbers as 8-byte big-endian doubles with the sign
// bit flipped (every bit inverted for negatives) so byte order is numeric order; dates as their
// Julian day number encoded like a number (the empty date is 0 and sorts first); logicals as 'T' /
// 'F'.

#include <optional>
#include <string_view>

#include "platform/dbf/status.h"
#include "platform/dbf/value.h"

namespace kelvora::dbf {

[[nodiscard]] Bytes encodeNumberKey(double number);
[[nodiscard]] double decodeNumberKey(std::string_view key);

// The key of `value` for a key of `type` and `length` bytes. Character values are padded with
// blanks or cut to `length` when `pad`, else kept at their own length (a prefix search).
// A value of another type than the key is InvalidArgument.
[[nodiscard]] Result<Bytes> encodeKey(const Value& value, ValueType type, int length, bool pad);

// The encoded length a key of this type takes (characters: `characterLength`).
[[nodiscard]] int keyLengthFor(ValueType type, int characterLength) noexcept;

// Byte-wise comparison of `entry` cut to the search's length with `search`, so a shorter search
// value acts as a prefix: <0, 0 (entry begins with search), >0.
[[nodiscard]] int comparePrefix(std::string_view entry, std::string_view search) noexcept;

}  // namespace kelvora::dbf
