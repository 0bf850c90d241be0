/*
 * Checks that toWindows1252 and fromWindows1252 undo each other for shop text and for all 256 byte
 * values, and that characters outside the page are written as question marks.
 */
#include "platform/os/text_codec.h"

#include <gtest/gtest.h>

namespace kelvora::os {
namespace {

TEST(Windows1252, RoundTripsTheShopsCharacters) {
    const QString text = QStringLiteral(u"Caf\u00e9 \u20ac5 \u201cGold\u201d \u2013 14K\u00a0");
    const QByteArray bytes = toWindows1252(text);
    EXPECT_EQ(bytes, QByteArray("Caf\xe9 \x80"
                                "5 \x93Gold\x94 \x96 14K\xa0"));
    EXPECT_EQ(fromWindows1252(bytes), text);
}

TEST(Windows1252, WritesMissingCharactersAsQuestionMarks) {
    EXPECT_EQ(toWindows1252(QStringLiteral(u"\u0416x\u4e2d")), QByteArray("?x?"));
}

TEST(Windows1252, KeepsEveryByteOnTheWayBack) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // Holds only if bytes without a printable character in the page also decode to something
    // distinct.
    EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);
}

}  // namespace
}  // namespace kelvora::os
