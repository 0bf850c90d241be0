#pragma once
// Index key bytes for compound index tags (MACHINE collation: keys compare as unsigned bytes).
//
// Character keys are the raw bytes padded with blanks (cut when longer); numbers, dates and
// datetimes are 8-byte big-endian IEEE doubles made sortable (sign bit flipped for positives, every
// bit inverted for negatives); logicals are one byte 'T' or 'F'. The encodings are those other
// tools of the format use, so keys we write compare equal to keys they wrote.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dbf/value.h"

namespace kelvora::dbf {

inline constexpr size_t kCdxNumericKeyLength = 8;

// `text` padded with blanks to `keyLength`, or cut to it.
[[nodiscard]] Bytes cdxCharacterKey(std::string_view text, size_t keyLength);
// Eight bytes; -0.0 gives the key of 0.0 so the two values seek alike.
[[nodiscard]] Bytes cdxNumberKey(double value);
// The Julian day number encoded as a number; the empty date is 0.0 and so sorts first.
[[nodiscard]] Bytes cdxDateKey(Date date);
// Julian day plus the fraction of the day, to whole seconds (milliseconds are rounded).
// Note: the original engine adjusts the last byte for some second values; that is not copied, so
// datetime keys written here may differ by one unit in the last place from theirs.
[[nodiscard]] Bytes cdxDateTimeKey(DateTime value);
[[nodiscard]] Bytes cdxLogicalKey(bool value);

// The number an eight-byte numeric key holds (inverse of cdxNumberKey).
[[nodiscard]] double cdxNumberFromKey(std::string_view key);

}  // namespace kelvora::dbf
