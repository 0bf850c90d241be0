/*
 * Turns values into index key bytes and compares such bytes in plain byte order. Dates and
 * date-times pass through the same number encoding as numerics, so one eight-byte form serves all
 * three, while text and logicals stay characters. The key's type picks the encoding, and the value
 * must already be of that type.
 */
#include "platform/dbf/workarea_keys.h"

#include <algorithm>
#include <cstring>

#include "platform/dbf/cdx_key.h"

namespace kelvora::dbf {

Bytes encodeNumberKey(double number) {
    return cdxNumberKey(number);
}

double decodeNumberKey(std::string_view key) {
    return cdxNumberFromKey(key);
}

int keyLengthFor(ValueType type, int characterLength) noexcept {
    switch (type) {
        case ValueType::Character:
            return characterLength;
        case ValueType::Logical:
            return 1;
        default:
            return 8;
    }
}

Result<Bytes> encodeKey(const Value& value, ValueType type, int length, bool pad) {
    if (value.type() != type) {
        // A date key searched with a date-time, or the reverse, is the caller's slip.
        return Result<Bytes>(ErrorCode::InvalidArgument,
                             "search value of another type than the key");
    }
    switch (type) {
        case ValueType::Character: {
            Bytes key = value.bytes();
            // A search value longer than the key is cut even without padding. With length 5, "ab"
            // gains three blanks when padded and stays "ab" when not, while "abcdefg" becomes
            // "abcde" either way.
            if (pad || key.size() > static_cast<size_t>(length)) key.resize(length, ' ');
            return key;
        }
        case ValueType::Numeric:
            return encodeNumberKey(value.number());
        case ValueType::Date:
            return encodeNumberKey(static_cast<double>(value.date().jd));
        case ValueType::DateTime: {
            const DateTime t = value.dateTime();
            // The time becomes a fraction of a day: 43200000 ms (noon) adds 0.5 to the day number.
            return encodeNumberKey(t.empty() ? 0.0 : t.jd + t.msec / 86400000.0);
        }
        case ValueType::Logical:
            return Bytes(1, value.logical() ? 'T' : 'F');
        case ValueType::Null:
            break;
    }
    return Result<Bytes>(ErrorCode::InvalidArgument, "a key cannot be empty of type");
}

int comparePrefix(std::string_view entry, std::string_view search) noexcept {
    const size_t n = std::min(entry.size(), search.size());
    const int c = n == 0 ? 0 : std::memcmp(entry.data(), search.data(), n);
    if (c != 0) return c;
    // Entry "ab" against search "abc" gives -1, while entry "abcd" gives 0; an empty search
    // matches any entry.
    if (entry.size() < search.size()) return -1;
    return 0;
}

}  // namespace kelvora::dbf
