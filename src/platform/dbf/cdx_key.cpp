/*
 * Turns field values into key bytes whose unsigned byte order matches the order of the values, and
 * turns numeric keys back into doubles. Dates and datetimes become day numbers first and then take
 * the number encoding, so the sign handling lives in one place.
 */
#include "platform/dbf/cdx_key.h"

#include <cmath>
#include <cstring>

namespace kelvora::dbf {

Bytes cdxCharacterKey(std::string_view text, size_t keyLength) {
    Bytes key(text.substr(0, keyLength));
    key.resize(keyLength, ' ');
    return key;
}

Bytes cdxNumberKey(double value) {
    if (value == 0.0) value = 0.0;  // folds -0.0 into +0.0
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // 1.0 has the bits 3FF0000000000000 and becomes BFF0000000000000; -1.0 has BFF0000000000000
    // and becomes 400FFFFFFFFFFFFF, which sorts below it. Inverting all the bits also puts larger
    // negative magnitudes first.
    bits = (bits & (uint64_t{1} << 63)) ? ~bits : bits ^ (uint64_t{1} << 63);
    Bytes key(kCdxNumericKeyLength, '\0');
    for (int i = 7; i >= 0; --i) {
        key[static_cast<size_t>(i)] = static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
    return key;
}

double cdxNumberFromKey(std::string_view key) {
    uint64_t bits = 0;
    for (size_t i = 0; i < kCdxNumericKeyLength && i < key.size(); ++i)
        bits = (bits << 8) | static_cast<unsigned char>(key[i]);
    bits = (bits & (uint64_t{1} << 63)) ? bits ^ (uint64_t{1} << 63) : ~bits;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Bytes cdxDateKey(Date date) {
    return cdxNumberKey(static_cast<double>(date.jd));
}

Bytes cdxDateTimeKey(DateTime value) {
    if (value.empty()) return cdxNumberKey(0.0);
    const double seconds = std::round(static_cast<double>(value.msec) / 1000.0);
    return cdxNumberKey(static_cast<double>(value.jd) + seconds / 86400.0);
}

Bytes cdxLogicalKey(bool value) {
    return Bytes(1, value ? 'T' : 'F');
}

}  // namespace kelvora::dbf
