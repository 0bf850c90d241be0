#include "platform/ui/number_mask.h"

#include <gtest/gtest.h>

#include <QValidator>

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
    const Case cases[] = {
        {"#####.##", 12.5, "12.50"},
        {"#####.##", 2.675, "2.68"},
        {"#####.##", 1.005, "1.01"},
        {"#####.##", 99999.994, "99999.99"},
        {"#####.##", 99999.995, "*****.**"},
        {"#####.##", -12.345, "-12.35"},
        {"999,999.99", 1234567.0, "******.**"},
        {"999,999.99", 123456.7, "123,456.70"},
        {"999,999.99", 999.0, "999.00"},
        {"###", 7.0, "7"},
        {"###", 999.4, "999"},
        {"#####.####", 1.23456, "1.2346"},
        {"#######", 0.0, "0"},
    };
    for (const Case& c : cases) {
        const auto mask = NumberMask::parse(QString::fromLatin1(c.mask));
        ASSERT_TRUE(mask) << c.mask;
        EXPECT_EQ(mask->format(c.value), QString::fromLatin1(c.shown)) << c.mask << " " << c.value;
    }
}

dbf::Decimal dec(const char* text) {
    return *dbf::Decimal::parse(text);
}

TEST(NumberMask, TypingAndReading) {
    const auto m = *NumberMask::parse(QStringLiteral("#####.##"));
    EXPECT_TRUE(m.acceptsTyping(QStringLiteral("12345.67")));
    EXPECT_TRUE(m.acceptsTyping(QStringLiteral("12.")));
    EXPECT_TRUE(m.acceptsTyping(QString()));
    EXPECT_FALSE(m.acceptsTyping(QStringLiteral("123456")));
    EXPECT_FALSE(m.acceptsTyping(QStringLiteral("1.234")));
    EXPECT_FALSE(m.acceptsTyping(QStringLiteral("1a")));
    const auto whole = *NumberMask::parse(QStringLiteral("###"));
    EXPECT_FALSE(whole.acceptsTyping(QStringLiteral("1.5")));
}

// A sign is refused as letters are, except by a box whose field may be negative; a negative value
// set from a field is still shown and held.
TEST(NumberMask, OnlyASignedMaskTakesATypedSign) {
    struct Case {
        const char* mask;
        bool withSign;
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {
        {"#####.##", false, "-5", false},
        {"#####.##", false, "-", false},
        {"#####.##", false, "-0.07", false},
        {"#####.##", false, "5", true},
        {"999,999.99", false, "-1,234", false},
        {"###", false, "-3", false},
        {"####", true, "-3", true},
        {"####", true, "-", true},
        {"####", true, "-999", true},
        {"####", true, "-1000", false},
        {"####", true, "3-", false},
        {"#####.##", true, "-0.07", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + (c.withSign ? " signed \"" : " \"") + c.typed + "\"");
        auto mask = *NumberMask::parse(QString::fromLatin1(c.mask));
        if (c.withSign) mask = mask.allowingSign();
        EXPECT_EQ(mask.allowsSign(), c.withSign);
        EXPECT_EQ(mask.acceptsTyping(QString::fromLatin1(c.typed)), c.accepted);
        MaskedNumberEdit edit(mask);
        QString typed = QString::fromLatin1(c.typed);
        int pos = static_cast<int>(typed.size());
        EXPECT_EQ(edit.validator()->validate(typed, pos) == QValidator::Acceptable, c.accepted);
    }
    MaskedNumberEdit amount(*NumberMask::parse(QStringLiteral("#####.##")));
    amount.setDecimalValue(*dbf::Decimal::parse("-12.5"));
    EXPECT_EQ(amount.text(), QStringLiteral("-12.50"));
    EXPECT_EQ(amount.decimalValue(), *dbf::Decimal::parse("-12.5"));
}

// Typed text reads as the exact decimal, never through a double (0.1 stays 0.1).
TEST(NumberMask, TypedTextReadsExactly) {
    struct Case {
        const char* mask;
        const char* typed;
        const char* value;  // nullptr: not a number of the mask
    };
    const Case cases[] = {
        {"#####.##", "0.1", "0.1"},
        {"#####.##", "60.05", "60.05"},
        {"#####.##", "12,345.6", "12345.6"},
        {"#####.##", "99999.99", "99999.99"},
        {"#####.##", "-0.07", "-0.07"},
        {"#####.##", " 12. ", "12"},
        {"#####.##", ".5", "0.5"},
        {"#####.##", "", "0"},
        {"#####.##", "-", "0"},
        {"#####.##", "1.234", nullptr},
        {"#####.##", "123456", nullptr},
        {"9,999,999.99", "1,234,567.89", "1234567.89"},
        {"#####.####", "0.0700", "0.07"},
        {"###", "30", "30"},
        {"###", "1.5", nullptr},
    };
    for (const Case& c : cases) {
        const auto mask = NumberMask::parse(QString::fromLatin1(c.mask));
        ASSERT_TRUE(mask) << c.mask;
        const std::optional<dbf::Decimal> read = mask->read(QString::fromLatin1(c.typed));
        SCOPED_TRACE(std::string(c.mask) + " \"" + c.typed + "\"");
        if (!c.value) {
            EXPECT_FALSE(read.has_value());
            continue;
        }
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, dec(c.value));
    }
}

// What is set is shown in the mask's places and read back exactly: values a double would carry
// as 0.30000000000000004 or 60.049999999999997 come back as the cents they are.
TEST(NumberMask, EditHoldsTheExactRoundedValue) {
    struct Case {
        const char* mask;
        dbf::Decimal value;
        const char* shown;
        const char* held;
    };
    const Case cases[] = {
        {"#####.##", dec("0.1") + dec("0.2"), "0.30", "0.3"},
        {"#####.##", dec("60.05"), "60.05", "60.05"},
        {"#####.##", dec("0.07"), "0.07", "0.07"},
        {"#####.##", dec("99999.99"), "99999.99", "99999.99"},
        {"#####.##", dec("-12.345"), "-12.35", "-12.35"},
        {"#####.##", dec("100000"), "*****.**", "0"},  // does not fit: no number held
        {"999,999.99", dec("0.125"), "0.13", "0.13"},
        {"999,999.99", dec("1234.5"), "1,234.50", "1234.5"},
        {"9,999,999.99", dec("1234567.89"), "1,234,567.89", "1234567.89"},
        {"#####.####", dec("12.3456"), "12.3456", "12.3456"},
        {"###", dec("30"), "30", "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.shown);
        MaskedNumberEdit edit(*NumberMask::parse(QString::fromLatin1(c.mask)));
        edit.setDecimalValue(c.value);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(edit.decimalValue(), dec(c.held));
    }
}

TEST(NumberMask, EditReadsTypedTextAndTellsOfChanges) {
    MaskedNumberEdit edit(*NumberMask::parse(QStringLiteral("999,999.99")));
    int changes = 0;
    QObject::connect(&edit, &MaskedNumberEdit::valueChanged, [&] { ++changes; });
    edit.setText(QStringLiteral("1,234.56"));
    EXPECT_EQ(edit.decimalValue(), dec("1234.56"));
    EXPECT_EQ(edit.valueText(), QStringLiteral("1234.56"));
    edit.setDecimalValue(dec("1234.56"));  // the same value: no change
    EXPECT_EQ(changes, 0);
    edit.setDecimalValue(dec("0.07"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit.valueText(), QStringLiteral("0.07"));
    edit.setDecimalValue(dec("12"));
    EXPECT_EQ(edit.valueText(), QStringLiteral("12.00"));
}

}  // namespace
}  // namespace kelvora::ui
