// Start-up and the workstation's folders: first run, the data folder, MERCH, the update programs,
// the record remembered by a run that did not log out, and the station log.
#include <QDir>
#include <QFile>

#include "core/run_state.h"
#include "core/startup.h"
#include "core/startup_messages.h"
#include "shop_fixture.h"

namespace kelvora::core {
namespace {

using test::num;
using test::text;

class StartFolders : public test::ShopFixture {
  public:
    // The setup form as a person would use it: it records its text and may pick a data folder.
    void setupFormPicks(const QString& dataFolder) {
        run.state.hooks.workstationSetup = [this, dataFolder](RunState& state, const QString& t) {
            formTexts << t;
            const dbf::WorkArea* local = state.db().area("LOCAL");
            proposedSyspath = QString::fromStdString(local->field("SYSPATH")->bytes()).trimmed();
            proposedPictPath = QString::fromStdString(local->field("PICT_PATH")->bytes()).trimmed();
            if (!dataFolder.isEmpty()) {
                ASSERT_TRUE(
                    state.db()
                        .area("LOCAL")
                        ->replace("SYSPATH", text((dataFolder + QLatin1Char('/')).toStdString()))
                        .ok());
            }
        };
    }
    QStringList formTexts;
    QString proposedSyspath;
    QString proposedPictPath;
};

// absolutePath() drops a trailing slash, so exactly one is added: "/a/shop" and "/a/shop/" both
// give "/a/shop/".
QString withSlash(const QString& folder) {
    return QDir(folder).absolutePath() + QLatin1Char('/');
}

// What a start that finds no MERCH in its data folder says.
QString noMerchIn(const QString& folder) {
    return QStringLiteral("The data folder %1 holds no MERCH table.").arg(withSlash(folder));
}

// A blank SYSPATH is what marks a first run here. The form opens once, with the hint, and the
// folder picked in it holds MERCH, so the start goes on with that folder as datapath.
TEST_F(StartFolders, FirstRunProposesTheProgramFolderInTheSetupForm) {
    setField(program(), "LOCAL", 1, "SYSPATH", text(""));
    setupFormPicks(data());
    EXPECT_EQ(startup().run(), StepOutcome::Continue);
    EXPECT_EQ(formTexts, QStringList{msg::kFirstRunHint});
    EXPECT_EQ(proposedSyspath, withSlash(program()));
    EXPECT_EQ(proposedPictPath, withSlash(program()) + QStringLiteral("IMAGES/"));
    EXPECT_EQ(run.state.datapath, withSlash(data()).toStdString());
}

// The form opens twice. The first time it gives the first-run hint; the proposed program folder is
// accepted but holds no MERCH, so it opens again with the invalid-directory text. Left unchanged
// once more, the start ends with the box.
TEST_F(StartFolders, FirstRunAcceptedWithoutShopTablesEndsSayingSo) {
    setField(program(), "LOCAL", 1, "SYSPATH", text(""));
    setupFormPicks({});
    // The expected box has to be registered before the run; verifyDone() afterwards checks that it
    // was really shown.
    run.ui.expectBox(noMerchIn(program()), msg::kNotice);
    EXPECT_EQ(startup().run(), StepOutcome::Stop);
    EXPECT_EQ(formTexts, (QStringList{msg::kFirstRunHint, msg::kInvalidServerDirectory}));
    EXPECT_TRUE(run.ui.verifyDone());
}

// SYSPATH is filled in here, so the form gives the invalid-directory text and not the first-run
// hint.
TEST_F(StartFolders, DataFolderThatCannotBeEnteredOpensTheSetupForm) {
    setField(program(), "LOCAL", 1, "SYSPATH", text(folder("gone").toStdString() + "/"));
    setupFormPicks(data());
    EXPECT_EQ(startup().run(), StepOutcome::Continue);
    EXPECT_EQ(formTexts, QStringList{msg::kInvalidServerDirectory});
}

// With SYSPATH already set the form gets one chance only: accepted unchanged, it is followed by
// the box and the stop.
TEST_F(StartFolders, MissingMerchOpensTheSetupFormThenEndsSayingSo) {
    removeTable(data(), "MERCH");
    setupFormPicks({});
    run.ui.expectBox(noMerchIn(data()), msg::kNotice);
    EXPECT_EQ(startup().run(), StepOutcome::Stop);
    EXPECT_EQ(formTexts, QStringList{msg::kInvalidServerDirectory});
    EXPECT_TRUE(run.ui.verifyDone());
}

TEST_F(StartFolders, ShopTableInTheProgramFolderNeverStandsInForTheDataFolders) {
    removeTable(data(), "MERCH");
    // A decoy: if start-up looked for MERCH in the program folder as well, it would find this one
    // and the expected box, which names the data folder, would not appear.
    test::makeTable(program(), "MERCH", {{"ITEM_NO", 'C', 7, 0}});
    setupFormPicks({});
    run.ui.expectBox(noMerchIn(data()), msg::kNotice);
    EXPECT_EQ(startup().run(), StepOutcome::Stop);
    EXPECT_TRUE(run.ui.verifyDone());
}

TEST_F(StartFolders, SingleStationInstallKeepsItsTablesInTheProgramFolder) {
    // The files are moved, not copied, so the start can succeed only by finding them in the
    // program folder. QFile::rename just returns false for a file that does not exist, so a table
    // without a memo or index file does no harm.
    for (const char* table : {"MERCH", "VEKSYS", "STATLOG", "PARAMS"})
        for (const char* ext : {".DBF", ".FPT", ".CDX"})
            QFile::rename(QDir(data()).filePath(QLatin1String(table) + QLatin1String(ext)),
                          QDir(program()).filePath(QLatin1String(table) + QLatin1String(ext)));
    setField(program(), "LOCAL", 1, "SYSPATH", text(withSlash(program()).toStdString()));
    EXPECT_EQ(startup().run(), StepOutcome::Continue);
    EXPECT_EQ(run.state.thecompany, "Test Pawn & Loan");
}

// One update program: the folder it lies in, the JSON value it reports, and whether its file must
// be gone after the start.
struct UpgradeCase {
    const char* name;
    const char* where;  // "program" or "data"
    const char* result;
    bool erased;
};

class UpgradeProgram : public StartFolders, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeProgram, RunsFromTheProgramFolderOnly) {
    const UpgradeCase& c = GetParam();
    const QString folder = QLatin1String(c.where) == QLatin1String("data") ? data() : program();
    const QString hook = QDir(folder).filePath(QStringLiteral("upgrade32_40"));
    // The script creates this file when it runs, which tells "ran and was kept" apart from "never
    // ran".
    const QString marker = root.filePath(QStringLiteral("ran"));
    // For the "Done" case the script prints {"result": true}; the marker is touched first,
    // whatever the result.
    writeScript(hook, QByteArray("#!/bin/sh\ntouch ") + marker.toUtf8() +
                          "\necho '{\"result\": " + c.result + "}'\n");
    EXPECT_EQ(startup().run(), StepOutcome::Continue);  // start-up goes on either way
    EXPECT_EQ(QFile::exists(hook), !c.erased);
    EXPECT_EQ(QFile::exists(marker), QLatin1String(c.where) == QLatin1String("program"));
}

// The copy in the data folder would report true and so be erased if it were run; it has to survive
// and leave no marker.
INSTANTIATE_TEST_SUITE_P(Cases, UpgradeProgram,
                         ::testing::Values(UpgradeCase{"Done", "program", "true", true},
                                           UpgradeCase{"NotDone", "program", "false", false},
                                           UpgradeCase{"OnlyInTheDataFolder", "data", "true",
                                                       false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two starts over the same folders: the first without SCANNER.OCX keeps reg.app, the second with
// it erases the file. The tables are closed in between so that the second start opens them anew.
TEST_F(StartFolders, ScannerMarkerIsErasedOnlyBesideTheControl) {
    touch(QDir(program()).filePath(QStringLiteral("reg.app")));
    ASSERT_EQ(startup().run(), StepOutcome::Continue);
    (void)run.db.closeAll();
    EXPECT_TRUE(QFile::exists(QDir(program()).filePath(QStringLiteral("reg.app"))));
    touch(QDir(program()).filePath(QStringLiteral("SCANNER.OCX")));
    ASSERT_EQ(startup().run(), StepOutcome::Continue);
    EXPECT_FALSE(QFile::exists(QDir(program()).filePath(QStringLiteral("reg.app"))));
}

// The first two numbers are stored in LOCAL before the start; brno and remembered are the page and
// record expected after it.
struct LastRunCase {
    const char* name;
    int userNo;
    int dbrno;
    int brno;
    uint32_t remembered;
};

class LastRun : public StartFolders, public ::testing::WithParamInterface<LastRunCase> {};

TEST_P(LastRun, RestoresThePagesRecordOnlyAfterARunWithoutLogout) {
    const LastRunCase& c = GetParam();
    setField(program(), "LOCAL", 1, "USER_NO", num(c.userNo));
    setField(program(), "LOCAL", 1, "DBRNO", num(c.dbrno));
    // The same record is stored in every case, so a remembered 0 can come only from the user
    // number being 0, the sign of an orderly exit.
    setField(program(), "LOCAL", 1, "RECNO", num(42));
    ASSERT_EQ(startup().run(), StepOutcome::Continue);
    EXPECT_EQ(run.state.brno, c.brno);
    // Only the restored page may carry the record: for "WithoutLogout" brrec[2] is 42 and pages 0,
    // 1, 3 and 4 stay 0.
    for (int page = 0; page <= 4; ++page)
        EXPECT_EQ(run.state.brrec[static_cast<size_t>(page)], page == c.brno ? c.remembered : 0u);
    (void)run.db.closeAll();
    // The page in use is also written back to LOCAL, so a stored 0 reads 1 after the start.
    EXPECT_EQ(fieldOf(program(), "LOCAL", 1, "DBRNO"), num(c.brno));
}

// In "PageZeroBecomesOne" the record follows the corrected page: brrec[1] is 42 and brrec[0] stays
// 0.
INSTANTIATE_TEST_SUITE_P(Cases, LastRun,
                         ::testing::Values(LastRunCase{"WithoutLogout", 3, 2, 2, 42},
                                           LastRunCase{"AfterOrderlyExit", 0, 2, 2, 0},
                                           LastRunCase{"PageZeroBecomesOne", 3, 0, 1, 42}),
                         [](const auto& info) { return std::string(info.param.name); });

// Row 5 is a login left behind by another station. As no such station is running, start-up must
// not count it as a user elsewhere and must blank the row.
TEST_F(StartFolders, StaleLoginsAreClearedWhenNoOtherStationRuns) {
    setField(data(), "STATLOG", 5, "USER_NO", num(7));
    setField(data(), "STATLOG", 5, "TIME_DATE", text("10:00:00  12/20/2026"));
    Startup& s = startup();
    ASSERT_EQ(s.run(), StepOutcome::Continue);
    EXPECT_EQ(s.usersElsewhere(), 0);
    (void)run.db.closeAll();
    EXPECT_EQ(fieldOf(data(), "STATLOG", 5, "USER_NO"), num(0));
    // The field comes back at its full width of 20, so the cleared value is compared with 20
    // blanks, not with an empty text.
    EXPECT_EQ(fieldOf(data(), "STATLOG", 5, "TIME_DATE"), text(std::string(20, ' ')));
}

TEST_F(StartFolders, LoginThatCannotTakeTheStationRowStops) {
    run.state.hooks.login = [](RunState&) { return -1; };
    EXPECT_EQ(startup().run(), StepOutcome::Stop);
    EXPECT_TRUE(run.db.openAreas().empty());
}

// Rows of each main table: held by this station (1), by another station (2, deleted), free and
// deleted, free, held by this station and deleted.
void fillSoftLocks(test::ShopFixture& f) {
    for (const char* table : {"HISTORY", "MERCH", "PAWN", "LAYAWAY"}) {
        dbf::Session session({f.data().toStdString()});
        auto area = session.open(table);
        ASSERT_TRUE(area.ok());
        for (int stn : {1, 2, 0, 0, 1}) {
            ASSERT_TRUE((*area)->appendBlank().ok());
            ASSERT_TRUE((*area)->replace("TRXSTN", num(stn)).ok());
        }
        ASSERT_TRUE((*area)->goTo(2).ok());
        ASSERT_TRUE((*area)->deleteRow().ok());
        ASSERT_TRUE((*area)->goTo(3).ok());
        ASSERT_TRUE((*area)->deleteRow().ok());
        ASSERT_TRUE((*area)->goTo(5).ok());
        ASSERT_TRUE((*area)->deleteRow().ok());
    }
}

struct CleanupCase {
    const char* name;
    int level;
};

class SoftLockCleanup : public StartFolders, public ::testing::WithParamInterface<CleanupCase> {};

TEST_P(SoftLockCleanup, FreesThisStationsRowsAtEveryLogin) {
    fillSoftLocks(*this);
    const int level = GetParam().level;
    run.state.hooks.login = [level](RunState& state) {
        state.maccess = level;
        return 0;
    };
    ASSERT_EQ(startup().run(), StepOutcome::Continue);
    (void)run.db.closeAll();
    // Only this station's rows are freed (deleted ones too, and they stay deleted); another
    // station's rows are that station's to free.
    for (const char* table : {"HISTORY", "MERCH", "PAWN", "LAYAWAY"}) {
        EXPECT_EQ(fieldOf(data(), table, 1, "TRXSTN"), num(0)) << table;
        EXPECT_EQ(fieldOf(data(), table, 2, "TRXSTN"), num(2)) << table;
        EXPECT_TRUE(deletedAt(data(), table, 2)) << table;
        EXPECT_TRUE(deletedAt(data(), table, 3)) << table;  // a free deleted row stays deleted
        EXPECT_EQ(fieldOf(data(), table, 5, "TRXSTN"), num(0)) << table;
        EXPECT_TRUE(deletedAt(data(), table, 5)) << table;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftLockCleanup,
                         ::testing::Values(CleanupCase{"LevelFive", 5}, CleanupCase{"LevelFour", 4},
                                           CleanupCase{"LevelOne", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvora::core
