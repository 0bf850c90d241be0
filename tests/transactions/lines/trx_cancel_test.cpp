// Striking out, restoring and giving back lines: what each type's give-back returns to its row,
// which lines leave TRX, and that a stock change made by another workstation meanwhile is kept.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "other_station.h"
#include "platform/dbf/env.h"
#include "support/fault_env.h"
#include "transactions/lines/save_reset_trx.h"
#include "trx_fixture.h"

namespace kelvora::transactions::testing {
namespace {

class TrxCancelTest : public TrxFixture {
  protected:
    // A TRX line of the type taken from row `recno`.
    uint32_t addLine(TrxType type, uint32_t recno, double qty,
                     std::vector<dbf::FieldAssignment> more = {}) {
        more.push_back({"TRX_TYPE", text(storedTrxType(type))});
        more.push_back({"RECNO", num(recno)});
        more.push_back({"QTY", num(qty)});
        return addRow("TRX", more);
    }
    GiveBack giveBackAll() {
        auto done = trxcanc(*rs, trxmark);
        EXPECT_TRUE(done.ok()) << done.status().message();
        return done.ok() ? *done : GiveBack{};
    }
    std::vector<std::string> trxItems() {
        std::vector<std::string> items;
        for (uint32_t r = 1; r <= count("TRX"); ++r)
            items.push_back(field("TRX", r, "ITEM_NO").bytes() + (deleted("TRX", r) ? "-" : ""));
        return items;
    }
};

TEST_F(TrxCancelTest, StrikeAndRestoreMarkTheLine) {
    for (const char* item : {"0000300", "0000301", "0000302"})
        addRow("TRX", {{"ITEM_NO", text(item)}, {"TRX_TYPE", text("Sale")}});
    ASSERT_TRUE(strikeLine(*rs, 2).ok());
    EXPECT_EQ(trxItems(), (std::vector<std::string>{"0000300", "0000301-", "0000302"}));
    ASSERT_TRUE(restoreLine(*rs, 2).ok());
    ASSERT_TRUE(strikeLine(*rs, 1).ok());
    ASSERT_TRUE(restoreLine(*rs, 1).ok());
    EXPECT_EQ(trxItems(), (std::vector<std::string>{"0000300", "0000301", "0000302"}));

    // Nothing struck out: the give-back changes nothing and every line stays.
    EXPECT_EQ(giveBackAll().linesGivenBack, 0);
    EXPECT_EQ(count("TRX"), 3u);
    EXPECT_TRUE(marks.empty());
}

TEST_F(TrxCancelTest, SaleAndLayawayStockComesBackExceptForHouseItems) {
    for (TrxType type : {TrxType::Sale, TrxType::LayAw}) {
        SCOPED_TRACE(std::string(trxTypeName(type)));
        const uint32_t ring = addRow("MERCH", {{"ITEM_NO", text("0000300")}, {"QTY", num(3)}});
        const uint32_t house = addRow("MERCH", {{"ITEM_NO", text("0000050")}, {"QTY", num(10)}});
        const uint32_t watch = addRow("MERCH", {{"ITEM_NO", text("0000301")}, {"QTY", num(0)}});
        ASSERT_TRUE(area("TRX").zap().ok());
        addLine(type, ring, 2, {{"ITEM_NO", text("0000300")}});
        addLine(type, house, 4, {{"ITEM_NO", text("0000050")}});
        addLine(type, watch, 1, {{"ITEM_NO", text("0000301")}});
        ASSERT_TRUE(strikeLine(*rs, 1).ok());
        ASSERT_TRUE(strikeLine(*rs, 2).ok());

        const GiveBack done = giveBackAll();
        EXPECT_EQ(done.linesGivenBack, 2);
        EXPECT_EQ(field("MERCH", ring, "QTY").number(), 5);
        EXPECT_EQ(field("MERCH", house, "QTY").number(), 10);  // never counted down
        EXPECT_EQ(field("MERCH", watch, "QTY").number(), 0);   // not struck out
        EXPECT_EQ(trxItems(), std::vector<std::string>{"0000301"});
        EXPECT_EQ(field("TRX", 1, "TRXSTEP").number(), 0);
        EXPECT_FALSE(area("MERCH").holdsRecordLock(ring));
    }
    EXPECT_TRUE(marks.empty());
}

TEST_F(TrxCancelTest, SoftLocksAreReleasedAndRowsPutBack) {
    const uint32_t sold = addRow("HISTORY", {{"TRXSTN", num(kStation)}});
    const uint32_t refunded = addRow("HISTORY", {{"TRXSTN", num(kStation)}});
    const uint32_t paid =
        addRow("PAWN", {{"TRXSTN", num(kStation)}, {"DUEDATE", date(2027, 2, 1)}});
    const uint32_t redeemed = addRow("PAWN", {{"TRXSTN", num(kStation)}}, /*deleted=*/true);
    const uint32_t laySold = addRow("LAYAWAY", {{"TRXSTN", num(kStation)}, {"QTY", num(0)}});
    const uint32_t layPaid = addRow("LAYAWAY", {{"TRXSTN", num(kStation)}, {"QTY", num(1)}});
    const uint32_t merch = addRow("MERCH", {{"ITEM_NO", text("0000300")}, {"QTY", num(2)}});

    struct Case {
        TrxType type;
        uint32_t recno;
        std::vector<dbf::FieldAssignment> more;
        MarkCall mark;
    };
    const Case cases[] = {
        {TrxType::Pawn, sold, {}, {0, "HISTORY", sold}},
        {TrxType::Refund, refunded, {{"ITEM_NO", text("0000300")}}, {0, "HISTORY", refunded}},
        {TrxType::Paymt, paid, {{"PREV_DDATE", date(2027, 1, 2)}}, {0, "PAWN", paid}},
        {TrxType::Redeem, redeemed, {}, {-1, "PAWN", redeemed}},
        {TrxType::LaSale, laySold, {}, {0, "LAYAWAY", laySold}},
        {TrxType::LaPmt, layPaid, {}, {0, "LAYAWAY", layPaid}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(trxTypeName(c.type)));
        marks.clear();
        ASSERT_TRUE(area("TRX").zap().ok());
        addLine(c.type, c.recno, 1, c.more);
        ASSERT_TRUE(strikeLine(*rs, 1).ok());
        const GiveBack done = giveBackAll();
        EXPECT_EQ(done.linesGivenBack, 1);
        EXPECT_EQ(done.releaseRefusals, 0);
        EXPECT_EQ(count("TRX"), 0u);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0].brandtype, c.mark.brandtype);
        EXPECT_EQ(marks[0].alias, c.mark.alias);
        EXPECT_EQ(marks[0].recnum, c.mark.recnum);
    }
    for (auto [alias, recno] : {std::pair{"HISTORY", sold},
                                {"HISTORY", refunded},
                                {"PAWN", paid},
                                {"PAWN", redeemed},
                                {"LAYAWAY", laySold},
                                {"LAYAWAY", layPaid}})
        EXPECT_EQ(field(alias, recno, "TRXSTN").number(), 0) << alias << " " << recno;
    EXPECT_EQ(field("PAWN", paid, "DUEDATE"), date(2027, 1, 2));
    EXPECT_FALSE(deleted("PAWN", redeemed));
    EXPECT_EQ(field("LAYAWAY", laySold, "QTY").number(), 1);
    EXPECT_EQ(field("LAYAWAY", layPaid, "QTY").number(), 1);
    EXPECT_EQ(field("MERCH", merch, "QTY").number(), 2);  // a refund adds stock only at posting
}

TEST_F(TrxCancelTest, NewPawnsAndBuysTouchNothing) {
    const uint32_t merch = addRow("MERCH", {{"ITEM_NO", text("0000300")}, {"QTY", num(2)}});
    addLine(TrxType::Pawn, 0, 1);
    addLine(TrxType::Buy, merch, 3);
    ASSERT_TRUE(strikeLine(*rs, 1).ok());
    ASSERT_TRUE(strikeLine(*rs, 2).ok());
    EXPECT_EQ(giveBackAll().linesGivenBack, 2);
    EXPECT_EQ(count("TRX"), 0u);
    EXPECT_EQ(field("MERCH", merch, "QTY").number(), 2);
    ASSERT_EQ(marks.size(), 0u);  // a new pawn holds no row
}

TEST_F(TrxCancelTest, ARefusedReleaseIsCountedAndTheNextLineStillGivenBack) {
    const uint32_t elsewhere = addRow("PAWN", {{"TRXSTN", num(0)}}, /*deleted=*/true);
    const uint32_t ours = addRow("PAWN", {{"TRXSTN", num(kStation)}}, /*deleted=*/true);
    addLine(TrxType::Redeem, elsewhere, 1);
    addLine(TrxType::Redeem, ours, 1);
    ASSERT_TRUE(strikeLine(*rs, 1).ok());
    ASSERT_TRUE(strikeLine(*rs, 2).ok());
    const GiveBack done = giveBackAll();
    EXPECT_EQ(done.linesGivenBack, 2);
    EXPECT_EQ(done.releaseRefusals, 1);
    EXPECT_TRUE(deleted("PAWN", elsewhere));  // not ours to touch
    EXPECT_FALSE(deleted("PAWN", ours));
    EXPECT_EQ(count("TRX"), 0u);
}

TEST_F(TrxCancelTest, StruckLinesPastStepZeroStayStruckWithTheirStep) {
    const uint32_t ring = addRow("MERCH", {{"ITEM_NO", text("0000300")}, {"QTY", num(3)}});
    addLine(TrxType::Sale, ring, 1, {{"ITEM_NO", text("0000300")}, {"TRXSTEP", num(3)}});
    addLine(TrxType::Sale, ring, 1, {{"ITEM_NO", text("0000301")}});
    addLine(TrxType::Sale, ring, 1, {{"ITEM_NO", text("0000302")}});
    ASSERT_TRUE(strikeLine(*rs, 1).ok());
    ASSERT_TRUE(strikeLine(*rs, 2).ok());
    EXPECT_EQ(giveBackAll().linesGivenBack, 1);
    EXPECT_EQ(trxItems(), (std::vector<std::string>{"0000300-", "0000302"}));
    EXPECT_EQ(field("TRX", 1, "TRXSTEP").number(), 3);
    EXPECT_EQ(field("TRX", 2, "TRXSTEP").number(), 0);
    EXPECT_EQ(field("MERCH", ring, "QTY").number(), 4);
}

TEST_F(TrxCancelTest, DeletedRowsHiddenBySessionAreStillGivenBack) {
    const uint32_t ring = addRow("MERCH", {{"ITEM_NO", text("0000300")}, {"QTY", num(3)}});
    addLine(TrxType::Sale, ring, 2, {{"ITEM_NO", text("0000300")}});
    ASSERT_TRUE(strikeLine(*rs, 1).ok());
    db.settings().hideDeleted = true;
    EXPECT_EQ(giveBackAll().linesGivenBack, 1);
    EXPECT_TRUE(db.settings().hideDeleted);
    db.settings().hideDeleted = false;
    EXPECT_EQ(field("MERCH", ring, "QTY").number(), 5);
}

// Esc strikes out every line: a Redeem of two loans gives both back for the other stations.
TEST_F(TrxCancelTest, CancellingARedeemOfTwoLoansFreesBoth) {
    const uint32_t first = addRow("PAWN", {{"TRXSTN", num(kStation)}}, /*deleted=*/true);
    const uint32_t second = addRow("PAWN", {{"TRXSTN", num(kStation)}}, /*deleted=*/true);
    addLine(TrxType::Redeem, first, 1);
    addLine(TrxType::Redeem, second, 1);
    ASSERT_TRUE(strikeLine(*rs, 1).ok());
    ASSERT_TRUE(strikeLine(*rs, 2).ok());
    ui.clearTranscript();

    EXPECT_EQ(giveBackAll().linesGivenBack, 2);
    for (uint32_t loan : {first, second}) {
        EXPECT_FALSE(deleted("PAWN", loan));
        EXPECT_EQ(field("PAWN", loan, "TRXSTN").number(), 0);
    }
    EXPECT_EQ(count("TRX"), 0u);
    EXPECT_TRUE(ui.transcript()
                    .join(QStringLiteral("\n"))
                    .contains(QStringLiteral(
                        "Restoring Canceled Redeem Transaction item(s). Please Wait....")))
        << ui.transcript().join(QStringLiteral("\n")).toStdString();
    EXPECT_FALSE(ui.progressShown());
}

// Another workstation holds the MERCH row and sells from it while our give-back waits for the
// lock: the stock we give back is added to what the row holds after that sale.
TEST_F(TrxCancelTest, StockIsAddedToTheRowAsAnotherStationLeftIt) {
    const uint32_t ring = addRow("MERCH", {{"ITEM_NO", text("0000300")}, {"QTY", num(9)}});
    ASSERT_TRUE(area("MERCH").flush().ok());
    addLine(TrxType::Sale, ring, 2, {{"ITEM_NO", text("0000300")}});
    ASSERT_TRUE(strikeLine(*rs, 1).ok());
    ASSERT_EQ(field("MERCH", ring, "QTY").number(), 9);  // our view before the other sale

    QProcess other;
    ASSERT_TRUE(
        startRowHolder(other, QString::fromStdString(folder()), QStringLiteral("MERCH"), ring, 4));
    EXPECT_EQ(giveBackAll().linesGivenBack, 1);
    ASSERT_TRUE(other.waitForFinished(20000));
    EXPECT_EQ(other.exitCode(), 0);
    EXPECT_EQ(field("MERCH", ring, "QTY").number(), 6);
}

// A give-back whose write fails says so and leaves the row as it was, with no journal left.
TEST_F(TrxCancelTest, AFailedWriteOfTheGivenBackStockLeavesTheRowAndIsReturned) {
    const uint32_t ring = addRow("MERCH", {{"ITEM_NO", text("0000300")}, {"QTY", num(3)}});
    addLine(TrxType::Sale, ring, 2, {{"ITEM_NO", text("0000300")}});
    ASSERT_TRUE(strikeLine(*rs, 1).ok());
    ::kelvora::testing::FaultEnv faults;
    {
        const dbf::ScopedEnv installed(faults);
        ASSERT_TRUE(db.close("MERCH").ok());  // opened again through the failing Env
        (void)area("MERCH");
        faults.watch("MERCH.DBF");
        faults.failAt(1);
        auto done = trxcanc(*rs, trxmark);
        EXPECT_TRUE(faults.failed());
        EXPECT_EQ(done.status().code(), dbf::ErrorCode::IoError);
        faults.failAt(0);
        EXPECT_EQ(field("MERCH", ring, "QTY").number(), 3);
        EXPECT_FALSE(area("MERCH").holdsRecordLock(ring));
        ASSERT_TRUE(db.close("MERCH").ok());
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder() + "/UNDO.JNL")));
    EXPECT_EQ(field("MERCH", ring, "QTY").number(), 3);
}

}  // namespace
}  // namespace kelvora::transactions::testing
