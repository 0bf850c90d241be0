/*
 * Converts text between single-byte code pages and QString, with a built-in table for Windows-1252
 * and Qt's converters for the other pages. codePageFromDbfByte picks the page, and decodeText and
 * encodeText ask platformName for the converter's name. When there is no name, or Qt has no such
 * converter, both fall back to the 1252 routines.
 */
#include "code_page.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace kelvora::os {
namespace {

// Windows-1252 bytes 0x80-0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

QString decode1252(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        // Where char is signed, byte 0x80 would be negative and miss the table range without this
        // cast. As it is, 0x80 reads entry 0 and gives U+20AC, while 0xE9 passes straight through
        // as U+00E9.
        const auto b = static_cast<unsigned char>(c);
        text.append(QChar(b >= 0x80 && b <= 0x9F ? kHigh1252[b - 0x80] : char16_t(b)));
    }
    return text;
}

char encode1252(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    // Searches the table backwards: U+20AC at index 0 becomes 0x80, U+0178 at index 31 becomes
    // 0x9F. U+0080 is not in the table, so it ends as '?'.
    for (std::size_t i = 0; i < kHigh1252.size(); ++i) {
        if (kHigh1252[i] == u) return static_cast<char>(0x80 + i);
    }
    return '?';
}

std::string encode1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar ch : text)
        bytes.push_back(encode1252(ch.unicode()));
    return bytes;
}

const char* platformName(CodePage page) {
    switch (page) {
        case CodePage::Dos437:
            return "IBM437";
        case CodePage::Dos850:
            return "IBM850";
        case CodePage::Windows1250:
            return "windows-1250";
        case CodePage::Windows1251:
            return "windows-1251";
        case CodePage::Windows1252:
            break;
    }
    // Null tells the callers to use the built-in table.
    return nullptr;
}

}  // namespace

CodePage codePageFromDbfByte(std::uint8_t headerByte) noexcept {
    switch (headerByte) {
        case 0x01:
            return CodePage::Dos437;
        case 0x02:
            return CodePage::Dos850;
        case 0xC8:
            return CodePage::Windows1250;
        case 0xC9:
            return CodePage::Windows1251;
        default:
            return CodePage::Windows1252;  // 0x03, 0x00 (none given) and every byte we do not know
    }
}

QString decodeText(std::string_view bytes, CodePage page) {
    if (const char* name = platformName(page)) {
        QStringDecoder decoder(name);
        if (decoder.isValid()) {
            return decoder.decode(
                QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        }
    }
    return decode1252(bytes);
}

std::string encodeText(const QString& text, CodePage page) {
    if (const char* name = platformName(page)) {
        if (QStringEncoder(name).isValid()) {
            // One character at a time, checked by decoding it back, so a character the code page
            // cannot hold becomes '?' and never a converter-chosen substitute.
            std::string bytes;
            for (QChar ch : text) {
                // Fresh converters for each character keep an error or a held-back surrogate half
                // from affecting the next one. A character outside the basic plane is two QChars
                // and so becomes two '?'.
                QStringEncoder encoder(name);
                const QByteArray b = encoder.encode(QStringView(&ch, 1));
                QStringDecoder decoder(name);
                const QString back = decoder.decode(b);
                if (encoder.hasError() || b.size() != 1 || back != QString(ch)) {
                    bytes.push_back('?');
                } else {
                    bytes.push_back(b.at(0));
                }
            }
            return bytes;
        }
    }
    return encode1252(text);
}

}  // namespace kelvora::os
