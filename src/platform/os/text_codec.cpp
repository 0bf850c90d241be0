/*
 * Converts between UTF-16 text and Windows-1252, one code unit to one byte. Both directions share
 * the table for 0x80..0x9F; codes outside that range keep their number.
 */
#include "text_codec.h"

#include <array>

namespace kelvora::os {

namespace {
// 0x80..0x9F; 0 marks the five codes the code page leaves undefined (kept as the same code point).
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QByteArray toWindows1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    // The loop sees UTF-16 units, so a character stored as a surrogate pair comes out as two "?".
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
            continue;
        }
        char byte = '?';
        for (std::size_t i = 0; i < kHighControls.size(); ++i) {
            // An undefined code stands for itself, so byte 0x81, read as U+0081, is written back
            // as 0x81. U+0080 becomes "?", because entry 0 holds 0x20AC instead.
            const char16_t mapped = kHighControls[i] == 0 ? char16_t(0x80 + i) : kHighControls[i];
            if (mapped == u) {
                byte = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.append(byte);
    }
    return out;
}

QString fromWindows1252(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b <= 0x9F && kHighControls[b - 0x80] != 0)
            out.append(QChar(kHighControls[b - 0x80]));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

}  // namespace kelvora::os
