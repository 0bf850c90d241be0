#include "platform/dbf/decimal.h"

#include <gtest/gtest.h>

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
        EXPECT_FALSE(got.has_value()) << *got;
    } else {
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedWidth,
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

TEST(RoundDecimal, MatchesTheTextRounding) {
    EXPECT_DOUBLE_EQ(roundDecimal(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(roundDecimal(-0.125, 2), -0.13);
    EXPECT_DOUBLE_EQ(roundDecimal(12.34567, 5), 12.34567);
    EXPECT_DOUBLE_EQ(roundDecimal(0.1 + 0.2, 2), 0.3);
}

}  // namespace
}  // namespace kelvora::dbf
