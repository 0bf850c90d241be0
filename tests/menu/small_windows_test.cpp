// The menu's small windows and the change-log view: the function-key help opens once however
// often it is asked for and saves its text only at level 5; the About box's support text; the
// change-log view refused before any change was logged, then AMD read-only under `mods`.
#include "menu/small_windows.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>

#include "config/workstation_tables.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "menu/menu_commands.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/table_grid_model.h"
#include "platform/ui/table_grid_view.h"
#include "records/change_log.h"
#include "support/shop_tables.h"

namespace kelvora::menu {
namespace {

// Drives the menu's windows with a scripted UI in place of a user. A handler given to onForm works
// on the form while the menu call is still running, and expectBox announces a message that
// verifyDone checks afterwards. The constructor builds PARAMS and VEKSYS, one row each, in a
// temporary folder; rs ties together the UI, the clock and the session and is passed to each call
// under test.
class SmallWindowsTest : public ::testing::Test {
  protected:
    SmallWindowsTest() {
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        rs.datapath = rs.localpath = folder() + "/";
        db.setFolders({folder()});
        // The checks here are EXPECT because the ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(shoptest::createTable(folder(), config::paramsTable()).ok());
        auto veksys = dbf::Table::create(folder() + "/VEKSYS",
                                         {{"COMPANY", 'C', 40, 0}, {"SUPPORT", 'C', 80, 0}});
        EXPECT_TRUE(veksys.ok());
        EXPECT_TRUE(veksys->close().ok());
        dbf::WorkArea& params = open("PARAMS");
        EXPECT_TRUE(params.appendBlank().ok());
        EXPECT_TRUE(params.replace("FHELP", dbf::Value::character("F2 = Pawn")).ok());
        EXPECT_TRUE(params.flush().ok());
        dbf::WorkArea& v = open("VEKSYS");
        EXPECT_TRUE(v.appendBlank().ok());
        EXPECT_TRUE(v.replace({{"COMPANY", dbf::Value::character("Kelvora Pawn")},
                               {"SUPPORT", dbf::Value::character("Call 555-0100")}})
                        .ok());
    }
    std::string folder() const { return dir.path().toStdString(); }
    // Reuses the work area if the table is already open in the session, so it can be called
    // repeatedly; the table must exist in the folder.
    dbf::WorkArea& open(const char* table) {
        dbf::WorkArea* a = db.area(table);
        if (!a) a = *db.open(table);
        return *a;
    }
    std::string fhelp() {
        dbf::WorkArea& params = open("PARAMS");
        EXPECT_TRUE(params.goTop().ok());
        return core::textOf(params, "FHELP");
    }

    // Order matters: members are built from top to bottom, and ui needs keys and clock, while rs
    // needs ui, clock and db.
    QTemporaryDir dir;
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    core::RunState rs{ui, clock, db};
};

TEST_F(SmallWindowsTest, FunctionKeysHelpOpensOnceAndSavesAtLevelFive) {
    // Level 4 comes first because it must leave the stored text alone: the level 5 pass expects to
    // find F2 = Pawn again.
    for (int level : {4, 5}) {
        rs.maccess = level;
        int opened = 0;
        ui.onForm(QStringLiteral("FnKeys"), [&](ui::Form& f) {
            ++opened;
            auto& form = dynamic_cast<FnKeysForm&>(f);
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Function Keys Help"));
            EXPECT_EQ(form.text()->toPlainText(), QStringLiteral("F2 = Pawn"));
            EXPECT_EQ(form.text()->isReadOnly(), level != 5);
            EXPECT_FALSE(FnKeys(rs));  // Ctrl+F1 again: no second window
            // Setting the text from code works on a read-only box too, so at level 4 the text has
            // changed on screen and only the saving is held back.
            form.text()->setPlainText(QStringLiteral("F2 = Pawn\nF3 = Buy"));
            form.done(0);
        });
        EXPECT_TRUE(FnKeys(rs));
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(fhelp(), level == 5 ? "F2 = Pawn\nF3 = Buy" : "F2 = Pawn");
        if (level == 5) {  // written through: another station reads it
            dbf::Session other({folder()});
            auto params = other.open("PARAMS");
            ASSERT_TRUE(params.ok());
            ASSERT_TRUE((*params)->goTop().ok());
            EXPECT_EQ((*params)->field("FHELP")->bytes(), "F2 = Pawn\nF3 = Buy");
        }
    }
}

TEST_F(SmallWindowsTest, AboutShowsTheShopAndItsSupportText) {
    ui.onForm(QStringLiteral("about"), [&](ui::Form& f) {
        bool company = false;
        for (QLabel* label : f.findChildren<QLabel*>())
            company = company || label->text() == QStringLiteral("Kelvora Pawn");
        EXPECT_TRUE(company);
        // Announced before techSupport, which shows this box with the SUPPORT text from VEKSYS.
        ui.expectBox(QStringLiteral("Call 555-0100"), QStringLiteral("Tech Support Info."));
        dynamic_cast<AboutForm&>(f).techSupport();
        f.done(0);
    });
    about(rs);
    EXPECT_TRUE(ui.verifyDone());
}

// The fixture creates no change-log table, so the view is refused with a box and returns false.
TEST_F(SmallWindowsTest, ChangeLogViewRefusedUntilAChangeWasLogged) {
    ui.expectBox(QStringLiteral("No report records exist yet since this feature was added!"),
                 QStringLiteral("Notice"));
    EXPECT_FALSE(changeLogView(rs));
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(SmallWindowsTest, ChangeLogViewShowsAmdReadOnlyAndClosesIt) {
    // These two entries are what turns the refusal of the test above into an open view.
    records::addmoddel(rs, "000041", "0000123", 7, "MERCH - Delete");
    records::addmoddel(rs, "000042", "0000124", 6, "HISTORY - (Sale) Delete");
    // Gives the session a known selected area, so the last check can tell whether the view put the
    // selection back.
    ASSERT_TRUE(db.select("PARAMS").ok());
    const int selectedBefore = db.selectedNumber();
    // Without this flag the test could pass with its checks unrun if the form never came up.
    bool shown = false;
    ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) {
        shown = true;
        EXPECT_EQ(f.windowTitle(),
                  QStringLiteral(" Data Changes/Additions/Deletions by employees"));
        auto* top = f.findChild<QLabel*>(QStringLiteral("TopLine"));
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->text(), QStringLiteral("EmpNum is employee number."));
        ASSERT_NE(db.area("mods"), nullptr);
        // Cyan headers on the columns with a tag (all but ItemNo); a click sorts by that tag.
        auto* grid = f.findChild<ui::TableGridView*>(QStringLiteral("Grid"));
        ASSERT_NE(grid, nullptr);
        auto* model = qobject_cast<ui::TableGridModel*>(grid->model());
        ASSERT_NE(model, nullptr);
        // Column 2 is ItemNo, which has no tag and so returns an empty QVariant; the other four
        // must be cyan.
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(model->headerData(c, Qt::Horizontal, Qt::BackgroundRole),
                      c == 2 ? QVariant() : QVariant(QColor(Qt::cyan)))
                << c;
        // Emitting the header's signal stands in for the click; column 4 must switch the order to
        // the ACTION tag.
        emit grid->horizontalHeader()->sectionClicked(4);
        EXPECT_EQ(dbf::upperAscii(db.area("mods")->orderName()), "ACTION");
        f.findChild<QAbstractButton*>(QStringLiteral("Exit"))->click();
    });
    EXPECT_TRUE(changeLogView(rs));
    EXPECT_TRUE(shown);
    EXPECT_EQ(db.area("mods"), nullptr);
    EXPECT_EQ(db.selectedNumber(), selectedBefore);
}

}  // namespace
}  // namespace kelvora::menu
