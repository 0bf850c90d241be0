// The menu bar's availability as one table: (access level, open transaction lines, page, user
// logged in here) -> the pads that open and the bars available in them; the same rows press the
// bars' keys through the hot keys, where an unavailable bar's key does nothing. Unwired bars stay
// greyed whatever the level.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "menu/main_menu.h"
#include "platform/ui/hot_keys.h"

namespace kelvora::menu {
namespace {

using Names = std::vector<std::string>;

// Builds the menu with its actions replaced by a recorder and compares what is available, and what
// the shortcut keys run, with a table of states. The names of the bars are first read from a menu
// without actions and then used to wire a second one, so the conditions alone decide what is open.
// Two further tests leave some bars without an action, or press keys whose bars are in no visible
// pad. The expected lists are in menu order, and joining two of them with + keeps that order.
Names operator+(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Plain strings compare directly with the expected lists and are printed readably when a check
// fails.
Names namesOf(const QStringList& list) {
    Names out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}
// Steps from the pad down to the bar, as available() takes them.
QStringList path(std::initializer_list<const char*> parts) {
    QStringList out;
    for (const char* p : parts)
        out << QString::fromUtf8(p);
    return out;
}

// Goes through the bars depth first, so a bar that opens a submenu is listed before the bars
// inside it. Separators have no action and are left out.
QStringList allBarNames(const ui::MenuModel& model) {
    QStringList names;
    // Held in a std::function because the function calls itself for submenus, which a lambda kept
    // in an auto variable could not do.
    std::function<void(const std::vector<ui::MenuBar>&)> walk = [&](const auto& bars) {
        for (const ui::MenuBar& b : bars) {
            if (b.isSeparator()) continue;
            names << ui::MenuModel::plainPrompt(b.prompt);
            walk(b.submenu);
        }
    };
    for (const ui::MenuPad& pad : model.pads())
        walk(pad.bars);
    return names;
}

// Every bar wired to a recorder, so the table sees the conditions alone.
struct Recorder {
    // Read by the menu through a reference, so a test may change it after the menu has been built.
    MenuState state;
    QStringList ran;
    // The actions keep a pointer to this recorder, so it must stay where it is and outlive the
    // menu built from them. The name is copied into its action, as the loop variable is gone by
    // the time it runs.
    MenuActions actions(const QStringList& names) {
        MenuActions a;
        for (const QString& n : names)
            a[n] = [this, n] { ran << n; };
        return a;
    }
};

ui::MenuModel wiredModel(Recorder& r) {
    // Built only for its names: the state and the missing actions do not matter, since the walk
    // lists bars whether or not they are available.
    const ui::MenuModel names = buildXmain([] { return MenuState{}; }, {});
    return buildXmain([&r] { return r.state; }, r.actions(allBarNames(names)));
}

// The state is written as {access level, open lines, page, user}, so {5, 0, 1, 3} is a level-5
// user, number 3, on the History page with nothing open. Page 2 is Merch.
struct Case {
    const char* name;
    MenuState state;
    Names pads;
    Names file, inventory, reports, utilities;
    Names keysRan;  // of Alt+A, Alt+D, Alt+M, Alt+F11, Ctrl+F1
};

// In menu order, as the lists are compared as sequences.
const Names kUtilsLevel1{"Reprint last Trx Bill", "Reprint last Trx Labels",
                         "Print Invtry Item Label", "Print Mailing Labels", "View Photo"};
// Adds View System Use, Take Photo and Copy History to XL file to the level-1 list.
const Names kUtilsLevel4{"Reprint last Trx Bill",
                         "Reprint last Trx Labels",
                         "Print Invtry Item Label",
                         "Print Mailing Labels",
                         "View System Use",
                         "View Photo",
                         "Take Photo",
                         "Copy History to XL file"};
const Names kReports7{
    "Overdue Pawns and LA's",   "Inventory",   "Transactions",           "Pawn/Buy Police Report",
    "Customer/Vendor Activity", "FireArm Log", "Workstation Cash Drawer"};
// The double blank in "Merge  duplicate" is part of the prompt and must be kept for the names to
// match.
const Names kInventory4{"Customers-Vendors", "Merge  duplicate Cust/Vendors", "Confiscate",
                        "Purge Old History Records", "Reindex/Pack Data Files"};
const Names kAllPads{"File", "Edit", "Inventory", "Reports", "Utilities", "Help"};

// Neighbouring cases change one thing at a time. Moving a level-5 user from Merch to History takes
// away Add Record and Modify Record but not Delete Record, and adds the reprint from history. One
// open transaction line then closes everything but Edit and Help, even at level 5. With nobody
// logged in, File offers only Login.
const Case kCases[] = {
    {"NobodyLoggedIn",
     {0, 0, 2, 0},
     {"File", "Edit", "Help"},
     {"Login"},
     {},
     {},
     {},
     {"Function Keys Help"}},
    {"LevelOneOnMerch",
     {1, 0, 2, 3},
     {"File", "Edit", "Utilities", "Help"},
     {"Login", "Exit"},
     {},
     {},
     kUtilsLevel1,
     {"Reprint last Trx Bill", "Function Keys Help"}},
    {"LevelOneOnHistory",
     {1, 0, 1, 3},
     {"File", "Edit", "Utilities", "Help"},
     {"Login", "Exit"},
     {},
     {},
     Names{"Reprint bill from history"} + kUtilsLevel1,
     {"Reprint last Trx Bill", "Function Keys Help"}},
    {"LevelFourOnMerch",
     {4, 0, 2, 3},
     kAllPads,
     {"Login", "Exit"},
     kInventory4,
     kReports7,
     kUtilsLevel4,
     {"Reprint last Trx Bill", "Function Keys Help"}},
    {"LevelFiveOnMerch",
     {5, 0, 2, 3},
     kAllPads,
     {"Login", "System Setup", "Exit"},
     {"Customers-Vendors", "Merge  duplicate Cust/Vendors", "Add Record", "Delete Record",
      "Modify Record", "Confiscate", "Purge Old History Records", "Reindex/Pack Data Files"},
     kReports7 + Names{"Employee record modifications"},
     kUtilsLevel4,
     {"Add Record", "Delete Record", "Modify Record", "Reprint last Trx Bill",
      "Function Keys Help"}},
    {"LevelFiveOnHistory",
     {5, 0, 1, 3},
     kAllPads,
     {"Login", "System Setup", "Exit"},
     {"Customers-Vendors", "Merge  duplicate Cust/Vendors", "Delete Record", "Confiscate",
      "Purge Old History Records", "Reindex/Pack Data Files"},
     kReports7 + Names{"Employee record modifications"},
     Names{"Reprint bill from history"} + kUtilsLevel4,
     {"Delete Record", "Reprint last Trx Bill", "Function Keys Help"}},
    {"LevelFiveWithATransactionOpen",
     {5, 1, 2, 3},
     {"Edit", "Help"},
     {},
     {},
     {},
     {},
     {"Function Keys Help"}},
};

class MenuAvailability : public ::testing::TestWithParam<Case> {};

TEST_P(MenuAvailability, PadsAndBars) {
    const Case& c = GetParam();
    Recorder r;
    r.state = c.state;
    const ui::MenuModel model = wiredModel(r);
    Names pads;
    // Asks pad by pad in menu order, so a missing pad and a misplaced one both fail the
    // comparison.
    for (const ui::MenuPad& pad : model.pads()) {
        const QString name = ui::MenuModel::plainPrompt(pad.prompt);
        if (model.padAvailable(name)) pads.push_back(name.toStdString());
    }
    EXPECT_EQ(pads, c.pads);
    // A closed pad counts as having no bars. Its bars are not asked for, since the user could not
    // reach them.
    auto bars = [&](const char* pad) {
        return model.padAvailable(QString::fromLatin1(pad))
                   ? namesOf(model.availableBars({QString::fromLatin1(pad)}))
                   : Names{};
    };
    EXPECT_EQ(bars("File"), c.file);
    EXPECT_EQ(bars("Inventory"), c.inventory);
    EXPECT_EQ(bars("Reports"), c.reports);
    EXPECT_EQ(bars("Utilities"), c.utilities);
    // Edit and Help are there whatever the state.
    EXPECT_EQ(bars("Edit").size(), 5);
    EXPECT_TRUE(model.available(path({"Help", "Function Keys Help"})));
    // The setup submenu follows the level alone.
    EXPECT_EQ(model.available(path({"File", "System Setup", "Setup Users"})),
              c.state.maccess == 5 && c.state.items == 0);
}

// Presses the same five keys in each state; a key whose bar is unavailable must leave no entry in
// the recorder.
TEST_P(MenuAvailability, KeysThroughTheHotKeys) {
    const Case& c = GetParam();
    Recorder r;
    r.state = c.state;
    const ui::MenuModel model = wiredModel(r);
    ui::HotKeys keys;
    // Installed before the menu's keys are bound and removed at the end, so later tests start
    // without this object's key handling.
    keys.install();
    bindMenuKeys(keys, model);
    // A text field has the focus so that a key let through would have somewhere to show up.
    QLineEdit window;
    window.show();
    window.activateWindow();
    // The keys are pressed only once the window is active; otherwise a missing entry could just
    // mean that the press did not arrive.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::pair<Qt::Key, Qt::KeyboardModifier> presses[] = {{Qt::Key_A, Qt::AltModifier},
                                                                {Qt::Key_D, Qt::AltModifier},
                                                                {Qt::Key_M, Qt::AltModifier},
                                                                {Qt::Key_F11, Qt::AltModifier},
                                                                {Qt::Key_F1, Qt::ControlModifier}};
    for (const auto& [key, modifier] : presses)
        QTest::keyClick(&window, key, modifier);
    QCoreApplication::processEvents();
    // The recorder keeps the order of the presses, so level 5 on Merch gives Add, Delete, Modify,
    // Reprint, Help.
    EXPECT_EQ(namesOf(r.ran), c.keysRan);
    EXPECT_TRUE(window.text().isEmpty());  // no key reached the control
    unbindMenuKeys(keys, model);
    // Shows that unbinding really frees the key; Alt+D stands for the rest.
    EXPECT_FALSE(keys.isBound(QKeyCombination(Qt::AltModifier, Qt::Key_D)));
    keys.uninstall();
}

// The case's name becomes part of the test's name, so it may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(States, MenuAvailability, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The unwired bars stay greyed even at level 5; every other bar of a level-5 user on the Merch
// page is there.
TEST(MenuWiring, UnwiredBarsStayGreyed) {
    Recorder r;
    r.state = {5, 0, 2, 3};
    const ui::MenuModel names = buildXmain([] { return MenuState{}; }, {});
    QStringList wired = allBarNames(names);
    for (const QString& unwired : unwiredBars()) {
        ASSERT_TRUE(wired.contains(unwired)) << unwired.toStdString();
        wired.removeAll(unwired);
    }
    const ui::MenuModel model = buildXmain([&r] { return r.state; }, r.actions(wired));
    for (const QString& unwired : unwiredBars()) {
        bool found = false;
        for (const ui::MenuPad& pad : model.pads()) {
            const QString p = ui::MenuModel::plainPrompt(pad.prompt);
            if (model.availableBars({p}).contains(unwired)) found = true;
        }
        EXPECT_FALSE(found) << unwired.toStdString();
    }
    EXPECT_TRUE(model.available(path({"File", "System Setup", "Inventory Parameters"})));
    EXPECT_TRUE(model.available(path({"File", "System Setup", "WorkStation Setup"})));
    EXPECT_TRUE(model.available(path({"File", "System Setup", "Inventory Categories"})));
    EXPECT_TRUE(model.available(path({"Inventory", "Delete Record"})));
    // An unwired bar's key runs nothing.
    EXPECT_EQ(model.pressShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key_A))),
              ui::ShortcutOutcome::Unavailable);
    EXPECT_EQ(model.pressShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key_D))),
              ui::ShortcutOutcome::Ran);
    EXPECT_EQ(namesOf(r.ran), Names{"Delete Record"});
}

// The hidden submenu's bars work through their keys only.
TEST(MenuWiring, HiddenSubmenuKeys) {
    Recorder r;
    // Nobody is logged in and a transaction line is open, the state in which the other pads but
    // Edit and Help are closed, yet both keys must still run.
    r.state = {0, 1, 2, 0};
    const ui::MenuModel model = wiredModel(r);
    EXPECT_EQ(model.pressShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key_F3))),
              ui::ShortcutOutcome::Ran);
    EXPECT_EQ(model.pressShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key_W))),
              ui::ShortcutOutcome::Ran);
    // Each key ran its own bar once, in the order pressed.
    EXPECT_EQ(namesOf(r.ran), (Names{"Main Browse", "Cycle Windows"}));
}

}  // namespace
}  // namespace kelvora::menu
