#include "core/startup.h"

#include <QProcess>
#include <functional>

#include "core/error_handler.h"
#include "core/named_values.h"
#include "core/startup_messages.h"
#include "core/statlog.h"
#include "core/workarea_stack.h"
#include "second_station.h"
#include "shop_fixture.h"

namespace kelvora::core {
namespace {

using test::num;
using test::text;

QKeyCombination ctrl(Qt::Key key) {
    return QKeyCombination(Qt::ControlModifier, key);
}
QKeyCombination alt(Qt::Key key) {
    return QKeyCombination(Qt::AltModifier, key);
}

// Stands in for a site program: a shell script that prints its result as JSON. With "-1" put in
// place of %1 it prints {"result": -1}.
const QByteArray kResultHook = "#!/bin/sh\necho '{\"result\": %1}'\n";

// Works on a copy, because replace() changes the array it is called on and the template is const.
QByteArray resultHook(const char* result) {
    return QByteArray(kResultHook).replace("%1", result);
}

class Start : public test::ShopFixture {};

TEST_F(Start, FoldersMadeByTheSetupToolAreAcceptedAndTheRunIsReady) {
    EXPECT_EQ(startup().run(), StepOutcome::Continue);
    EXPECT_TRUE(run.ui.verifyDone());
    EXPECT_EQ(run.state.thecompany, "Test Pawn & Loan");
    // The start leaves the process in the data folder, so relative paths resolve there from now
    // on.
    EXPECT_EQ(QDir::currentPath(), QDir(data()).absolutePath());
    // The program folder is kept with its trailing slash.
    EXPECT_EQ(run.state.localpath,
              (QDir(program()).absolutePath() + QLatin1Char('/')).toStdString());
    EXPECT_EQ(GetVal(run.state, QStringLiteral("TrxHeader")), dbf::Value::character("-----"));
    EXPECT_EQ(stackDepth(run.state), 1u);
    EXPECT_EQ(run.state.maccess, 0);  // nobody logs in until the login is there
    // Variables start with a value of their own type: a logical, a number and an empty date.
    EXPECT_EQ(run.state.variable("taxable"), dbf::Value::logical(true));
    EXPECT_EQ(run.state.variable("cust_no"), dbf::Value::number(0));
    EXPECT_EQ(run.state.variable("duedate"), dbf::Value::date({}));
    // The lock on the row of this station's number is still held after run() returns; that is how
    // a second station with the same number is noticed.
    EXPECT_TRUE(run.db.area("STATLOG")->holdsRecordLock(1));
    ui::HotKeys& keys = run.keys;
    for (QKeyCombination key :
         {QKeyCombination(Qt::Key_Escape), ctrl(Qt::Key_W), QKeyCombination(Qt::Key_F1),
          ctrl(Qt::Key_M), ctrl(Qt::Key_Home), ctrl(Qt::Key_End), alt(Qt::Key_0), alt(Qt::Key_5)})
        EXPECT_TRUE(keys.isBound(key)) << keys.describe().toStdString();
    // These depend on the shop: Ctrl+F9 and Plus on BARCODE in PARAMS, Ctrl+F2 on a custom1
    // program. The untouched shop has neither.
    for (QKeyCombination key : {ctrl(Qt::Key_F9), QKeyCombination(Qt::Key_Plus), ctrl(Qt::Key_F2)})
        EXPECT_FALSE(keys.isBound(key)) << keys.describe().toStdString();
}

TEST_F(Start, BarcodeKeysAndTheSiteProgramAreBoundWhenTheyApply) {
    setField(data(), "PARAMS", 1, "BARCODE", dbf::Value::logical(true));
    writeScript(QDir(program()).filePath(QStringLiteral("custom1")), resultHook("true"));
    ASSERT_EQ(startup().run(), StepOutcome::Continue);
    EXPECT_TRUE(run.keys.isBound(ctrl(Qt::Key_F9)));
    EXPECT_TRUE(run.keys.isBound(QKeyCombination(Qt::Key_Plus)));
    EXPECT_TRUE(run.keys.isBound(ctrl(Qt::Key_F2)));
}

// The start makes the data folder current, so a lookup of custom1 by bare name could find this
// script. Only the program folder may supply it.
TEST_F(Start, SiteProgramInTheDataFolderIsNeverBound) {
    writeScript(QDir(data()).filePath(QStringLiteral("custom1")), resultHook("true"));
    ASSERT_EQ(startup().run(), StepOutcome::Continue);
    EXPECT_FALSE(run.keys.isBound(ctrl(Qt::Key_F2)));
}

// The lowest width that passes; 799 is among the stopping cases below. The replaced screenWidth
// makes the result independent of the real display.
TEST_F(Start, ScreenOf800PixelsGoesOn) {
    Startup& s = startup();
    s.screenWidth = [] { return 800; };
    EXPECT_EQ(s.checkScreen(), StepOutcome::Continue);
}

// A failure inside a start-up step (here a refused write during the ordering) shows the error
// box naming the file and the operation, and the start stops with the station logged out.
TEST_F(Start, AFailureInsideAStepShowsTheErrorBoxAndStops) {
    const QString message = QStringLiteral("Cannot write /shop/MERCH.DBF: Permission denied");
    const int line = __LINE__ + 1;
    run.state.hooks.orderTables = [&](RunState&) { throw os::ProgramError(message); };
    os::FailureReport report;
    report.message = message;
    report.line = line;
    run.ui.expectBox(errorText(report), QStringLiteral("Program ERROR:"));
    EXPECT_EQ(startup().run(), StepOutcome::Stop);
    EXPECT_TRUE(run.ui.verifyDone());
    EXPECT_TRUE(run.db.openAreas().empty());
}

// A failure after the login logs the station out before the start ends.
TEST_F(Start, AFailureAfterTheLoginLeavesTheStationLoggedOut) {
    const QString message = QStringLiteral("Cannot read /shop/MENU.DBF: Input/output error");
    const int line = __LINE__ + 6;
    run.state.hooks.installMenu = [&](RunState& rs) {
        ASSERT_EQ(StatLog(rs, QStringLiteral("ANN"), 1, 1), 0);
        dbf::WorkArea* local = rs.db().area("LOCAL");
        ASSERT_NE(local, nullptr);
        ASSERT_TRUE(local->replace("USER_NO", num(1)).ok());
        throw os::ProgramError(message);
    };
    os::FailureReport report;
    report.message = message;
    report.line = line;
    run.ui.expectBox(errorText(report), QStringLiteral("Program ERROR:"));
    EXPECT_EQ(startup().run(), StepOutcome::Stop);
    EXPECT_TRUE(run.ui.verifyDone());
    EXPECT_EQ(fieldOf(data(), "STATLOG", 1, "USER_NO"), num(0));
    EXPECT_EQ(fieldOf(program(), "LOCAL", 1, "USER_NO"), num(0));
}

// A station log that is there but does not open is named with what is wrong with it (a missing
// one is the setup message).
// A station log whose header does not read is repaired from its stored definition, every row
// kept (so nothing is said), and the start goes on with this station's row taken.
TEST_F(Start, ADamagedStationLogIsRepairedAndTheStartGoesOn) {
    const QString path = QDir(data()).filePath(QStringLiteral("STATLOG.DBF"));
    {
        QFile file(path);
        // ReadWrite leaves the rest of the file in place; WriteOnly would truncate it and lose the
        // rows counted below. The file closes at the end of the block, before the start reads it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(8);
        file.write(QByteArray(4, '\0'));  // header and record lengths 0
    }
    EXPECT_EQ(startup().run(), StepOutcome::Continue);
    EXPECT_TRUE(run.ui.verifyDone());
    EXPECT_TRUE(QDir(data()).exists(QStringLiteral("damaged")));
    ASSERT_NE(run.db.area("STATLOG"), nullptr);
    auto rows = run.db.area("STATLOG")->recordCount();
    ASSERT_TRUE(rows.ok());
    // A station's number is its row in this log, so a repair that dropped rows would make the
    // highest station numbers invalid.
    EXPECT_EQ(*rows, 99u);
}

// Start-ups that stop with a message.
struct StopCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // Runs after the Startup object exists and before run(), so it can change the shop's files or
    // the object's hooks.
    std::function<void(test::ShopFixture&, Startup&)> arrange;
    QString text;
    QString title;
    // Left empty by cases with nothing more to check; the test looks before calling it.
    std::function<void(test::ShopFixture&)> verify = {};
};

class StartStops : public Start, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StartStops, WithItsMessage) {
    const StopCase& c = GetParam();
    Startup& s = startup();
    c.arrange(*this, s);
    run.ui.expectBox(c.text, c.title);
    EXPECT_EQ(s.run(), StepOutcome::Stop);
    EXPECT_TRUE(run.ui.verifyDone());
    if (c.verify) c.verify(*this);
}

// Changes the workstation's own record in the program folder, not the shared station log.
void setStation(test::ShopFixture& f, int station) {
    test::ShopFixture::setField(f.program(), "LOCAL", 1, "STATION_NO", num(station));
}

void update40(test::ShopFixture& f, const QByteArray& body) {
    test::ShopFixture::writeScript(QDir(f.program()).filePath(QStringLiteral("UPDATE40")), body);
}

// Tells the outcomes of an update apart: the program is removed after result 0 and stays after a
// failure, a crash or a missing result.
bool update40Present(test::ShopFixture& f) {
    return QFile::exists(QDir(f.program()).filePath(QStringLiteral("UPDATE40")));
}

// An update that ends normally but prints no result counts as incomplete, just like one killed by
// a signal. A finished update also stops the start, with its own message and title.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartStops,
    ::testing::Values(
        StopCase{"ScreenOf799Pixels", [](auto&, Startup& s) { s.screenWidth = [] { return 799; }; },
                 msg::kScreenTooSmall, msg::kNotice},
        StopCase{"NoWorkstationRecordInTheStartFolder",
                 [](auto& f, Startup&) {
                     // A missing LOCAL gives the same text as a missing VEKSYS below, but under
                     // the start-up error title.
                     QFile::remove(QDir(f.program()).filePath(QStringLiteral("LOCAL.DBF")));
                 },
                 msg::kIncorrectSetup, msg::kStartupError},
        StopCase{"NoSystemRecord",
                 [](auto& f, Startup&) { test::ShopFixture::removeTable(f.data(), "VEKSYS"); },
                 msg::kIncorrectSetup, msg::kNotice},
        StopCase{"StationNumberZero", [](auto& f, Startup&) { setStation(f, 0); },
                 msg::invalidStationNumber(0), msg::kNotice},
        StopCase{"StationNumberNegative", [](auto& f, Startup&) { setStation(f, -1); },
                 msg::invalidStationNumber(-1), msg::kNotice},
        StopCase{"StationNumberBeyondTheStationLog",
                 [](auto& f, Startup&) {
                     setStation(f, 12);
                     dbf::Session session({f.data().toStdString()});
                     // pack() rewrites the table and needs it opened exclusively.
                     dbf::AreaOpenOptions alone;
                     alone.exclusive = true;
                     auto statlog = session.open("STATLOG", alone);
                     ASSERT_TRUE(statlog.ok());
                     // This only marks the rows as deleted; pack() then removes them, leaving 10,
                     // so station 12 lies beyond the end.
                     ASSERT_TRUE((*statlog)->deleteFor("RECNO() > 10").ok());
                     ASSERT_TRUE((*statlog)->pack().ok());
                 },
                 msg::invalidStationNumber(12), msg::kNotice,
                 [](auto& f) {
                     dbf::Session session({f.data().toStdString()});
                     auto statlog = session.open("STATLOG");
                     ASSERT_TRUE(statlog.ok());
                     EXPECT_EQ((*statlog)->recordCount().value(), 10u);  // nothing appended
                 }},
        StopCase{"UpdateReportingFailure", [](auto& f, Startup&) { update40(f, resultHook("-1")); },
                 msg::kUpdateIncomplete, msg::kNotice,
                 [](auto& f) { EXPECT_TRUE(update40Present(f)); }},
        StopCase{"UpdateThatCrashes",
                 [](auto& f, Startup&) { update40(f, "#!/bin/sh\nkill -SEGV $$\n"); },
                 msg::kUpdateIncomplete, msg::kNotice,
                 [](auto& f) { EXPECT_TRUE(update40Present(f)); }},
        StopCase{"UpdateWithoutResult", [](auto& f, Startup&) { update40(f, "#!/bin/sh\n"); },
                 msg::kUpdateIncomplete, msg::kNotice,
                 [](auto& f) { EXPECT_TRUE(update40Present(f)); }},
        StopCase{"UpdateDone", [](auto& f, Startup&) { update40(f, resultHook("0")); },
                 msg::kUpdateFinished, msg::kKelvoraUpdate,
                 [](auto& f) { EXPECT_FALSE(update40Present(f)); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvora::core
