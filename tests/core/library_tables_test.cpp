#include "core/library_tables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/library_small.h"
#include "core/record_fields.h"
#include "core_fixture.h"
#include "platform/dbf/query.h"

namespace kelvora::core {
namespace {

using testing::CoreFixture;
using testing::num;
using testing::text;

class TablesTest : public CoreFixture {
  protected:
    // Makes a cursor with rows 1 to the given count. With 0 rows it gives the empty table needed
    // for edge cases.
    dbf::WorkArea& numbers(int rows, const char* name = "NUMS") {
        auto made = db.createCursor(name, {{"N", 'N', 3, 0}, {"T", 'C', 4, 0}});
        EXPECT_TRUE(made.ok());
        for (int i = 1; i <= rows; ++i) {
            EXPECT_TRUE((*made)->appendBlank().ok());
            set(**made, "N", num(i));
            set(**made, "T", text("r" + std::to_string(i)));
        }
        return **made;
    }
};

// Direction 2 moves forward and 1 moves back. The result is 0 after a move, -1 when already on the
// last row and 1 when already on the first. In both refused cases the pointer stays on a real row,
// so eof() is false.
TEST_F(TablesTest, NavgStopsOnTheFirstAndLastRows) {
    dbf::WorkArea& a = numbers(3);
    ASSERT_TRUE(a.goTop().ok());
    EXPECT_EQ(Navg(a, 2), 0);
    EXPECT_EQ(a.recno(), 2u);
    EXPECT_EQ(Navg(a, 2), 0);
    EXPECT_EQ(Navg(a, 2), -1);
    EXPECT_EQ(a.recno(), 3u);
    EXPECT_FALSE(a.eof());
    EXPECT_EQ(Navg(a, 1), 0);
    EXPECT_EQ(Navg(a, 1), 0);
    EXPECT_EQ(Navg(a, 1), 1);
    EXPECT_EQ(a.recno(), 1u);
}

TEST_F(TablesTest, TopAndBottomTestsLeaveThePointerAndHonourTheFilter) {
    dbf::WorkArea& a = numbers(4);
    // Leaves rows 2 and 3 visible, so the first and last rows are those of the filter, not records
    // 1 and 4. Each test has to look past the current row and come back, hence the recno checks.
    ASSERT_TRUE(a.setFilter("N > 1 AND N < 4").ok());
    ASSERT_TRUE(a.goTop().ok());
    EXPECT_EQ(a.recno(), 2u);
    EXPECT_TRUE(lTopBOF(a));
    EXPECT_FALSE(lBottomBOF(a));
    EXPECT_EQ(a.recno(), 2u);
    ASSERT_TRUE(a.skip(1).ok());
    EXPECT_FALSE(lTopBOF(a));
    EXPECT_TRUE(lBottomBOF(a));
    EXPECT_EQ(a.recno(), 3u);
    // An empty table counts as being at the top and at the bottom at once.
    dbf::WorkArea& empty = numbers(0, "NONE");
    ASSERT_TRUE(empty.goTop().ok());
    EXPECT_TRUE(lTopBOF(empty));
    EXPECT_TRUE(lBottomBOF(empty));
}

TEST_F(TablesTest, GotopAndGobottomOnlyWhileTheMainWindowIsOnTop) {
    dbf::WorkArea& a = numbers(3);
    ASSERT_TRUE(a.goTo(2).ok());
    // With another window in front, gotop does nothing and row 2 stays current.
    ui.setMainIsTop(false);
    gotop(*rs);
    EXPECT_EQ(a.recno(), 2u);
    ui.setMainIsTop(true);
    gobottom(*rs);
    EXPECT_EQ(a.recno(), 3u);
    gotop(*rs);
    EXPECT_EQ(a.recno(), 1u);
}

TEST_F(TablesTest, GoBrRecClampsAndRemembersTheTopWhenNothingIsRemembered) {
    numbers(3, "MERCH");
    dbf::WorkArea& other = numbers(1, "OTHER");
    // brno chooses the slot of brrec that holds the remembered record for MERCH. Record 9 lies
    // past the three rows, so the move ends on row 3.
    rs->brno = 2;
    rs->brrec[2] = 9;
    GoBrRec(*rs);
    EXPECT_EQ(db.area("MERCH")->recno(), 3u);
    EXPECT_EQ(db.selectedNumber(), other.number());  // the selected area stays
    // Zero means nothing is remembered. The pointer then goes from row 2 to the top, and that
    // record number, 1, is stored in the slot for next time.
    rs->brrec[2] = 0;
    ASSERT_TRUE(db.area("MERCH")->goTo(2).ok());
    GoBrRec(*rs);
    EXPECT_EQ(db.area("MERCH")->recno(), 1u);
    EXPECT_EQ(rs->brrec[2], 1u);
}

TEST_F(TablesTest, CopyStructRefusesAMissingSourceOrAnExistingTargetAndEndsTheProgram) {
    std::vector<int> ended;
    // Collects the exit codes. Each refusal calls this hook and then throws, so two refusals must
    // leave two entries.
    rs->onProgramEnd = [&](int code) { ended.push_back(code); };
    numbers(2);
    ui.expectBox(QStringLiteral("SourceAlias: GONE does not exist. Process cancelled."),
                 QStringLiteral("Main/CopyStruct Error:!"));
    EXPECT_THROW((void)CopyStruct(*rs, "GONE", "NEW", "C"), ProgramEnded);
    ui.expectBox(QStringLiteral("TargetAlias: NUMS already exists. Process cancelled."),
                 QStringLiteral("Main/CopyStruct Error:!"));
    EXPECT_THROW((void)CopyStruct(*rs, "NUMS", "NUMS", "c"), ProgramEnded);
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_TRUE(ui.verifyDone());

    // The last argument selects the kind of target in either letter case: C makes a cursor and T a
    // table on disk, which is opened by name below to check its columns.
    ASSERT_TRUE(CopyStruct(*rs, "NUMS", "EMPTYC", "c").ok());
    ASSERT_NE(db.area("EMPTYC"), nullptr);
    EXPECT_TRUE(db.area("EMPTYC")->isCursor());
    EXPECT_EQ(db.area("EMPTYC")->columns().size(), 2u);
    ASSERT_TRUE(CopyStruct(*rs, "NUMS", "NUMTABLE", "T").ok());
    auto table = db.open("NUMTABLE");
    ASSERT_TRUE(table.ok()) << table.status().message();
    EXPECT_EQ((*table)->columns()[1].width, 4);
}

TEST_F(TablesTest, TransferCursorCopiesEveryRowTheTimesAskedAndClosesTheQuery) {
    dbf::WorkArea& source = numbers(3);
    auto query = dbf::Query(source).where("N <> 2").field("n").field("t").into(db, "Q1");
    ASSERT_TRUE(query.ok());
    EXPECT_TRUE((*query)->readOnly());
    auto copy = TransferCursor(*rs, "Q1", "C1", true, 2);
    ASSERT_TRUE(copy.ok()) << copy.status().message();
    EXPECT_EQ(db.area("Q1"), nullptr);
    EXPECT_EQ(db.selected(), *copy);
    EXPECT_EQ(*(*copy)->recordCount(), 4u);
    EXPECT_TRUE((*copy)->replace("T", text("new")).ok());  // writable
    std::vector<double> seen;
    for (auto s = (*copy)->goTop(); s && !(*copy)->eof(); s = (*copy)->skip(1))
        seen.push_back(numberOrZero(**copy, "N"));
    EXPECT_EQ(seen, (std::vector<double>{1, 1, 3, 3}));
}

TEST_F(TablesTest, TrxCursorHasTheLineLayoutAndReplacesAnOldTable) {
    // The old table has a memo column, so a .FPT file lies beside the .DBF and both must go. It is
    // closed first so that the files are not held open.
    auto old = dbf::Table::create(folder() + "/TRX", {{"X", 'C', 1, 0}, {"M", 'M', 4, 0}});
    ASSERT_TRUE(old.ok());
    ASSERT_TRUE(old->close().ok());
    ASSERT_TRUE(CreateTrxCursor(*rs).ok());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("TRX.DBF"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("TRX.FPT"))));
    dbf::WorkArea* trx = db.area("TRX");
    ASSERT_NE(trx, nullptr);
    const auto& cols = trx->columns();
    // The count and the spot checks by position pin the column order, so inserting a column shifts
    // them and fails here.
    ASSERT_EQ(cols.size(), 43u);
    EXPECT_EQ(cols[0].name, "TRX_TYPE");
    EXPECT_EQ(cols[4].width, 12);
    EXPECT_EQ(cols[12].type, 'M');
    EXPECT_EQ(cols[29].name, "TAXABLE");
    EXPECT_EQ(cols[42].name, "PAWNBUY_NO");
    EXPECT_EQ(itemLabelColumns()[29].name, "NEWPAGE");
}

// The charge lives in the single row of LCTemp as N(12,5). Twelve places less the point and five
// decimals leave six digits before the point, so 1000000 does not fit and the save fails. Values
// are rounded to five decimals first: 12.345675 becomes 12.34568 and -0.000004 becomes zero.
TEST_F(TablesTest, LoanChargeKeepsFiveDecimalsAndTheSelectedArea) {
    dbf::WorkArea& a = numbers(1);
    ASSERT_TRUE(CreateLCTemp(*rs).ok());
    ASSERT_TRUE(CreateLCTemp(*rs).ok());  // a second call keeps the one row
    EXPECT_EQ(*db.area("LCTemp")->recordCount(), 1u);
    // Selects another area, so that the last check can show that saving and reading the charge do
    // not change the selection.
    ASSERT_TRUE(db.select(a.number()).ok());
    ASSERT_TRUE(SaveLC(*rs, dbf::Decimal::parse("12.345675").value()).ok());
    EXPECT_EQ(GetLC(*rs), dbf::Decimal::parse("12.34568").value());  // half away from zero
    ASSERT_TRUE(SaveLC(*rs, dbf::Decimal::parse("-0.000004").value()).ok());
    EXPECT_EQ(GetLC(*rs), dbf::Decimal());
    EXPECT_FALSE(SaveLC(*rs, dbf::Decimal::parse("1000000").value()).ok());  // past N(12,5)
    EXPECT_EQ(db.selectedNumber(), a.number());
}

TEST_F(TablesTest, ZapEmptiesACursor) {
    numbers(3);
    ASSERT_TRUE(ZapTable(*rs, "NUMS").ok());
    EXPECT_EQ(*db.area("NUMS")->recordCount(), 0u);
    EXPECT_FALSE(ZapTable(*rs, "NOPE").ok());
}

TEST_F(TablesTest, PhotoIEraseRemovesOnlyThatItemsPhoto) {
    QDir(dir.path()).mkdir(QStringLiteral("pics"));
    // Two photos with different numbers and letter case; the second must survive when the first is
    // erased.
    for (const char* name : {"pics/i0000012.jpg", "pics/I0000013.JPG"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The photo folder is read from PICT_PATH in LOCAL, so this cursor has to exist before the
    // call.
    auto local = db.createCursor("LOCAL", {{"PICT_PATH", 'C', 60, 0}});
    ASSERT_TRUE(local.ok());
    ASSERT_TRUE((*local)->appendBlank().ok());
    set(**local, "PICT_PATH", text(folder() + "/pics/"));
    EXPECT_TRUE(PhotoIErase(*rs, "0000012"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pics/i0000012.jpg"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("pics/I0000013.JPG"))));
    // The photo is already gone, so a second call returns false.
    EXPECT_FALSE(PhotoIErase(*rs, "0000012"));
    EXPECT_FALSE(PhotoIErase(*rs, "../x"));
}

}  // namespace
}  // namespace kelvora::core
