// The debug console: what levels 0 to 5 get, tables back on their records on exit with the
// selection and hot keys as before, and "(IF YOU GET STUCK)" ending a child process at once
// without the logout.
#include "menu/debug_console.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLineEdit>
#include <QTemporaryDir>

#include "core/run_state.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/table_grid_model.h"

namespace kelvora::menu {
namespace {

// Opens the debug console through debug() over three small real tables in a temporary folder, with
// a scripted user interface in place of a user. A test registers a handler for the form named
// "debug" and then calls debug(); the handler runs while the form is open, works the console and
// closes it with done(), except where the process is meant to end inside it. What debug() left
// behind is looked at after it returns. The constructor's tables, hot key and run state are the
// common starting point.
class DebugConsoleTest : public ::testing::Test {
  protected:
    DebugConsoleTest() {
        // Failures the scripted interface reports by itself become failures of the running test;
        // without this only the EXPECT lines would count.
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        db.setFolders({dir.path().toStdString()});
        rs.datapath = rs.localpath = dir.path().toStdString() + "/";
        for (const char* name : {"EMPTY", "TWO", "THREE"}) {
            // The table is created and closed first, then opened again through the session, since
            // the console lists and moves the session's work areas.
            auto t = dbf::Table::create(dir.path().toStdString() + "/" + name, {{"N", 'N', 3, 0}});
            EXPECT_TRUE(t.ok());
            EXPECT_TRUE(t->close().ok());
            auto a = db.open(name);
            EXPECT_TRUE(a.ok());
            // Zero, two and three rows give a table with no record to return to, one that can
            // stand past its end, and one with a middle record.
            const int rows = std::string(name) == "TWO" ? 2 : std::string(name) == "THREE" ? 3 : 0;
            for (int i = 0; i < rows; ++i)
                EXPECT_TRUE((*a)->appendBlank().ok());
        }
        // Gives the hot keys something to lose: with no key bound, clearing and restoring them
        // could not be told apart from doing nothing.
        keys.bind(
            QKeyCombination(Qt::Key_F5), [] {}, QStringLiteral("F5"));
    }

    // Members are built in this order and destroyed in reverse. The interface takes the keys and
    // clock, and the run state takes the interface, clock and session, so each stands after what
    // it is given, and the folder outlasts the open tables.
    QTemporaryDir dir;
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    core::RunState rs{ui, clock, db};
};

TEST_F(DebugConsoleTest, WhatEachLevelGets) {
    for (int level = 0; level <= 5; ++level) {
        rs.maccess = level;
        // The handler is only registered here; it runs inside the debug() call further down, so
        // the captured level is still the current one.
        ui.onForm(QStringLiteral("debug"), [&](ui::Form& f) {
            auto& console = dynamic_cast<DebugConsole&>(f);
            const QStringList info = console.infoLines();
            EXPECT_EQ(info.value(0), QStringLiteral("DEBUG CALLED FROM: MAINBROW/TRXLINE"));
            EXPECT_EQ(info.value(1),
                      QStringLiteral("READ LEVEL=0"));  // the loops open when it was called
            EXPECT_EQ(info.value(2), QStringLiteral("Tables in use."));
            // Three fixed lines and the three tables opened by the constructor make six.
            EXPECT_EQ(info.size(), 6);  // one line per open table
            const bool five = level == 5;
            EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("Command")) != nullptr, five);
            EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("Variables")) != nullptr, five);
            // Below level 5 the command gives back an empty string, so an empty answer is the sign
            // of refusal.
            EXPECT_EQ(console.runCommand(QStringLiteral("LIST")).isEmpty(), !five);
            EXPECT_EQ(console.variablesLike(QStringLiteral("mac*")),
                      five ? QStringLiteral("maccess = 5.00") : QString());
            EXPECT_FALSE(keys.isBound(QKeyCombination(Qt::Key_F5)));  // cleared while open
            // Closes the form so that debug() returns and the loop goes on to the next level.
            f.done(0);
        });
        debug(rs, QStringLiteral("MAINBROW/TRXLINE"));
    }
}

TEST_F(DebugConsoleTest, TablesGoBackToTheirRecordsOnExit) {
    rs.maccess = 5;
    dbf::WorkArea& two = *db.area("TWO");
    dbf::WorkArea& three = *db.area("THREE");
    // Three different positions to restore: TWO past its last record, THREE on record 2 of 3, and
    // EMPTY where its opening left it.
    ASSERT_TRUE(two.goBottom().ok());
    ASSERT_TRUE(two.skip(1).ok());  // past its end
    ASSERT_TRUE(three.goTo(2).ok());
    ASSERT_TRUE(db.select("THREE").ok());
    const int selected = db.selectedNumber();
    const QString keysBefore = keys.describe();
    ui.onForm(QStringLiteral("debug"), [&](ui::Form& f) {
        auto& console = dynamic_cast<DebugConsole&>(f);
        // Both the selection and TWO's position are changed by commands, while THREE is moved
        // directly, so the restore has to cover moves made outside the command line too.
        EXPECT_TRUE(console.runCommand(QStringLiteral("SELECT TWO"))
                        .startsWith(QStringLiteral("Selected")));
        EXPECT_EQ(console.runCommand(QStringLiteral("GO 1")), QStringLiteral("Record 1"));
        ASSERT_TRUE(three.goTo(3).ok());
        f.done(0);
    });
    debug(rs);
    // Past the end is a position of its own: going back to record 2, the last one, would leave
    // eof() false and fail here.
    EXPECT_TRUE(two.eof());
    EXPECT_EQ(three.recno(), 2u);
    EXPECT_TRUE(db.area("EMPTY")->eof());
    EXPECT_EQ(db.selectedNumber(), selected);
    EXPECT_EQ(keys.describe(), keysBefore);
}

// The browse at level 5: every field but the password, and one change-log row per saved edit.
TEST_F(DebugConsoleTest, BrowseHidesThePasswordAndLogsEachEdit) {
    // PASSWORD is the last of four fields, so leaving it out keeps the column numbers of the other
    // three: 0 ITEM_NO, 1 TRX_NO, 2 QTY.
    auto t = dbf::Table::create(dir.path().toStdString() + "/STOCK", {{"ITEM_NO", 'C', 7, 0},
                                                                      {"TRX_NO", 'C', 6, 0},
                                                                      {"QTY", 'N', 3, 0},
                                                                      {"PASSWORD", 'C', 20, 0}});
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t->close().ok());
    auto stock = db.open("STOCK");
    ASSERT_TRUE(stock.ok());
    ASSERT_TRUE((*stock)->appendBlank().ok());
    ASSERT_TRUE((*stock)
                    ->replace({{"ITEM_NO", dbf::Value::character("0000123")},
                               {"TRX_NO", dbf::Value::character("000041")},
                               {"PASSWORD", dbf::Value::character("secret")}})
                    .ok());
    // Relies on the open above having left STOCK selected; the number is passed to browse() later,
    // when another area may be the selected one.
    const int stockArea = db.selectedNumber();
    // Level 4 comes first and must be refused, so its grid handler is not reached; the single log
    // row counted below therefore belongs to level 5.
    for (int level : {4, 5}) {
        rs.maccess = level;
        ui.onForm(QStringLiteral("DebugBrowse"), [&](ui::Form& f) {
            auto& grid = dynamic_cast<DebugBrowse&>(f);
            EXPECT_EQ(f.windowTitle(), QStringLiteral("DEBUG BROWSE: Table STOCK - ESC exits"));
            ui::TableGridModel* m = grid.model();
            ASSERT_EQ(m->columnCount(), 3);
            for (int c = 0; c < m->columnCount(); ++c)
                EXPECT_NE(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                          QStringLiteral("PASSWORD"));
            EXPECT_TRUE(m->setData(m->index(0, 2), QStringLiteral("5"), Qt::EditRole));
            f.done(0);
        });
        ui.onForm(QStringLiteral("debug"), [&](ui::Form& f) {
            // The browse opens its own form from inside the console, so the grid handler above
            // runs before this call returns.
            EXPECT_EQ(dynamic_cast<DebugConsole&>(f).browse(stockArea), level == 5);
            f.done(0);
        });
        debug(rs);
    }
    auto amd = db.open("AMD");
    ASSERT_TRUE(amd.ok());
    EXPECT_EQ(*(*amd)->recordCount(), 1u);
    ASSERT_TRUE((*amd)->goTop().ok());
    // The first 18 characters are exactly "STOCK - Debug edit"; what follows them in the field is
    // left unchecked.
    EXPECT_EQ((*amd)->field("ACTION")->bytes().substr(0, 18), "STOCK - Debug edit");
    EXPECT_EQ((*amd)->field("ITEM_NO")->bytes(), "0000123");
    EXPECT_EQ((*amd)->field("TRX_NO")->bytes(), "000041");
    ASSERT_TRUE((*stock)->goTop().ok());
    EXPECT_EQ((*stock)->field("QTY")->number(), 5);
}

TEST_F(DebugConsoleTest, IfYouGetStuckEndsTheProcessAtOnce) {
    const pid_t child = ::fork();
    if (child == 0) {
        bool loggedOut = false;
        rs.hooks.lgout = [&](core::RunState&) { loggedOut = true; };
        rs.onProgramEnd = [&](int) { ::_exit(loggedOut ? 1 : 42); };
        ui.onForm(QStringLiteral("debug"),
                  [&](ui::Form& f) { dynamic_cast<DebugConsole&>(f).stuck(); });
        try {
            debug(rs);
        } catch (...) {
        }
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
}

}  // namespace
}  // namespace kelvora::menu
