/*
 * Checks how a numeric mask is read, how it formats a value, and how it judges and reads typed
 * text. A mask gives the number of integer digits, the decimals and whether thousands are grouped;
 * formatting and typing are then held to those limits. The last test puts a mask into an edit
 * field and checks that the field's text and value agree.
 */
#include "platform/ui/number_mask.h"

#include <gtest/gtest.h>

namespace kelvora::ui {
namespace {

TEST(NumberMask, ParsesMasks) {
    const auto money = NumberMask::parse(QStringLiteral("#####.##"));
    ASSERT_TRUE(money);
    EXPECT_EQ(money->integerDigits(), 5);
    EXPECT_EQ(money->decimals(), 2);
    EXPECT_FALSE(money->grouped());
    const auto grouped = NumberMask::parse(QStringLiteral("999,999.99"));
    ASSERT_TRUE(grouped);
    EXPECT_EQ(grouped->integerDigits(), 6);
    EXPECT_TRUE(grouped->grouped());
    EXPECT_FALSE(NumberMask::parse(QStringLiteral("XXX-XXX")));
    EXPECT_FALSE(NumberMask::parse(QString()));
}

TEST(NumberMask, FormatsExactlyAndRefusesWhatDoesNotFit) {
    struct Case {
        const char* mask;
        double value;
        const char* shown;
    };
    // Halves round away from zero as written in decimal: 2.675 and 1.005 are stored slightly below
    // the half, yet give 2.68 and 1.01. The fit is judged after rounding, so 99999.995 becomes
    // 100000.00, needs six integer digits where the mask has five, and shows stars.
    const Case cases[] = {
        {"#####.##", 12.5, "12.50"},        {"#####.##", 2.675, "2.68"},
        {"#####.##", 1.005, "1.01"},        {"#####.##", 99999.994, "99999.99"},
        {"#####.##", 99999.995, "*****.**"}, {"#####.##", -12.345, "-12.35"},
        {"999,999.99", 1234567.0, "******.**"}, {"999,999.99", 123456.7, "123,456.70"},
        {"999,999.99", 999.0, "999.00"},    {"###", 7.0, "7"},
        {"###", 999.4, "999"},              {"#####.####", 1.23456, "1.2346"},
        {"#######", 0.0, "0"},
    };
    for (const Case& c : cases) {
        const auto mask = NumberMask::parse(QString::fromLatin1(c.mask));
        ASSERT_TRUE(mask) << c.mask;
        EXPECT_EQ(mask->format(c.value), QString::fromLatin1(c.shown)) << c.mask << " " << c.value;
    }
}

TEST(NumberMask, TypingAndReading) {
    const auto m = *NumberMask::parse(QStringLiteral("#####.##"));
    EXPECT_TRUE(m.acceptsTyping(QStringLiteral("12345.67")));
    EXPECT_TRUE(m.acceptsTyping(QStringLiteral("12.")));
    EXPECT_TRUE(m.acceptsTyping(QString()));
    EXPECT_FALSE(m.acceptsTyping(QStringLiteral("123456")));
    EXPECT_FALSE(m.acceptsTyping(QStringLiteral("1.234")));
    EXPECT_FALSE(m.acceptsTyping(QStringLiteral("1a")));
    EXPECT_EQ(m.read(QStringLiteral("0.1")), 0.1);
    // Commas are skipped when reading, even though this mask doesn't group.
    EXPECT_EQ(m.read(QStringLiteral("12,345.6")), 12345.6);
    EXPECT_EQ(m.read(QString()), 0.0);
    EXPECT_FALSE(m.read(QStringLiteral("1.234")).has_value());
    const auto whole = *NumberMask::parse(QStringLiteral("###"));
    EXPECT_FALSE(whole.acceptsTyping(QStringLiteral("1.5")));
}

TEST(NumberMask, EditHoldsTheRoundedValue) {
    MaskedNumberEdit edit(*NumberMask::parse(QStringLiteral("999,999.99")));
    edit.setValue(1234.5);
    EXPECT_EQ(edit.text(), QStringLiteral("1,234.50"));
    EXPECT_EQ(edit.value(), 1234.5);
    // The field keeps what it shows: 0.125 becomes 0.13, and the original value can't be read
    // back.
    edit.setValue(0.125);
    EXPECT_EQ(edit.text(), QStringLiteral("0.13"));
    EXPECT_EQ(edit.value(), 0.13);
}

}  // namespace
}  // namespace kelvora::ui
