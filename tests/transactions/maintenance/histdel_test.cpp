// The purge of old history over real tables: which rows it marks, what it reports, and a failed
// write that leaves the table as it was.

#include "transactions/maintenance/histdel.h"

#include <QFile>
#include <QProcess>
#include <map>

#include "other_station.h"
#include "support/fault_env.h"
#include "trx_fixture.h"

namespace kelvora::transactions::testing {
namespace {

class HistdelTest : public TrxFixture {
  protected:
    void SetUp() override {
        before = row(2026, 11, 1);
        onTheDay = row(2026, 11, 20);
        after = row(2026, 11, 21);
        undated = addRow("HISTORY", {{"TRX_TYPE", text("Sale")}});
        alreadyGone = addRow("HISTORY", {{"DATE", date(2026, 10, 1)}}, true);
    }
    uint32_t row(int year, int month, int day) {
        return addRow("HISTORY", {{"DATE", date(year, month, day)}, {"TRX_TYPE", text("Buy")}});
    }
    std::map<uint32_t, bool> marks() {
        std::map<uint32_t, bool> m;
        for (uint32_t r : {before, onTheDay, after, undated, alreadyGone})
            m[r] = deleted("HISTORY", r);
        return m;
    }

    uint32_t before = 0, onTheDay = 0, after = 0, undated = 0, alreadyGone = 0;
};

TEST_F(HistdelTest, MarksEveryRowUpToTheChosenDayAndCountsOnlyThoseItMarked) {
    EXPECT_EQ(purgeHistory(*rs, QDate(2026, 11, 20)), 3u);
    const std::map<uint32_t, bool> expected{
        {before, true}, {onTheDay, true}, {after, false}, {undated, true}, {alreadyGone, true}};
    EXPECT_EQ(marks(), expected);
    EXPECT_FALSE(area("HISTORY").holdsRecordLock(before));
    EXPECT_EQ(purgeHistory(*rs, QDate(2026, 11, 20)), 0u);  // a second run finds nothing left
    EXPECT_EQ(marks(), expected);
}

TEST_F(HistdelTest, TheCountIsShownUntilAKeyAndNoChangeLogIsWritten) {
    ui.expectWaitKey(QStringLiteral(
        "2 history records marked deleted.\rTo remove from disk use:\r'Reindex/Pack Data Files' "
        "menu choice."));
    histdelUpTo(*rs, QDate(2026, 11, 19));
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder() + "/AMD.DBF")));
}

// Another workstation holds a row's lock and changes the row: the purge waits for it, then marks
// that row too, as the other left it.
TEST_F(HistdelTest, WaitsForAnotherStationsRowLockThenCompletes) {
    ASSERT_TRUE(area("HISTORY").flush().ok());
    QProcess other;
    ASSERT_TRUE(startRowHolder(other, QString::fromStdString(folder()), QStringLiteral("HISTORY"),
                               before, 4));
    EXPECT_EQ(purgeHistory(*rs, QDate(2026, 11, 20)), 3u);
    ASSERT_TRUE(other.waitForFinished(20000));
    EXPECT_EQ(other.exitCode(), 0);
    EXPECT_TRUE(deleted("HISTORY", before));
    EXPECT_EQ(field("HISTORY", before, "QTY").number(), 4);
}

// Each write of the purge failing in turn: the rows it had marked are put back and the failure is
// raised, so no count is shown.
TEST_F(HistdelTest, AFailedWriteLeavesEveryRowAsItWasAndIsRaised) {
    const std::map<uint32_t, bool> untouched = marks();
    for (int failing = 1; failing <= 3; ++failing) {
        SCOPED_TRACE(failing);
        ::kelvora::testing::FaultEnv faults;
        {
            const dbf::ScopedEnv installed(faults);
            ASSERT_TRUE(db.close("HISTORY").ok());  // opened again through the failing Env
            (void)area("HISTORY");
            faults.watch("HISTORY.DBF");
            faults.failAt(failing);
            EXPECT_ANY_THROW((void)purgeHistory(*rs, QDate(2026, 11, 20)));
            EXPECT_TRUE(faults.failed());
            faults.failAt(0);
            ASSERT_TRUE(db.close("HISTORY").ok());
        }
        EXPECT_EQ(marks(), untouched);
    }
}

}  // namespace
}  // namespace kelvora::transactions::testing
