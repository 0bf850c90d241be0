// The sums of the transaction report over the fixture's history, one case per way of choosing
// the rows: a day, a range, "All", and one customer found by vend_no or by cust_no.
#include "reports/trx_sums.h"

#include <gtest/gtest.h>

#include "history_fixture.h"

namespace kelvora::reports::test {
namespace {

using ::kelvora::testing::decimal;

dbf::Date jd(const QDate& d) {
    return dbf::Date{static_cast<int32_t>(d.toJulianDay())};
}

struct SumsCase {
    const char* name;
    TrxRange range;
    int rows;
    const char* payments;
    const char* receipts;
    const char* income;
    const char* taxCollected;
    const char* taxRefunded;
};

class TrxSums : public HistoryShop {};

TEST_F(TrxSums, CountTheRowsOfTheRangeNeitherVoidedNorDeleted) {
    const SumsCase cases[] = {
        // The day of the Pawn and the Redeem alone.
        {"one day",
         {false, jd(kDayB), jd(kDayB), 0},
         2,
         "-100.00",
         "110.00",
         "10.00",
         "0.00",
         "0.00"},
        // From the second day on: the voided Buy and the deleted Sale stay out.
        {"range",
         {false, jd(kDayB), jd(kToday), 0},
         11,
         "-115.00",
         "330.00",
         "215.00",
         "13.65",
         "1.05"},
        {"all", {true, {}, {}, 0}, 18, "-185.00", "365.00", "180.00", "13.65", "1.05"},
        // 101 sells under cust_no and sells to the shop under vend_no.
        {"customer 101", {true, {}, {}, 101}, 10, "-160.00", "240.00", "80.00", "4.90", "0.00"},
        {"customer 102", {true, {}, {}, 102}, 8, "-25.00", "125.00", "100.00", "8.75", "1.05"},
        {"customer 102 in a day",
         {false, jd(kDayB), jd(kDayB), 102},
         0,
         "0.00",
         "0.00",
         "0.00",
         "0.00",
         "0.00"},
        // A first date after the last: nothing is counted.
        {"reversed", {false, jd(kToday), jd(kDayA), 0}, 0, "0.00", "0.00", "0.00", "0.00", "0.00"},
    };
    for (const SumsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TrxReportData data = GetSums(s->rs, c.range);
        EXPECT_EQ(static_cast<int>(data.rows.size()), c.rows);
        EXPECT_EQ(data.sums.payments, decimal(c.payments));
        EXPECT_EQ(data.sums.receipts, decimal(c.receipts));
        EXPECT_EQ(data.sums.income, decimal(c.income));
        EXPECT_EQ(data.sums.taxCollected, decimal(c.taxCollected));
        EXPECT_EQ(data.sums.taxRefunded, decimal(c.taxRefunded));
        EXPECT_EQ(data.sums.netTax, decimal(c.taxCollected) - decimal(c.taxRefunded));
        for (const CountedRow& row : data.rows) {
            EXPECT_NE(row.trxNo, "000007") << "the voided Buy";
            EXPECT_NE(row.trxNo, "000006") << "the deleted Sale";
        }
    }
}

TEST_F(TrxSums, SplitSalesByTheOriginOfTheirItems) {
    const TrxReportData data = GetSums(s->rs, {true, {}, {}, 0});
    // 0000101 was bought, 0000105 forfeited, 0000102 both, 0000108 neither; the deleted sale of
    // 0000107 and the voided Buy of 0000103 count nowhere.
    EXPECT_EQ(data.sums.amount[kSale], decimal("160.00"));
    EXPECT_EQ(data.sums.fromBuys, decimal("95.00"));
    EXPECT_EQ(data.sums.delinquents, decimal("85.00"));
    EXPECT_EQ(data.sums.other, decimal("-20.00"));
    // Delinq and Confis are summed but count in no total.
    EXPECT_EQ(data.sums.amount[kDelinq], decimal("50.00"));
    EXPECT_EQ(data.sums.cost[kConfis], decimal("8.00"));
    EXPECT_EQ(data.sums.rows[kRefund], 1);
}

}  // namespace
}  // namespace kelvora::reports::test
