// The demo shop's own fee set on a pawn of 150.00: the charges its staff guide quotes.
#include <gtest/gtest.h>

#include "charges_fixture.h"
#include "config/fee_sample.h"
#include "transactions/charges/fee_charges.h"

namespace kelvora::transactions {
namespace {

using namespace testing;

class DemoFees : public ChargesFixture {};

TEST_F(DemoFees, APawnOf150) {
    ASSERT_TRUE(config::fillSampleFees(db, folder()).ok());
    struct Case {
        const char* name;
        dbf::Date end;
        const char* trxtp;
        const char* markup;
        const char* fees;
    };
    const Case cases[] = {
        {"redeemed on the maturity day", day(1, 31), "Redeem", "30.00", "0.00"},
        {"redeemed after 12 days", day(1, 13), "Redeem", "30.00", "0.00"},
        {"paid after 45 days", day(2, 15), "Payment", "60.00", "0.00"},
    };
    for (const Case& c : cases) {
        rs.trx.feed = "TTTTTTTTTF";
        FeeCharg(rs, {1, 0, day(1, 1), c.end, dec("150"), c.trxtp, day(1, 1)});
        EXPECT_EQ(rs.trx.loancharge.text(2), c.markup) << c.name;
        EXPECT_EQ(rs.trx.feetotal.text(2), c.fees) << c.name;
    }
    EXPECT_TRUE(ui.verifyDone());
}

}  // namespace
}  // namespace kelvora::transactions
