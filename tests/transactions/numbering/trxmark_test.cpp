// The station soft lock: claims by this and other stations, a row locked right now, releases of
// own rows, of rows held by another station and of rows that are gone.

#include "transactions/numbering/trxmark.h"

#include "core/workarea_stack.h"
#include "station_support.h"

namespace kelvora::transactions::test {
namespace {

const QString kNotice = QStringLiteral("Notice!");

class TrxmarkTest : public ShopTest {
  protected:
    void SetUp() override {
        makeShopWith("0000099", "000000", false, 5);
        free_ = addRow(data(), "PAWN", {{"ITEM_NO", text("0000100")}});
        heldBy3_ = addRow(data(), "PAWN", {{"ITEM_NO", text("0000101")}, {"TRXSTN", num(3)}});
        heldBy5_ = addRow(data(), "PAWN", {{"ITEM_NO", text("0000102")}, {"TRXSTN", num(5)}}, true);
    }
    // Claims a PAWN row from station n, as the entries do: the table selected on the row.
    bool claimFrom(Station& s, uint32_t recno) {
        core::UseFile(s.rs, "PAWN");
        EXPECT_TRUE(s.db.selected()->goTo(recno).ok());
        const bool claimed = trxmark(s.rs, MarkAction::Claim);
        core::EndFile(s.rs, "PAWN");
        return claimed;
    }
    double holder(uint32_t recno) { return valueAt(data(), "PAWN", recno, "TRXSTN").number(); }

    uint32_t free_ = 0, heldBy3_ = 0, heldBy5_ = 0;
};

TEST_F(TrxmarkTest, ClaimsFollowWhoHoldsTheRow) {
    auto five = station(5);
    auto three = station(3);
    EXPECT_FALSE(claimFrom(*five, heldBy3_));
    EXPECT_EQ(holder(heldBy3_), 3);
    EXPECT_TRUE(claimFrom(*three, heldBy3_));  // its own row, claimed again
    EXPECT_TRUE(claimFrom(*five, free_));
    EXPECT_EQ(holder(free_), 5);
    EXPECT_FALSE(claimFrom(*three, free_));
    EXPECT_TRUE(five->ui.verifyDone());
    EXPECT_TRUE(three->ui.verifyDone());
}

TEST_F(TrxmarkTest, ARowLockedRightNowIsRefusedAtOnce) {
    dbf::Session other({data()});
    auto area = other.open("PAWN");
    ASSERT_TRUE(area.ok());
    ASSERT_TRUE((*area)->goTo(free_).ok());
    ASSERT_TRUE((*area)->lockRecord(dbf::LockWait::UntilGranted).ok());
    auto five = station(5);
    EXPECT_FALSE(claimFrom(*five, free_));
    EXPECT_EQ(holder(free_), 0);
    (*area)->unlockAll();
    EXPECT_TRUE(claimFrom(*five, free_));
    // The session waits for locks again afterwards.
    EXPECT_EQ(five->db.settings().lockWait, dbf::LockWait::UntilGranted);
}

TEST_F(TrxmarkTest, ReleaseFreesOwnRowsAndRecallsOnAsk) {
    auto five = station(5);
    EXPECT_TRUE(trxmark(five->rs, MarkAction::Release, "PAWN", 0));
    EXPECT_TRUE(trxmark(five->rs, MarkAction::ReleaseAndRecall, "PAWN", heldBy5_));
    EXPECT_EQ(holder(heldBy5_), 0);
    dbf::Session check({data()});
    auto area = check.open("PAWN");
    ASSERT_TRUE(area.ok());
    ASSERT_TRUE((*area)->goTo(heldBy5_).ok());
    EXPECT_FALSE((*area)->deleted());

    ASSERT_TRUE(claimFrom(*five, free_));
    EXPECT_TRUE(trxmark(five->rs, MarkAction::Release, "PAWN", free_));
    EXPECT_EQ(holder(free_), 0);
}

TEST_F(TrxmarkTest, ReleaseOfARowNotHeldIsReportedAndChangesNothing) {
    auto five = station(5);
    five->ui.expectBox(
        QStringLiteral("DBF PAWN Trxmark ERROR: RecNum         2 for station         "
                       "5 has station value         3"),
        kNotice);
    EXPECT_FALSE(trxmark(five->rs, MarkAction::Release, "PAWN", heldBy3_));
    EXPECT_EQ(holder(heldBy3_), 3);
    five->ui.expectBox(
        QStringLiteral("DBF PAWN Trxmark ERROR: RecNum        99 for station         "
                       "5 has station value         0"),
        kNotice);
    EXPECT_FALSE(trxmark(five->rs, MarkAction::Release, "PAWN", 99));
    EXPECT_TRUE(five->ui.verifyDone());
}

TEST_F(TrxmarkTest, ReleaseIgnoresTheTablesFilterAndKeepsTheCallersSelection) {
    auto five = station(5);
    core::UseFile(five->rs, "PAWN");
    ASSERT_TRUE(five->db.selected()->setFilter("trxstn = 0").ok());
    ASSERT_TRUE(five->db.selected()->goTo(free_).ok());
    const int area = five->db.selectedNumber();
    EXPECT_TRUE(trxmark(five->rs, MarkAction::Release, "PAWN", heldBy5_));
    EXPECT_EQ(five->db.selectedNumber(), area);
    EXPECT_EQ(five->db.selected()->recno(), free_);
    EXPECT_EQ(five->db.selected()->filterText(), "trxstn = 0");
    core::EndFile(five->rs, "PAWN");
}

}  // namespace
}  // namespace kelvora::transactions::test
