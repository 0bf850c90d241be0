// The current charges of a payment or redemption over PAWN rows taken into TRX, with the shop's
// closed days just before today; and the bill's slots.
#include "transactions/charges/current_charges.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "charges_fixture.h"
#include "core/skip_days.h"
#include "core/table_failure.h"
#include "transactions/charges/list_charges.h"
#include "transactions/charges/loan_dates.h"

namespace kelvora::transactions {
namespace {

using namespace testing;

constexpr int kSunday = 1;  // PARAMS.holidays bit of weekday 1
constexpr int kSaturdaySunday = 1 | 64;

class CurrentCharges : public ChargesFixture {
  protected:
    // Set 1: 30 % per 30 days prorated by the day, a one-time fee of 3.00.
    void feeSet(int defaultDays = 30) {
        addFees({markup(1, "30", 30, 1).with("DEF_DAYS", defaultDays),
                 fixedFee(1, "3.00").with("DEF_DAYS", defaultDays)});
    }

    // A loan's PAWN row, taken into TRX the way a payment or redemption takes it.
    uint32_t takeLoan(dbf::Date pawned, dbf::Date prev, dbf::Date today, const char* prioramt = "0",
                      const char* feesCond = "TTTTTTTTTF", bool struckOut = false) {
        const uint32_t row = addRow("PAWN", {{"A_DATE", dbf::Value::date(pawned)},
                                             {"PREV_DATE", dbf::Value::date(prev)},
                                             {"DUEDATE", dbf::Value::date(day(2, 4))},
                                             {"SET_NO", dbf::Value::number(1)},
                                             {"COST", money("100")},
                                             {"PRIORAMT", money(prioramt)},
                                             {"FEES_COND", dbf::Value::character(feesCond)}});
        takeRow(row, today, struckOut);
        return row;
    }

    // A PAWN row copied into TRX as its line, recno pointing back at it.
    void takeRow(uint32_t row, dbf::Date today, bool struckOut = false) {
        dbf::WorkArea& pawn = area("PAWN");
        EXPECT_TRUE(pawn.goTo(row).ok());
        std::vector<dbf::FieldAssignment> line;
        for (const auto& column : area("TRX").columns())
            if (auto v = pawn.field(column.name); v.ok() && !dbf::namesEqual(column.name, "RECNO"))
                line.push_back({column.name, *v});
        line.push_back({"RECNO", dbf::Value::number(row)});
        line.push_back({"DATE", dbf::Value::date(today)});
        addRow("TRX", line, struckOut);
    }

    void closedOn(int holidays, dbf::Date today) {
        int y, m, d;
        today.toYmd(y, m, d);
        rs.curdate = QDate(y, m, d);
        setParams({{"HOLIDAYS", dbf::Value::number(holidays)},
                   {"SKIPDAYS", dbf::Value::number(core::closedDaysBefore(rs.curdate, holidays))}});
    }
};

struct CurrentCase {
    const char* name;
    int holidays;
    int defaultDays;
    dbf::Date pawned, prev, today;
    const char* type;
    bool renewFromToday;
    const char* prioramt;
    const char* charge;  // loancharge after GetCurr, prioramt included
    int days;
};

const CurrentCase kCurrent[] = {
    // Renewal date Sun Feb 4, closed: the Monday adds nothing.
    {"RenewalOnAClosedSunday", kSunday, 30, day(12, 6, 2023), day(1, 5), day(2, 5), "Redeem", false,
     "0", "30.00", 30},
    {"RenewalOnAnOpenSunday", 0, 30, day(12, 6, 2023), day(1, 5), day(2, 5), "Redeem", false, "0",
     "31.00", 31},
    // Unpaid: the default date Jan 4 + 30 + 1 = Sun Feb 4.
    {"DefaultOnAClosedSunday", kSunday, 30, day(1, 4), day(1, 4), day(2, 5), "Redeem", false, "0",
     "31.00", 31},
    {"DefaultOnAnOpenSunday", 0, 30, day(1, 4), day(1, 4), day(2, 5), "Redeem", false, "0", "32.00",
     32},
    // Default Mar 6 lies ahead; the maturity date Sun Feb 4 applies.
    {"MaturityOnAClosedSunday", kSunday, 60, day(1, 5), day(1, 5), day(2, 5), "Redeem", false, "0",
     "30.00", 30},
    {"RenewalOnAClosedSaturday", kSaturdaySunday, 30, day(12, 1, 2023), day(1, 4), day(2, 5),
     "Redeem", false, "0", "30.00", 30},
    // Fri Feb 2 is three days back, beyond the two closed days.
    {"RenewalOnAFridayBeforeTheWeekend", kSaturdaySunday, 30, day(12, 1, 2023), day(1, 3),
     day(2, 5), "Redeem", false, "0", "33.00", 33},
    {"PaymentToTheRenewalDate", 0, 30, day(1, 1), day(1, 1), day(1, 20), "Paymt", false, "0",
     "30.00", 30},
    {"PaymentRenewedFromToday", 0, 30, day(1, 1), day(1, 1), day(1, 20), "Paymt", true, "0",
     "19.00", 19},
    {"NextPaymentCarriesThePriorAmount", 0, 30, day(1, 1), day(1, 31), day(2, 20), "Paymt", false,
     "4.50", "34.50", 30},
    // Paid to Mar 1, redeemed Feb 20: no markup, ten days ahead.
    {"RedeemedBeforeThePaidThroughDate", 0, 30, day(1, 1), day(3, 1), day(2, 20), "Redeem", false,
     "0", "0.00", -10},
};

class CurrentCases : public CurrentCharges, public ::testing::WithParamInterface<CurrentCase> {};

TEST_P(CurrentCases, ChargeTheSpanTheRulesGive) {
    const CurrentCase& c = GetParam();
    feeSet(c.defaultDays);
    closedOn(c.holidays, c.today);
    if (c.renewFromToday)
        setParams({{"FLAGS", dbf::Value::character(std::string("\x01\0\0\0", 4))}});
    takeLoan(c.pawned, c.prev, c.today, c.prioramt);
    rs.trx.msetno = 7;
    EXPECT_EQ(GetCurr(rs, dec("100"), c.type, 1), c.days);
    EXPECT_EQ(rs.trx.loancharge.text(2), c.charge);
    EXPECT_EQ(core::GetLC(rs).text(2), c.charge);
    EXPECT_EQ(rs.trx.feetotal.text(2), "3.00");
    EXPECT_EQ(rs.trx.msetno, 1);
    EXPECT_EQ(*rs.vars.find("DUEDATE"), dbf::Value::date(day(3, 5)));  // RenDate(Feb 4)
    EXPECT_TRUE(ui.verifyDone());
}

INSTANTIATE_TEST_SUITE_P(Spans, CurrentCases, ::testing::ValuesIn(kCurrent),
                         [](const auto& info) { return std::string(info.param.name); });

// A fee that only a renewal offers, 3.00, over a pawn on Jan 1, a payment on Jan 20 (still the
// first period) and one on Feb 20 (after the renewal to Jan 31). Between them the loan keeps the
// choices in FEES_COND as posting stores them, and the next transaction starts from a reset feed.
struct RenewalFeeCase {
    const char* name;
    int when;
    int after;
    bool leftOutAtFirstPayment;  // the clerk takes it out in the fee list
    const char* pawnFees;
    const char* firstPaymentFees;
    const char* secondPaymentFees;
    const char* condAfterFirstPayment;
};

const RenewalFeeCase kRenewalFees[] = {
    {"MustFollowARenewal", config::kPaidEither, config::kFollowsRenewalOnly, false, "0.00", "0.00",
     "3.00", "FTTTTTTTTT"},
    {"PaidOnRenewal", config::kPaidOnRenewal, config::kFollowsEither, false, "0.00", "3.00", "3.00",
     "FTTTTTTTTT"},
    {"PaidOnRenewalAfterARenewal", config::kPaidOnRenewal, config::kFollowsRenewalOnly, false,
     "0.00", "0.00", "3.00", "FTTTTTTTTT"},
    {"LeftOutByTheClerk", config::kPaidOnRenewal, config::kFollowsEither, true, "0.00", "3.00",
     "0.00", "TTTTTTTTTT"},
    // A conditional fee stays out until chosen.
    {"ConditionalAfterARenewal", config::kPaidConditional, config::kFollowsRenewalOnly, false,
     "0.00", "0.00", "0.00", "TTTTTTTTTT"},
};

class RenewalFees : public CurrentCharges, public ::testing::WithParamInterface<RenewalFeeCase> {
  protected:
    // What posting leaves: the loan's choices in FEES_COND, its period moved on, the charge state
    // reset for the next transaction.
    void post(uint32_t row, dbf::Date prev) {
        dbf::WorkArea& pawn = area("PAWN");
        ASSERT_TRUE(pawn.goTo(row).ok());
        ASSERT_TRUE(pawn.replace({{"PREV_DATE", dbf::Value::date(prev)},
                                  {"FEES_COND", dbf::Value::character(rs.trx.feed)}})
                        .ok());
        dbf::WorkArea& trx = area("TRX");
        for (uint32_t r = 1; r <= *trx.recordCount(); ++r) {
            ASSERT_TRUE(trx.goTo(r).ok());
            if (!trx.deleted()) {
                ASSERT_TRUE(trx.deleteRow().ok());
            }
        }
        rs.trx.feed = "TTTTTTTTTF";
    }
    std::string feesCond(uint32_t row) {
        dbf::WorkArea& pawn = area("PAWN");
        EXPECT_TRUE(pawn.goTo(row).ok());
        return core::fieldOf(pawn, "FEES_COND").bytes();
    }
};

TEST_P(RenewalFees, AreChargedAtTheRenewalsTheSetNames) {
    const RenewalFeeCase& c = GetParam();
    addFees(
        {markup(1, "30", 30, 1), fixedFee(1, "3.00").with("WHEN", c.when).with("AFTER", c.after)});
    closedOn(0, day(1, 1));
    rs.trx.msetno = 1;
    rs.trx.feed = "TTTTTTTTTF";
    chargeListedLines(rs, TrxType::Pawn, dec("100"));
    EXPECT_EQ(rs.trx.feetotal.text(2), c.pawnFees);
    const uint32_t row = takeLoan(day(1, 1), day(1, 1), day(1, 1), "0", rs.trx.feed.c_str());
    EXPECT_EQ(feesCond(row), c.when == config::kPaidConditional ? "TTTTTTTTTT" : "FTTTTTTTTT");
    post(row, day(1, 1));

    closedOn(0, day(1, 20));
    takeRow(row, day(1, 20));
    (void)GetCurr(rs, dec("100"), "Paymt", 1);
    EXPECT_EQ(rs.trx.feetotal.text(2), c.firstPaymentFees);
    if (c.leftOutAtFirstPayment) rs.trx.feed[0] = 'T';
    post(row, day(1, 31));
    EXPECT_EQ(feesCond(row), c.condAfterFirstPayment);

    closedOn(0, day(2, 20));
    takeRow(row, day(2, 20));
    (void)GetCurr(rs, dec("100"), "Paymt", 1);
    EXPECT_EQ(rs.trx.feetotal.text(2), c.secondPaymentFees);
    post(row, day(3, 1));
    EXPECT_EQ(feesCond(row), c.condAfterFirstPayment);
    EXPECT_TRUE(ui.verifyDone());
}

INSTANTIATE_TEST_SUITE_P(Loans, RenewalFees, ::testing::ValuesIn(kRenewalFees),
                         [](const auto& info) { return std::string(info.param.name); });

// "Charges/Fees" on the open list: a new pawn is charged to its maturity date with the list's fee
// set; a redemption to date, its day count kept in nendstart; other types compute nothing.
TEST_F(CurrentCharges, TheListsChargesByType) {
    feeSet();
    closedOn(0, day(2, 5));
    rs.trx.msetno = 1;
    chargeListedLines(rs, TrxType::Pawn, dec("100"));  // Feb 5 to Mar 6: one period of 30 %
    EXPECT_EQ(rs.trx.loancharge.text(2), "30.00");
    EXPECT_EQ(rs.trx.feetotal.text(2), "3.00");

    takeLoan(day(1, 5), day(1, 5), day(2, 5));
    rs.trx.nendstart = 0;
    chargeListedLines(rs, TrxType::Redeem, dec("100"));  // Jan 5 to Feb 5: 31 days
    EXPECT_EQ(rs.trx.nendstart, 31);
    EXPECT_EQ(rs.trx.loancharge.text(2), "31.00");

    rs.trx.loancharge = dec("1");
    chargeListedLines(rs, TrxType::Sale, dec("100"));
    EXPECT_EQ(rs.trx.loancharge, dec("1"));
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(CurrentCharges, StruckOutLinesCountForNothingAndTheFirstLineGivesSetAndChoices) {
    addFees({markup(1, "30", 30, 1), fixedFee(1, "3.00"), fixedFee(2, "2.00")});
    closedOn(0, day(1, 31));
    takeLoan(day(1, 1), day(1, 1), day(1, 31), "9.99", "FTTTTTTTTT", true);  // struck out
    takeLoan(day(1, 1), day(1, 1), day(1, 31), "1.50", "TFTTTTTTTT");
    takeLoan(day(1, 1), day(1, 1), day(1, 31), "2.00", "FFTTTTTTTT");
    rs.trx.nendstart = 17;
    EXPECT_EQ(GetCurr(rs, dec("100"), "Redeem", 0), 17);  // nothing computed
    EXPECT_EQ(rs.trx.mprioramt, dec("3.50"));
    EXPECT_EQ(rs.trx.feed, "TFTTTTTTTT");
    EXPECT_EQ(GetCurr(rs, dec("100"), "Redeem", 1), 30);
    EXPECT_EQ(rs.trx.loancharge, dec("33.50"));  // 30 + the two lines' 3.50
    EXPECT_EQ(rs.trx.feetotal, dec("2.00"));     // fee 1 excluded by the first line's choices
}

// PAWN cut by another process below its record count: the charge fails, not computed as if the
// loan had no row.
TEST_F(CurrentCharges, ALoanTableWhoseCountDoesNotReadFailsTheCharge) {
    feeSet();
    closedOn(0, day(1, 31));
    takeLoan(day(1, 1), day(1, 1), day(1, 31));
    std::filesystem::resize_file(dir.filePath(QStringLiteral("PAWN.DBF")).toStdString(), 6);
    EXPECT_THROW((void)GetCurr(rs, dec("100"), "Redeem", 1), core::TableFailure);
}

TEST_F(CurrentCharges, CondThreeFillsTheSlotsFromTheValuesAlreadyComputed) {
    addFees({markup(1, "30", 30, 1), fixedFee(1, "3.00"), fixedFee(2, "2.00")});
    closedOn(0, day(1, 31));
    takeLoan(day(1, 1), day(1, 1), day(1, 31));
    ChargeSlots bill;
    ASSERT_EQ(GetCurr(rs, dec("100"), "Redeem", 2, &bill), 30);
    EXPECT_EQ(bill.f[9], "    5.00");
    // The fee list excludes fee 2; the slots follow without a new computation.
    rs.trx.feedata[1].excluded = true;
    rs.trx.feetotal = dec("3.00");
    bill.f[1] = "kept";
    ASSERT_EQ(GetCurr(rs, dec("100"), "Redeem", 3, &bill), 30);
    EXPECT_EQ(bill.f[9], "    3.00");
    EXPECT_EQ(bill.f[1], "kept");
    EXPECT_EQ(bill.s[1], "   30.00");
    EXPECT_EQ(rs.trx.feetotal, dec("3.00"));
}

struct SlotCase {
    const char* name;
    const char* charge;
    const char* fees;
    const char* subtotal;
    int days;
    std::vector<std::pair<int, const char*>> bill;  // slot number (1-based) and text
};

const SlotCase kSlots[] = {
    {"ThirtyDays",
     "20",
     "3",
     "100",
     30,
     {{2, "   20.00"},
      {3, "  20.0"},
      {4, "243.33"},
      {5, "  123.00"},
      {10, "  120.00"},
      {11, "   23.00"},
      {12, "279.83"},
      {13, "  103.00"},
      {14, "240.00"},
      {15, "276.00"}}},
    // ROUND(30 / 12) = ROUND(2.5) = 3 periods a month.
    {"TwelveDays", "13.33333", "0", "100", 12, {{4, "405.56"}, {14, "480.00"}}},
    // Too wide for six characters: written whole.
    {"OneDay", "6.66667", "0", "100", 1, {{4, "2433.33"}}},
    {"ZeroDaysCountAsOne", "6.66667", "0", "100", 0, {{4, "2433.33"}}},
    {"NoSubtotal",
     "20",
     "3",
     "0",
     30,
     {{3, "   0.0"}, {4, "  0.00"}, {12, "  0.00"}, {14, "  0.00"}}},
};

class Slots : public CurrentCharges, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(Slots, HoldTheBillsFigures) {
    const SlotCase& c = GetParam();
    ASSERT_TRUE(core::SaveLC(rs, dec(c.charge)).ok());
    rs.trx.feetotal = dec(c.fees);
    ChargeSlots bill;
    fillChargeSlots(rs, dec(c.subtotal), c.days, bill);
    for (const auto& [slot, text] : c.bill)
        EXPECT_EQ(bill.s[slot - 1], text) << "s" << slot;
}

INSTANTIATE_TEST_SUITE_P(Bill, Slots, ::testing::ValuesIn(kSlots),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurrentCharges, FeeSlotsShowChargedFeesAndKeepTheOthers) {
    ASSERT_TRUE(core::SaveLC(rs, dec("20")).ok());
    rs.trx.feedata[0] = {1, false, dec("3.00"), "Lost ticket"};
    rs.trx.feedata[1] = {2, true, dec("5.00"), "Storage"};
    rs.trx.feedata[2] = {3, false, dec("0"), "Zero"};
    rs.trx.feetotal = dec("3.00");
    ChargeSlots bill;
    bill.f[1] = "old2";
    bill.f[2] = "old3";
    fillChargeSlots(rs, dec("100"), 30, bill);
    EXPECT_EQ(bill.f[0], "    3.00");
    EXPECT_EQ(bill.f[1], "old2");
    EXPECT_EQ(bill.f[2], "old3");
    EXPECT_EQ(bill.f[9], "    3.00");
}

}  // namespace
}  // namespace kelvora::transactions
