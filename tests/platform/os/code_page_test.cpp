/*
 * Checks the conversion between QString and single-byte code pages. Bytes go through decodeText
 * and texts through encodeText, and the results are compared with fixed values or, in the round
 * trips, with the starting value. Calls that name no page expect the Windows-1252 result. The
 * choice of a page from a table header byte is tested apart from the conversion.
 */
#include "platform/os/code_page.h"

#include <gtest/gtest.h>

namespace kelvora::os {
namespace {

TEST(CodePage, Windows1252EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        // The count-and-character constructor keeps byte 0 as a string of length 1; built from a C
        // string it would be empty.
        const std::string one(1, static_cast<char>(b));
        const QString text = decodeText(one);
        ASSERT_EQ(text.size(), 1) << b;
        EXPECT_EQ(encodeText(text), one) << "byte " << b;
    }
}

TEST(CodePage, Windows1252KnownCharacters) {
    struct Case {
        unsigned char byte;
        char16_t unicode;
    };
    // 0x80 to 0x9F is where Windows-1252 differs from Latin-1, so most cases sit there. 0x81 has
    // no printable character in the page and must become the control character U+0081, so that it
    // can be written back.
    const Case cases[] = {{0x41, u'A'},   {0x80, 0x20AC}, {0x85, 0x2026}, {0x8A, 0x0160},
                          {0x92, 0x2019}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178},
                          {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x81, 0x0081}};
    for (const Case& c : cases) {
        EXPECT_EQ(decodeText(std::string(1, static_cast<char>(c.byte))), QString(QChar(c.unicode)))
            << int(c.byte);
    }
}

TEST(CodePage, CharacterOutsideThePageBecomesQuestionMark) {
    // One missing character becomes one question mark, and its neighbours keep their places.
    EXPECT_EQ(encodeText(QStringLiteral("a\u4E2Db")), "a?b");
    EXPECT_EQ(encodeText(QStringLiteral("\u0416"), CodePage::Windows1252), "?");
}

TEST(CodePage, HeaderByteNamesThePage) {
    EXPECT_EQ(codePageFromDbfByte(0x03), CodePage::Windows1252);
    EXPECT_EQ(codePageFromDbfByte(0x01), CodePage::Dos437);
    EXPECT_EQ(codePageFromDbfByte(0x02), CodePage::Dos850);
    EXPECT_EQ(codePageFromDbfByte(0xC8), CodePage::Windows1250);
    EXPECT_EQ(codePageFromDbfByte(0xC9), CodePage::Windows1251);
    // A zero byte and an unlisted one such as 0x7A both fall back to Windows-1252.
    EXPECT_EQ(codePageFromDbfByte(0x00), CodePage::Windows1252);
    EXPECT_EQ(codePageFromDbfByte(0x7A), CodePage::Windows1252);
}

TEST(CodePage, OtherPagesDecodeAndEncode) {
    // é is 0x82 in 437 and 850, 0xE9 in 1250; Cyrillic A is 0xC0 in 1251.
    EXPECT_EQ(decodeText("\x82", CodePage::Dos437), QStringLiteral("\u00E9"));
    EXPECT_EQ(decodeText("\x82", CodePage::Dos850), QStringLiteral("\u00E9"));
    EXPECT_EQ(decodeText("\xE9", CodePage::Windows1250), QStringLiteral("\u00E9"));
    EXPECT_EQ(decodeText("\xC0", CodePage::Windows1251), QStringLiteral("\u0410"));
    // The literal is split because "\xC0b" would be read as one longer hex escape.
    EXPECT_EQ(encodeText(QStringLiteral("\u0410b"), CodePage::Windows1251),
              "\xC0"
              "b");
    EXPECT_EQ(encodeText(QStringLiteral("\u20AC"), CodePage::Dos437), "?");
}

// The shop's receipt and report characters, as the print layer writes them.
TEST(CodePage, ShopTextRoundTripsThroughWindows1252) {
    const QString text = QStringLiteral(u"Caf\u00e9 \u20ac5 \u201cGold\u201d \u2013 14K\u00a0");
    const std::string bytes = encodeText(text);
    EXPECT_EQ(bytes, std::string("Caf\xe9 \x80"
                                 "5 \x93Gold\x94 \x96 14K\xa0"));
    EXPECT_EQ(decodeText(bytes), text);
    EXPECT_EQ(encodeText(QStringLiteral(u"\u0416x\u4e2d")), "?x?");
}

TEST(CodePage, AllBytesAtOnceRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // The string starts with a zero byte, so both directions must go by the length and not stop at
    // a terminator.
    EXPECT_EQ(encodeText(decodeText(all)), all);
}

}  // namespace
}  // namespace kelvora::os
