// A principal payment beside another workstation as a real process: a ticket row it holds in its
// open transaction refuses the payment before a number is drawn, and two payments on one ticket at
// once both land or the later one is refused by the one-unit rule on the principal it re-reads.

#include <gtest/gtest.h>

#include "core/record_fields.h"
#include "posting_fixture.h"
#include "support/stations.h"
#include "transactions/goods_in/prpmt.h"
#include "transactions/numbering/trxmark.h"

namespace kelvora::transactions::test {
namespace {

using dbf::Decimal;

class PrincipalStations : public PostingTest {
  protected:
    PrincipalStations() {
        makeStationFolder(program(2), 2);
        ring = add("PAWN", {{"ITEM_NO", text("0000200")},
                            {"TRX_NO", text("000010")},
                            {"VEND_NO", num(101)},
                            {"QTY", num(1)},
                            {"COST", num(100)},
                            {"PRINCIPAL", num(100)}});
    }
    std::string principal() {
        EXPECT_TRUE(area("PAWN").goTo(ring).ok());
        return core::decimalOf(area("PAWN"), "PRINCIPAL").text(2);
    }
    uint32_t ring = 0;
};

TEST_F(PrincipalStations, ARowInAnotherStationsTransactionRefusesBeforeANumberIsDrawn) {
    const std::string dataDir = data();
    const std::string programDir = program(2);
    const uint32_t row = ring;
    kelvora::testing::Station other([&](kelvora::testing::Station& self) {
        Station s(dataDir, programDir);
        auto pawn = s.rs.db().open("PAWN");
        if (!pawn.ok() || !(*pawn)->goTo(row).ok()) return 1;
        if (!trxmark(s.rs, MarkAction::Claim)) return 2;
        self.report();
        self.await();
        return trxmark(s.rs, MarkAction::Release, "PAWN", row) ? 0 : 3;
    });
    ASSERT_TRUE(other.heard());
    st->ui.expectBox(QStringLiteral("Item is in a transaction process."),
                     QStringLiteral("Notice!"));
    EXPECT_EQ(postPrincipalPayment(rs(), {{ring, Decimal(30)}}, nullptr), PrincipalPosted::Refused);
    EXPECT_TRUE(st->ui.verifyDone());
    EXPECT_EQ(lastTrx(), "000000");
    EXPECT_EQ(rows("HISTORY"), 0u);
    EXPECT_EQ(principal(), "100.00");
    other.tell();
    EXPECT_EQ(other.join(), 0);
}

// The other station holds the row's lock while it pays; this one, having listed the ticket at
// 100 before, waits for the lock and re-reads what the other left.
TEST_F(PrincipalStations, TwoPaymentsAtOnceBothLandOrTheLaterIsRefusedOnTheReReadPrincipal) {
    struct Case {
        int each;
        bool secondLands;
        const char* left;
    };
    const Case cases[] = {{30, true, "40.00"}, {60, false, "40.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.each);
        ASSERT_TRUE(area("PAWN").goTo(ring).ok());
        ASSERT_TRUE(area("PAWN").replace("PRINCIPAL", num(100)).ok());
        ASSERT_TRUE(area("PAWN").commit().ok());
        const uint32_t historyBefore = rows("HISTORY");
        const std::string dataDir = data();
        const std::string programDir = program(2);
        const uint32_t row = ring;
        kelvora::testing::Station other([&](kelvora::testing::Station& self) {
            Station s(dataDir, programDir);
            if (!core::CreateTrxCursor(s.rs).ok()) return 1;
            auto pawn = s.rs.db().open("PAWN");
            if (!pawn.ok() || !(*pawn)->lockRecord(row, dbf::LockWait::OneTry).ok()) return 2;
            self.report();
            self.await();
            const PrincipalPosted posted =
                postPrincipalPayment(s.rs, {{row, Decimal(c.each)}}, nullptr);
            (*pawn)->unlockRecord(row);
            return posted == PrincipalPosted::Posted ? 0 : 4;
        });
        ASSERT_TRUE(other.heard());
        other.tell();
        if (!c.secondLands)
            st->ui.expectBox(
                QStringLiteral(
                    "There must be at least $1 principal per item remaining after payment."),
                QStringLiteral("Notice!"));
        const PrincipalPosted posted =
            postPrincipalPayment(rs(), {{ring, Decimal(c.each)}}, nullptr);
        EXPECT_EQ(other.join(), 0);
        EXPECT_EQ(posted, c.secondLands ? PrincipalPosted::Posted : PrincipalPosted::Refused);
        EXPECT_TRUE(st->ui.verifyDone());
        EXPECT_EQ(principal(), c.left);
        EXPECT_EQ(rows("HISTORY"), historyBefore + (c.secondLands ? 2u : 1u));
    }
}

}  // namespace
}  // namespace kelvora::transactions::test
