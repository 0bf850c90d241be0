// Loan dates: calendar months cut to the month's end, the default date's extra day, the way back,
// MonthDiff, and where a payment moves a loan.
#include "transactions/charges/loan_dates.h"

#include <gtest/gtest.h>

#include "charges_fixture.h"

namespace kelvora::transactions {
namespace {

using namespace testing;

class LoanDates : public ChargesFixture {
  protected:
    void monthlySet() {
        addFees({markup(1, "10")
                     .with("DEF_MONTHS", 1)
                     .with("DEF_DAYS", 0)
                     .with("MAT_MONTHS", 1)
                     .with("MAT_DAYS", 0)
                     .with("REN_MONTHS", 1)
                     .with("REN_DAYS", 0)});
    }
};

TEST_F(LoanDates, MonthsAreCalendarMonthsCutToTheMonthsEnd) {
    monthlySet();
    EXPECT_EQ(DefDate(rs, day(1, 31)), day(3, 1));  // Feb 29 + the extra day
    setParams({{"FLAGS", dbf::Value::character(std::string("\x02\0\0\0", 4))}});
    EXPECT_EQ(DefDate(rs, day(1, 31)), day(2, 29));  // "Calc before default date"
    EXPECT_EQ(MatDate(rs, day(1, 31, 2023)), day(2, 28, 2023));
    EXPECT_EQ(DMRDate(rs, day(3, 31), 'R', 1, -1), day(2, 29));
    EXPECT_EQ(RenDate(rs, day(2, 29)), day(3, 29));
}

TEST_F(LoanDates, MonthDiffIsTheFewestMonthsThatReachTheSecondDate) {
    const struct {
        dbf::Date from, to;
        int months;
    } cases[] = {
        {day(1, 31), day(3, 1), 2},  {day(1, 31), day(2, 29), 1}, {day(3, 1), day(1, 31), 0},
        {day(1, 31), day(1, 31), 0}, {day(1, 10), day(3, 11), 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MonthDiff(c.from, c.to), c.months) << c.from.dtos() << " " << c.to.dtos();
}

TEST_F(LoanDates, Rtrim0CutsAtTheFirstZeroByte) {
    EXPECT_EQ(Rtrim0(std::string("\x21\x05\0\0", 4)), "\x21\x05");
    EXPECT_EQ(Rtrim0("ABC"), "ABC");
    EXPECT_EQ(Rtrim0(std::string(8, '\0')), "");
}

TEST_F(LoanDates, AMissingSetGivesItsNoticeAndTheStartBack) {
    monthlySet();
    ui.expectBox(QStringLiteral("Error: Incorrect or missing Charge/fee SetNo!(3)"),
                 QStringLiteral("Notice!"));
    EXPECT_EQ(DMRDate(rs, day(1, 31), 'M', 3, 1), day(1, 31));
    EXPECT_TRUE(ui.verifyDone());
}

// Maturity and renewal 30 days, 5 days' grace: a first payment of a Jan 1 pawn starts the next
// period at the maturity date Jan 31, due 30 + 5 days later.
TEST_F(LoanDates, APaymentMovesTheLoanOnToItsNextPeriod) {
    addFees({markup(1, "30", 30, 1)});
    setParams({{"GRACE_DAYS", dbf::Value::number(5)}});
    LoanPeriod first = nextLoanPeriod(rs, day(1, 1), day(1, 1), day(1, 20));
    EXPECT_EQ(first.start, day(1, 31));
    EXPECT_EQ(first.due, day(3, 6));
    LoanPeriod later = nextLoanPeriod(rs, day(1, 1), day(1, 31), day(2, 20));
    EXPECT_EQ(later.start, day(3, 1));  // RenDate(Jan 31)
    setParams({{"FLAGS", dbf::Value::character(std::string("\x01\0\0\0", 4))}});
    LoanPeriod fromToday = nextLoanPeriod(rs, day(1, 1), day(1, 1), day(1, 20));
    EXPECT_EQ(fromToday.start, day(1, 20));
    EXPECT_EQ(fromToday.due, day(2, 24));
}

}  // namespace
}  // namespace kelvora::transactions
