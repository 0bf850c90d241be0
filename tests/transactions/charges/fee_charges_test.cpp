// The worked charges: each figure below was worked out by hand from the fee rules.
#include "transactions/charges/fee_charges.h"

#include <gtest/gtest.h>

#include "charges_fixture.h"
#include "platform/os/program_error.h"

namespace kelvora::transactions {
namespace {

using namespace testing;

const std::string kCat33 = std::string(1, '\x21') + std::string(7, '\0');

ChargeSpan span(dbf::Date start, dbf::Date end, const char* loan = "100", int per0 = 0,
                dbf::Date acq = {}, const char* trxtp = "Redeem") {
    return {1, per0, start, end, dec(loan), trxtp, acq.empty() ? start : acq};
}

// Bands 25 % up to 100, 20 % up to 500, 15 % above.
Entry bands(bool cumulative) {
    return markup(1, "25")
        .amount("AMT1", "100")
        .amount("PERC2", "20")
        .amount("AMT2", "500")
        .amount("PERC3", "15")
        .flags(false, cumulative);
}

// 20 %, a period of 30 days prorated in steps of 15.
Entry halfSteps() {
    return markup(1, "20", 30, 15);
}

Entry periodicFee(int number, const char* amount, int period, int prorate, int unit, int part = 1) {
    return fixedFee(number, amount, part)
        .with("PERIOD", period)
        .with("PRORATE", prorate)
        .with("TIME_UNIT", unit);
}

struct Worked {
    const char* name;
    std::vector<Entry> entries;
    ChargeSpan span;
    const char* markup;
    const char* fees = "0.00";
    std::string feedIn = "TTTTTTTTTF";
    const char* feedOut = nullptr;
    int linesOf33 = 0;
};

const int kMonths = config::kUnitMonths;
const int kDays = config::kUnitDays;

std::vector<Worked> workedCharges() {
    const Entry lostTicket = fixedFee(1, "3.00").with("WHEN", config::kPaidConditional);
    const Entry twoPercent =
        entry(2, 2).amount("PERC1", "2").with("FEE_NAME", dbf::Value::character("Storage"));
    const Entry perLine33 = fixedFee(3, "3.00")
                                .with("CAT_SPCFC", dbf::Value::logical(true))
                                .with("ITEM_CAT", dbf::Value::character(kCat33))
                                .with("PER_UNIT", dbf::Value::logical(true));
    const Entry once33 = fixedFee(3, "3.00")
                             .with("CAT_SPCFC", dbf::Value::logical(true))
                             .with("ITEM_CAT", dbf::Value::character(kCat33));
    return {
        // 30 of 30 days: one whole period.
        {"ToMaturity", {markup(1, "20")}, span(day(1, 1), day(1, 31)), "20.00"},
        // 12 days: CEILING(12 / 10) = 2 steps, 20 / 30 of 20.
        {"TwelveDays", {markup(1, "20")}, span(day(1, 1), day(1, 13)), "13.33"},
        // Redeemed on the pawn day: one day, one step of 10: 10 / 30 of 20.
        {"OneDay", {markup(1, "20")}, span(day(1, 1), day(1, 1)), "6.67"},
        // 25 of 100 + 20 % of 200.
        {"Cumulative300", {bands(true)}, span(day(1, 1), day(1, 31), "300"), "65.00"},
        {"Band300", {bands(false)}, span(day(1, 1), day(1, 31), "300"), "60.00"},
        // 25 + 80 + 15 % of 300.
        {"Cumulative800", {bands(true)}, span(day(1, 1), day(1, 31), "800"), "150.00"},
        {"Band800", {bands(false)}, span(day(1, 1), day(1, 31), "800"), "120.00"},
        // A first limit of 0 ends the bands: perc1 on the whole loan, the stray perc2 unused.
        {"CumulativeLimitZero",
         {markup(1, "20").amount("PERC2", "10").flags(false, true)},
         span(day(1, 1), day(1, 31)),
         "20.00"},
        {"BandLimitZero",
         {markup(1, "20").amount("PERC2", "10")},
         span(day(1, 1), day(1, 31)),
         "20.00"},
        // 15 of 30 days: 5 whole + half of 15.
        {"ProrateAfter",
         {halfSteps().amount("PROR_AFTER", "5")},
         span(day(1, 1), day(1, 16)),
         "12.50"},
        // 4 is below ProrateAfter: all of it halved.
        {"ProrateAfterAboveTheAmount",
         {halfSteps().amount("PROR_AFTER", "5")},
         span(day(1, 1), day(1, 16), "20"),
         "2.00"},
        // 1.00 raised to the minimum 5, or to its half 2.50 when prorated.
        {"Minimum",
         {halfSteps().amount("MIN_AMT", "5")},
         span(day(1, 1), day(1, 16), "10"),
         "5.00"},
        {"ProratedMinimum",
         {halfSteps().amount("MIN_AMT", "5").with("PROR_MIN", dbf::Value::logical(true))},
         span(day(1, 1), day(1, 16), "10"),
         "2.50"},
        // Half of 20 is under 15; a prorated maximum is 7.50; a whole period's 20 is cut to 15.
        {"Maximum", {halfSteps().amount("MAX_AMT", "15")}, span(day(1, 1), day(1, 16)), "10.00"},
        {"ProratedMaximum",
         {halfSteps().amount("MAX_AMT", "15").with("PROR_MAX", dbf::Value::logical(true))},
         span(day(1, 1), day(1, 16)),
         "7.50"},
        {"MaximumOfAWholePeriod",
         {halfSteps().amount("MAX_AMT", "15")},
         span(day(1, 1), day(1, 31)),
         "15.00"},
        // 20 + 10 + 2 steps of P2 (15 days): 36.666...
        {"SecondPeriodRepeats",
         {markup(1, "20"), markup(2, "10")},
         span(day(1, 1), day(3, 16)),
         "36.67"},
        // Jan 31 -> Feb 29 -> Mar 29: two months of 20.
        {"MonthsFromTheMonthEnd",
         {markup(1, "10", 1, 1, kMonths)},
         span(day(1, 31), day(3, 15), "200"),
         "40.00"},
        // After a payment to Jan 31, P1 (Jan 1 to Jan 31) is used up: P2 for 20 days.
        {"UsedUpPeriodSkipped",
         {markup(1, "20"), markup(2, "10"), markup(3, "5")},
         span(day(1, 31), day(2, 20), "100", 30, day(1, 1)),
         "6.67"},
        {"NoSkipPeriodCharged",
         {markup(1, "20").flags(true, false), markup(2, "10"), markup(3, "5")},
         span(day(1, 31), day(2, 20), "100", 30, day(1, 1)),
         "13.33"},
        // Walk Jan 31 -> Feb 29 -> Mar 29: P1 and P2 used up, P3 for 12 days (one month).
        {"MonthlyWalk",
         {markup(1, "10", 1, 1, kMonths), markup(2, "8", 1, 1, kMonths),
          markup(3, "5", 1, 1, kMonths)},
         span(day(3, 29), day(4, 10), "100", 58, day(1, 31)),
         "5.00"},
        // Redeemed before the paid-through date: no markup, the one-time fee still.
        {"PaidAhead",
         {markup(1, "20"), fixedFee(1, "3.00")},
         span(day(3, 1), day(2, 20), "100", 60, day(1, 1)),
         "0.00",
         "3.00",
         "TTTTTTTTTF",
         "FTTTTTTTTT"},
        {"PawnOnlyFirst",
         {markup(1, "20").with("AFTER", config::kFollowsPawnOnly),
          markup(2, "15").with("AFTER", config::kFollowsRenewalOnly)},
         span(day(1, 1), day(1, 31)),
         "20.00"},
        {"RenewalOnlyAfterAPayment",
         {markup(1, "20").with("AFTER", config::kFollowsPawnOnly),
          markup(2, "15").with("AFTER", config::kFollowsRenewalOnly)},
         span(day(1, 31), day(3, 1), "100", 30, day(1, 1)),
         "15.00"},
        {"RedemptionMarkupOnAPayment",
         {markup(1, "20").with("WHEN", config::kPaidOnRedemption)},
         span(day(1, 1), day(1, 31), "100", 0, {}, "Paymt"),
         "0.00"},
        // Unreviewed: the lost ticket excluded, 2 % of 250 = 5.00, 3.00 for each of 3 lines.
        {"FeesUnreviewed",
         {lostTicket, twoPercent, perLine33},
         span(day(1, 1), day(1, 31), "250"),
         "0.00",
         "14.00",
         "TTTTTTTTTF",
         "TFFTTTTTTT",
         3},
        {"FeesChosen",
         {lostTicket, twoPercent, perLine33},
         span(day(1, 1), day(1, 31), "250"),
         "0.00",
         "8.00",
         "FFTTTTTTTT",
         "FFTTTTTTTT",
         3},
        {"CategoryFeeOnce",
         {lostTicket, twoPercent, once33},
         span(day(1, 1), day(1, 31), "250"),
         "0.00",
         "8.00",
         "TTTTTTTTTF",
         "TFFTTTTTTT",
         3},
        {"CategoryFeeWithoutALine",
         {lostTicket, twoPercent, once33},
         span(day(1, 1), day(1, 31), "250"),
         "0.00",
         "5.00",
         "TTTTTTTTTF",
         "TFFTTTTTTT",
         0},
        // 5.00 a month from Jan 10: Feb 10, Mar 10 (2 days left: stop).
        {"MonthlyFeeStopsNearTheEnd",
         {periodicFee(1, "5.00", 1, 1, kMonths)},
         span(day(1, 10), day(3, 12)),
         "0.00",
         "10.00"},
        {"MonthlyFeeFiveDaysLeft",
         {periodicFee(1, "5.00", 1, 1, kMonths)},
         span(day(1, 10), day(3, 15)),
         "0.00",
         "15.00"},
        {"MonthlyFeeFirstPeriodAlways",
         {periodicFee(1, "5.00", 1, 1, kMonths)},
         span(day(1, 10), day(1, 12)),
         "0.00",
         "5.00"},
        // A period of 0 is charged once: the markup goes on with the next period, a fee's part ends
        // the fee.
        {"OneTimeMarkupAlone", {markup(1, "20", 0, 0)}, span(day(1, 1), day(3, 1)), "20.00"},
        {"OneTimeMarkupThenAPeriod",
         {markup(1, "20", 0, 0), markup(2, "10")},
         span(day(1, 1), day(1, 31)),
         "30.00"},
        {"OneTimeFeePartEndsTheFee",
         {periodicFee(1, "5.00", 30, 30, kDays), periodicFee(1, "2.00", 0, 0, kDays, 2)},
         span(day(1, 1), day(3, 16)),
         "0.00",
         "7.00"},
        // Part 1 for 30 days, part 2 for 30, part 2 again for the last 15.
        {"FeePartsRepeatTheLast",
         {periodicFee(1, "5.00", 30, 30, kDays), periodicFee(1, "2.00", 30, 30, kDays, 2)},
         span(day(1, 1), day(3, 16)),
         "0.00",
         "9.00"},
    };
}

// A period written straight into FEES that moves the date backwards: the set is reported as faulty,
// naming the entry, instead of the loop running for ever.
struct Faulty {
    const char* name;
    std::vector<Entry> entries;
    const char* message;
    bool perc1Notice = false;
};

std::vector<Faulty> faultySets() {
    return {
        {"NegativeDays",
         {markup(1, "20", -5, 1)},
         "Fee set 1, Time Period #1: a period of -5 days does not move the date forward."},
        {"NegativeMonths",
         {markup(1, "20", -1, 1, kMonths)},
         "Fee set 1, Time Period #1: a period of -1 months does not move the date forward."},
        {"NegativeBeforeAGoodPeriod",
         {markup(1, "20", -5, 1), markup(2, "10")},
         "Fee set 1, Time Period #1: a period of -5 days does not move the date forward."},
        {"NegativeLastPeriod",
         {markup(1, "20"), markup(2, "10", -30, 30)},
         "Fee set 1, Time Period #2: a period of -30 days does not move the date forward."},
        {"NegativeWithPerc1Zero",
         {markup(1, "20"), markup(2, "0", -30, 30)},
         "Fee set 1, Time Period #2: a period of -30 days does not move the date forward.",
         true},
        {"NegativeOtherFeeDays",
         {markup(1, "20"), periodicFee(2, "5.00", -5, 1, kDays)},
         "Fee set 1, Other Fee #2 part 1: a period of -5 days does not move the date forward."},
        {"NegativeOtherFeeMonths",
         {markup(1, "20"), periodicFee(1, "5.00", 1, 1, kMonths),
          periodicFee(1, "5.00", -1, 1, kMonths, 2)},
         "Fee set 1, Other Fee #1 part 2: a period of -1 months does not move the date forward."},
    };
}

class FaultySets : public ChargesFixture, public ::testing::WithParamInterface<Faulty> {};

TEST_P(FaultySets, AreReportedNotChargedForEver) {
    const Faulty& c = GetParam();
    addFees(c.entries);
    if (c.perc1Notice)
        ui.expectBox(QStringLiteral("Error - Perc1 in table is 0!"), QStringLiteral("Notice!"));
    try {
        FeeCharg(rs, span(day(1, 1), day(6, 1)));
        ADD_FAILURE() << "charged";
    } catch (const os::ProgramError& e) {
        EXPECT_EQ(e.message().toStdString(), c.message);
    }
    EXPECT_TRUE(ui.verifyDone());
}

INSTANTIATE_TEST_SUITE_P(Charges, FaultySets, ::testing::ValuesIn(faultySets()),
                         [](const auto& info) { return std::string(info.param.name); });

class WorkedCharges : public ChargesFixture, public ::testing::WithParamInterface<Worked> {};

TEST_P(WorkedCharges, AsWorkedByHand) {
    const Worked& c = GetParam();
    addFees(c.entries);
    for (int i = 0; i < c.linesOf33; ++i)
        addRow("TRX", {{"CATEGORY", dbf::Value::character(kCat33)}});
    if (c.linesOf33 > 0)  // a struck-out line counts for nothing
        addRow("TRX", {{"CATEGORY", dbf::Value::character(kCat33)}}, true);
    rs.trx.feed = c.feedIn;
    FeeCharg(rs, c.span);
    EXPECT_EQ(rs.trx.loancharge.text(2), c.markup);
    EXPECT_EQ(core::GetLC(rs), rs.trx.loancharge);
    EXPECT_EQ(rs.trx.feetotal.text(2), c.fees);
    if (c.feedOut) {
        EXPECT_EQ(rs.trx.feed, c.feedOut);
    }
    EXPECT_TRUE(ui.verifyDone());
}

INSTANTIATE_TEST_SUITE_P(Charges, WorkedCharges, ::testing::ValuesIn(workedCharges()),
                         [](const auto& info) { return std::string(info.param.name); });

class Charges : public ChargesFixture {};

TEST_F(Charges, TheMarkupKeepsFiveDecimalsInTheLoanChargeCursor) {
    addFees({markup(1, "20")});
    FeeCharg(rs, span(day(1, 1), day(1, 13)));
    EXPECT_EQ(core::GetLC(rs), dec("13.33333"));
}

TEST_F(Charges, FeeDataNamesEachFeeAndMarksTheExcludedOnes) {
    addFees({fixedFee(1, "3.00").with("WHEN", config::kPaidConditional),
             entry(2, 2).amount("PERC1", "2").with("FEE_NAME", dbf::Value::character("Storage"))});
    FeeCharg(rs, span(day(1, 1), day(1, 31), "250"));
    const core::FeeLine& lost = rs.trx.feedata[0];
    EXPECT_EQ(lost.feeNo, 1);
    EXPECT_TRUE(lost.excluded);
    EXPECT_EQ(lost.amount, dec("3.00"));
    EXPECT_EQ(lost.name.substr(0, 5), "Fee 1");
    EXPECT_EQ(rs.trx.feedata[1].name.substr(0, 7), "Storage");
    EXPECT_FALSE(rs.trx.feedata[1].excluded);
    EXPECT_EQ(rs.trx.feedata[2].feeNo, 0);  // no fee 3
}

TEST_F(Charges, AMissingSetIsReportedAndChargesNothing) {
    addFees({markup(1, "20")});
    ui.expectBox(QStringLiteral("Error: Incorrect or missing Charge/fee SetNo!(4)"),
                 QStringLiteral("Notice!"));
    ChargeSpan s = span(day(1, 1), day(1, 31));
    s.set = 4;
    FeeCharg(rs, s);
    EXPECT_TRUE(rs.trx.loancharge.isZero());
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(Charges, AZeroPerc1ChargesItsPeriodNothingAndTheDateMovesOn) {
    addFees({markup(1, "0"), markup(2, "10")});
    ui.expectBox(QStringLiteral("Error - Perc1 in table is 0!"), QStringLiteral("Notice!"));
    FeeCharg(rs, span(day(1, 1), day(3, 1)));  // P1 0, P2 30 days: 10.00
    EXPECT_EQ(rs.trx.loancharge.text(2), "10.00");
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(Charges, AnUnknownTimeUnitChargesNothingAfterItsNotice) {
    addFees({markup(1, "20", 30, 10, 0), periodicFee(1, "5.00", 30, 30, 0)});
    ui.expectBox(QStringLiteral("Kelvora setup error: Time unit not specified for a Markup "
                                "TimePeriod!"),
                 QStringLiteral("Notice!"));
    ui.expectBox(QStringLiteral("Kelvora setup error: Time unit not specified for a Other "
                                "FeeNumber!"),
                 QStringLiteral("Notice!"));
    FeeCharg(rs, span(day(1, 1), day(3, 1)));
    EXPECT_TRUE(rs.trx.loancharge.isZero());
    EXPECT_TRUE(rs.trx.feetotal.isZero());
    EXPECT_TRUE(ui.verifyDone());
}

// A proration unit of 0 counts as the period: every started period is charged whole.
TEST_F(Charges, AProrationUnitOfZeroChargesStartedPeriodsWhole) {
    addFees({markup(1, "20", 30, 0)});
    FeeCharg(rs, span(day(1, 1), day(1, 13)));
    EXPECT_EQ(rs.trx.loancharge.text(2), "20.00");
}

}  // namespace
}  // namespace kelvora::transactions
