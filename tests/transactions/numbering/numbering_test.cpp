// The successor of a number string in both series, across the carry points.

#include "transactions/numbering/numbering.h"

#include <gtest/gtest.h>

namespace kelvora::transactions {
namespace {

struct SuccessorCase {
    const char* number;
    Numbering numbering;
    std::optional<std::string> next;
};

TEST(Next36No, CarriesInBothSeries) {
    const SuccessorCase cases[] = {
        {"000129", Numbering::Digits, "000130"},
        {"000129", Numbering::Alphanumeric, "00012A"},
        {"00012A", Numbering::Alphanumeric, "00012B"},
        {"00012Z", Numbering::Alphanumeric, "000130"},
        {"0009999", Numbering::Digits, "0010000"},
        {"00ZZZZZ", Numbering::Alphanumeric, "0100000"},
        {"0000099", Numbering::Digits, "0000100"},
        {"999998", Numbering::Digits, "999999"},
        {"999999", Numbering::Alphanumeric, "99999A"},
        {"99999Z", Numbering::Alphanumeric, "9999A0"},
        // The ends of the series: never a wrap to zeros.
        {"999999", Numbering::Digits, std::nullopt},
        {"9999999", Numbering::Digits, std::nullopt},
        {"ZZZZZZ", Numbering::Alphanumeric, std::nullopt},
        {"ZZZZZZZ", Numbering::Alphanumeric, std::nullopt},
        {"", Numbering::Digits, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(Next36No(c.number, c.numbering), c.next);
    }
}

TEST(NextChar, NineAndZed) {
    EXPECT_EQ(NextChar('9', Numbering::Digits), '0');
    EXPECT_EQ(NextChar('9', Numbering::Alphanumeric), 'A');
    EXPECT_EQ(NextChar('Z', Numbering::Alphanumeric), '0');
    EXPECT_EQ(NextChar('Z', Numbering::Digits), '0');
    EXPECT_EQ(NextChar('4', Numbering::Digits), '5');
    EXPECT_EQ(NextChar('K', Numbering::Alphanumeric), 'L');
}

TEST(CounterText, BlankOrShortCountersAreZeroFilled) {
    EXPECT_EQ(counterText("       ", 7), "0000000");
    EXPECT_EQ(counterText("", 6), "000000");
    EXPECT_EQ(counterText("000129", 6), "000129");
    EXPECT_EQ(counterText("129   ", 6), "000129");
}

}  // namespace
}  // namespace kelvora::transactions
