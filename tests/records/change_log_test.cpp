// The change log: made with its tags and catalogue row on the first change, appended to after, and
// made once when two stations log their first changes at the same time.
#include "records/change_log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"

namespace kelvora::records {
namespace {

// Makes the catalogue table the log has to be entered in. Its single row is for another file, so
// any AMD.DBF row found later was added by the code under test.
void makeCatalogue(const std::string& folder) {
    auto created = dbf::Table::create(folder + "/REBUILD.DBF", {{"FILE_NAME", 'C', 12, 0},
                                                                {"REC_OPTS", 'C', 40, 0},
                                                                {"GEN_OPTS", 'C', 40, 0},
                                                                {"MEMO1", 'M', 0, 0},
                                                                {"MEMO2", 'M', 0, 0},
                                                                {"MEMO3", 'M', 0, 0},
                                                                {"TAG_COUNT", 'N', 3, 0}});
    ASSERT_TRUE(created.ok());
    std::string record = created->blankRecord();
    // Byte 0 of a DBF record is the deletion mark, so FILE_NAME starts at 1. Nine characters
    // replace nine, which keeps the record's length; the rest of the 12-character field stays
    // blank.
    record.replace(1, 9, "TOOLS.APP");
    ASSERT_TRUE(created->appendRecord(record.data()).ok());
    // Closed here so that the stations can open the catalogue themselves.
    ASSERT_TRUE(created->close().ok());
}

// Everything one running program needs to log a change: its own session, a fixed clock and a
// scripted user interface whose failures fail the test.
struct Station {
    explicit Station(const std::string& folder)
        : clock(QDateTime(QDate(2026, 12, 21), QTime(10, 15, 0))),
          ui(keys, clock),
          db({folder}),
          state(ui, clock, db) {
        // Ends with a slash, unlike the folder given to the session.
        state.datapath = folder + "/";
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    }
    // The order of these members matters: they are built from top to bottom, and `ui` takes `keys`
    // and `clock`, while `state` takes `ui`, `clock` and `db`.
    ui::HotKeys keys;
    os::TestClock clock;
    ui::ScriptedUi ui;
    dbf::Session db;
    core::RunState state;
};

int catalogueRows(dbf::Session& db, const char* name) {
    auto rebuild = db.open("REBUILD");
    EXPECT_TRUE(rebuild.ok());
    // The $ operator asks whether the text on its left occurs in the text on its right, so the
    // padding of FILE_NAME does not matter.
    auto n = (*rebuild)->count(std::string("'") + name + "' $ FILE_NAME AND !DELETED()");
    EXPECT_TRUE(db.close("REBUILD").ok());
    // A failed count gives -1, which cannot be mistaken for a catalogue without the row.
    return n ? static_cast<int>(*n) : -1;
}

TEST(ChangeLog, FirstChangeMakesTheTableAndItsCatalogueRowThenAppends) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    makeCatalogue(folder);
    Station station(folder);
    // The folder has no AMD table yet, so this call has to make it before adding its row; the
    // second call finds it there.
    addmoddel(station.state, "000123", "0000456", 7, "MERCH - Add ");
    addmoddel(station.state, "000000", "0000000", 7, "Merged 12C/Vs into 0000012345678901");
    EXPECT_TRUE(station.db.openAreas().empty());  // no station keeps AMD open

    auto amd = station.db.open("AMD");
    ASSERT_TRUE(amd.ok()) << amd.status().message();
    EXPECT_EQ(*(*amd)->recordCount(), 2u);
    std::vector<std::string> tags;
    for (const auto& t : (*amd)->store().tags())
        tags.push_back(t.name);
    EXPECT_EQ(tags, (std::vector<std::string>{"DATE_TIME", "TRX_NO", "USER_NO", "ACTION"}));
    ASSERT_TRUE((*amd)->goTo(1).ok());
    EXPECT_EQ((*amd)->field("TRX_NO")->bytes(), "000123");
    EXPECT_EQ((*amd)->field("ITEM_NO")->bytes(), "0000456");
    EXPECT_EQ((*amd)->field("USER_NO")->number(), 7);
    // ACTION is 25 characters wide, so shorter text comes back padded with blanks.
    EXPECT_EQ((*amd)->field("ACTION")->bytes(), "MERCH - Add              ");
    EXPECT_FALSE((*amd)->field("DATE_TIME")->dateTime().empty());
    ASSERT_TRUE((*amd)->goTo(2).ok());
    EXPECT_EQ((*amd)->field("ACTION")->bytes(), "Merged 12C/Vs into 000001");  // cut to 25
    ASSERT_TRUE((*amd)->setOrder("USER_NO").ok());
    // Finds the user through the tag, which shows that the rows were entered in the index and not
    // just in the table.
    EXPECT_TRUE(*(*amd)->seek(dbf::Value::number(7)));
    ASSERT_TRUE(station.db.close("AMD").ok());

    EXPECT_EQ(catalogueRows(station.db, "AMD.DBF"), 1);
    auto rebuild = station.db.open("REBUILD");
    ASSERT_TRUE(rebuild.ok());
    ASSERT_TRUE(*(*rebuild)->locate("'AMD.DBF' $ FILE_NAME"));
    // One for each of the four tags listed above.
    EXPECT_EQ((*rebuild)->field("TAG_COUNT")->number(), 4);
    EXPECT_NE((*rebuild)->field("MEMO2")->bytes().find("ACTION;ACTION;;"), std::string::npos);
    EXPECT_FALSE((*rebuild)->field("MEMO3")->bytes().empty());
}

// The other station: logs its changes as soon as the folder is there.
TEST(Role, LogChanges) {
    // Set by the test below when it starts this program again. In an ordinary run it is empty and
    // the test is skipped.
    const QString folder = qEnvironmentVariable("KELVORA_ROLE_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "run only as the other station";
    Station station(folder.toStdString());
    for (int i = 0; i < 5; ++i)
        addmoddel(station.state, "000002", "0000002", 2, "PAWN - Change ");
}

TEST(ChangeLog, TwoStationsLoggingTheirFirstChangesAtOnceMakeOneTableAndOneRow) {
    // Which station comes first depends on timing, so the race is run three times, each in a new
    // folder.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        makeCatalogue(folder);
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELVORA_ROLE_FOLDER"), dir.path());
        other.setProcessEnvironment(env);
        // Passes the child's output through, so its failed checks can be read in this run's log.
        other.setProcessChannelMode(QProcess::ForwardedChannels);
        // Starts this same test program, limited to the test that plays the other station.
        other.start(QStringLiteral(KELVORA_TEST_BINARY),
                    {QStringLiteral("--gtest_filter=Role.LogChanges")});
        ASSERT_TRUE(other.waitForStarted());
        {
            // In a block of its own, so this station's session is gone before the results are
            // checked.
            Station station(folder);
            for (int i = 0; i < 5; ++i)
                addmoddel(station.state, "000001", "0000001", 1, "HISTORY - (Sale) VOID");
        }
        ASSERT_TRUE(other.waitForFinished(30000));
        // GoogleTest exits with a code other than 0 if a check failed, which carries the child's
        // failures over to this test.
        EXPECT_EQ(other.exitCode(), 0);
        dbf::Session db({folder});
        auto amd = db.open("AMD");
        ASSERT_TRUE(amd.ok());
        // Five rows from each station: none lost, and no table replaced by the other's.
        EXPECT_EQ(*(*amd)->recordCount(), 10u);
        ASSERT_TRUE((*amd)->setOrder("USER_NO").ok());
        EXPECT_EQ(*(*amd)->count(), 10u);  // the index holds every row
        ASSERT_TRUE(db.close("AMD").ok());
        EXPECT_EQ(catalogueRows(db, "AMD.DBF"), 1);
        // Nothing of the building is left behind.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("AMD.NEW*")}, QDir::AllEntries).size(),
                  0);
    }
}

}  // namespace
}  // namespace kelvora::records
