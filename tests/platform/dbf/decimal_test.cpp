/*
 * Checks decimal rounding twice over, once for doubles through formatFixedWidth and roundDecimal
 * and once for the exact Decimal type. The two parameterised suites share much of their case data,
 * so both routes must round a half away from zero and refuse text wider than the field. Decimal
 * values are built through dec, go through arithmetic that either gives a result or reports
 * failure, and come out as field text, plain text or a double. The remaining tests pin the reading
 * rules, the range limits and the conversion back to the nearest double.
 */
#include "platform/dbf/decimal.h"

#include <gtest/gtest.h>

#include <charconv>

namespace kelvora::dbf {
namespace {

struct RoundCase {
    double value;
    int width;
    int decimals;
    const char* expected;  // nullptr: does not fit
};

class FixedWidth : public ::testing::TestWithParam<RoundCase> {};

TEST_P(FixedWidth, RoundsHalfAwayFromZeroOnTheDecimalValue) {
    const auto& c = GetParam();
    auto got = formatFixedWidth(c.value, c.width, c.decimals);
    if (c.expected == nullptr) {
        // A failed expectation evaluates its message, so *got is read here just when there is a
        // value to show.
        EXPECT_FALSE(got.has_value()) << *got;
    } else {
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.expected);
    }
}

// Neither 2.675 nor 1.005 has an exact double, and both are stored slightly low, so rounding the
// binary value would give 2.67 and 1.00. The width is checked after rounding: 99999.995 becomes
// 100000.00, nine characters for a field of 8, and 9.5 becomes 10, too wide for 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedWidth,
    ::testing::Values(RoundCase{2.675, 8, 2, "    2.68"}, RoundCase{1.005, 8, 2, "    1.01"},
                      RoundCase{-0.125, 8, 2, "   -0.13"}, RoundCase{8.995, 5, 2, " 9.00"},
                      RoundCase{-0.004, 6, 2, "  0.00"}, RoundCase{99999.995, 8, 2, nullptr},
                      RoundCase{99999.994, 8, 2, "99999.99"}, RoundCase{-9999.99, 8, 2, "-9999.99"},
                      RoundCase{-99999.99, 8, 2, nullptr}, RoundCase{0.5, 3, 0, "  1"},
                      RoundCase{-2.5, 3, 0, " -3"}, RoundCase{1234567, 7, 0, "1234567"},
                      RoundCase{12345678, 7, 0, nullptr}, RoundCase{9.5, 1, 0, nullptr},
                      RoundCase{1e300, 20, 0, nullptr}),
    [](const ::testing::TestParamInfo<RoundCase>& info) {
        return "case" + std::to_string(info.index);
    });

// The exact type: one table of cases for its arithmetic and its one rounding rule.
Decimal dec(const char* text) {
    auto d = Decimal::parse(text);
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

struct MoneyCase {
    const char* name;
    // Holds the finished result of the arithmetic, so a case covers the calculation as well as the
    // rounding in fieldText.
    Decimal value;
    int width;
    int places;
    const char* expected;  // nullptr: does not fit
};

class Money : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(Money, RoundsHalfAwayFromZeroExactly) {
    const auto& c = GetParam();
    auto got = c.value.fieldText(c.width, c.places);
    if (c.expected == nullptr) {
        EXPECT_FALSE(got.has_value()) << *got;
    } else {
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.expected);
    }
}

// The steps are 24.69, then 0.823 for a day, then 13.991. The quotient ends within its eight
// places, so multiplying by 17 magnifies no rounding error.
Decimal prorated() {
    // 20 % a month on 123.45, prorated over 17 of 30 days: 13.99 exactly 13.991
    return dec("123.45").percent(dec("20"), 8).dividedBy(Decimal(30), 8) * Decimal(17);
}

Decimal thousandCents() {
    Decimal sum;
    for (int i = 0; i < 1000; ++i)
        sum += dec("0.01");
    return sum;
}

// 4.10 times 0.15 is exactly 0.615 here and rounds up to 0.62, whereas the same product in doubles
// falls just short of the half.
INSTANTIATE_TEST_SUITE_P(
    Cases, Money,
    ::testing::Values(
        MoneyCase{"fifteenPercentOf4_10", dec("4.10") * dec("0.15"), 8, 2, "    0.62"},
        MoneyCase{"percentOf4_10", dec("4.10").percent(dec("15"), 2), 8, 2, "    0.62"},
        MoneyCase{"half", dec("0.145"), 8, 2, "    0.15"},
        MoneyCase{"negativeHalf", dec("-0.145"), 8, 2, "   -0.15"},
        MoneyCase{"twoSixSevenFive", dec("2.675"), 8, 2, "    2.68"},
        MoneyCase{"oneOhOhFive", dec("1.005"), 8, 2, "    1.01"},
        MoneyCase{"halfACent", dec("0.005"), 8, 2, "    0.01"},
        MoneyCase{"negativeToZeroHasNoSign", dec("-0.004"), 6, 2, "  0.00"},
        MoneyCase{"roundsPastTheWidth", dec("99999.995"), 8, 2, nullptr},
        MoneyCase{"justFits", dec("99999.994"), 8, 2, "99999.99"},
        MoneyCase{"negativeFits", dec("-9999.99"), 8, 2, "-9999.99"},
        MoneyCase{"signMakesItTooWide", dec("-99999.99"), 8, 2, nullptr},
        MoneyCase{"wholeHalfUp", dec("0.5"), 3, 0, "  1"},
        MoneyCase{"wholeHalfDown", dec("-2.5"), 3, 0, " -3"},
        MoneyCase{"proration", prorated(), 10, 2, "     13.99"},
        MoneyCase{"prorationKeepsPlaces", prorated(), 12, 5, "    13.99100"},
        MoneyCase{"thousandCents", thousandCents(), 6, 2, " 10.00"},
        MoneyCase{"fivePlaces", dec("12.345675"), 10, 5, "  12.34568"},
        MoneyCase{"widestField", dec("99999999999999999999"), 20, 0, "99999999999999999999"},
        MoneyCase{"eighteenPlaces", dec("0.123456789012345678"), 20, 18, "0.123456789012345678"}),
    [](const ::testing::TestParamInfo<MoneyCase>& info) { return std::string(info.param.name); });

TEST(DecimalType, ReadsFieldTextAsTheEngineReadsIt) {
    EXPECT_EQ(Decimal::fromField("      "), Decimal());
    EXPECT_EQ(Decimal::fromField("  -12.50"), dec("-12.5"));
    EXPECT_EQ(Decimal::fromField("  12.5xy"), dec("12.5"));  // a leading number, as VAL() reads
    EXPECT_EQ(Decimal::fromField("abc"), Decimal());
    EXPECT_EQ(Decimal::fromField(" 1.5E+03"), Decimal(1500));
    // A field filled with asterisks has no value, unlike blank or non-numeric text, which reads as
    // zero.
    EXPECT_FALSE(Decimal::fromField("********").has_value());
    // The nineteenth decimal, a 9, is rounded into the eighteenth, turning 8 into 9.
    EXPECT_EQ(Decimal::fromField("0.1234567890123456789"), dec("0.123456789012345679"));
}

TEST(DecimalType, TypedTextIsOneNumberOrNothing) {
    EXPECT_EQ(Decimal::parse(" +3 "), Decimal(3));
    EXPECT_EQ(Decimal::parse(".5"), dec("0.5"));
    for (const char* bad : {"", " ", "-", "1.2.3", "12a", "1e3", "1 2", "--1"})
        EXPECT_FALSE(Decimal::parse(bad).has_value()) << bad;
    EXPECT_FALSE(Decimal::parse("1000000000000000000000").has_value());  // past the range
}

TEST(DecimalType, OverflowIsRefusedNeverWrapped) {
    const Decimal big = dec("100000000000000000000");  // 1e20
    EXPECT_THROW((void)(big + big), DecimalError);
    EXPECT_THROW((void)(big * Decimal(2)), DecimalError);
    EXPECT_THROW((void)(-big - big), DecimalError);
    EXPECT_FALSE(Decimal::multiply(big, big).has_value());
    EXPECT_THROW((void)Decimal(1).dividedBy(Decimal(), 2), DecimalError);
    EXPECT_FALSE(Decimal::divide(big, dec("0.001"), 2).has_value());
    // Both operands are counted in units of 1e-18, so the raw product is 5e55, far past 128 bits;
    // just the scaled result has to fit the range.
    EXPECT_EQ(big * dec("0.5"), dec("50000000000000000000"));
}

TEST(DecimalType, DivisionAndRoundingToStatedPlaces) {
    EXPECT_EQ(Decimal(1).dividedBy(Decimal(3), 8), dec("0.33333333"));
    EXPECT_EQ(Decimal(2).dividedBy(Decimal(3), 2), dec("0.67"));
    EXPECT_EQ(Decimal(-2).dividedBy(Decimal(3), 2), dec("-0.67"));
    EXPECT_EQ(dec("0.125").dividedBy(dec("-1"), 2), dec("-0.13"));
    // Negative places round left of the point: 1234.5 goes to the nearest hundred, and 1250 is a
    // half and goes up.
    EXPECT_EQ(dec("1234.5").rounded(-2), Decimal(1200));
    EXPECT_EQ(dec("1250").rounded(-2), Decimal(1300));
    EXPECT_EQ(dec("-7.99").truncated(0), Decimal(-7));
    EXPECT_EQ(dec("2.5").rounded(0), Decimal(3));
    // A divisor above 64 bits of units.
    EXPECT_EQ(dec("1000").dividedBy(dec("1000000"), 4), dec("0.001"));
}

TEST(DecimalType, ComparisonTextAndConversions) {
    EXPECT_LT(dec("-0.01"), Decimal());
    EXPECT_LT(dec("0.615"), dec("0.62"));
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    EXPECT_EQ(dec("0.615").text(), "0.615");
    EXPECT_EQ(dec("-3.50").text(), "-3.5");
    EXPECT_EQ(Decimal(12).text(), "12");
    EXPECT_EQ(dec("-0.004").text(2), "0.00");
    EXPECT_EQ(dec("8.995").text(2), "9.00");
    EXPECT_EQ(Decimal::fromDouble(0.1), dec("0.1"));
    // fromDouble keeps the digits of the double, so an error already made in binary arithmetic is
    // carried over, not rounded away.
    EXPECT_EQ(Decimal::fromDouble(4.10 * 0.15), dec("0.6149999999999999"));
    EXPECT_FALSE(Decimal::fromDouble(1e300).has_value());
    EXPECT_DOUBLE_EQ(dec("2.675").toDouble(), 2.675);
    EXPECT_EQ(dec("42").toInteger(), 42);
    EXPECT_FALSE(dec("42.5").toInteger().has_value());
}

TEST(DecimalType, ToDoubleIsTheNearestDouble) {
    for (int64_t i = -200000; i <= 200000; i += 7) {
        // One unit is 1e-18, so i times 1e16 units is i hundredths. Dividing two whole doubles
        // gives the nearest double to the quotient, which makes it a fair reference.
        const Decimal cents = Decimal::fromUnits(Decimal::Units{i} * 10'000'000'000'000'000);
        ASSERT_EQ(cents.toDouble(), static_cast<double>(i) / 100) << i;
        const Decimal fifth = Decimal::fromUnits(Decimal::Units{i} * 10'000'000'000'000);
        ASSERT_EQ(fifth.toDouble(), static_cast<double>(i) / 100000) << i;
    }
    for (const char* text : {"99999999999999999999.99", "-123456789012345.678901234", "1e-18",
                             "0.3333333333333333333", "170000000000000000000"}) {
        double want = 0;
        // The reference is parsed from the stored value's own text because fromField may round:
        // 0.3333333333333333333 has nineteen decimals and eighteen are kept.
        const std::string exact = Decimal::fromField(text).value().text();
        std::from_chars(exact.data(), exact.data() + exact.size(), want);
        EXPECT_EQ(Decimal::fromField(text).value().toDouble(), want) << text;
    }
}

TEST(RoundDecimal, MatchesTheTextRounding) {
    EXPECT_DOUBLE_EQ(roundDecimal(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(roundDecimal(-0.125, 2), -0.13);
    EXPECT_DOUBLE_EQ(roundDecimal(12.34567, 5), 12.34567);
    EXPECT_DOUBLE_EQ(roundDecimal(0.1 + 0.2, 2), 0.3);
}

}  // namespace
}  // namespace kelvora::dbf
