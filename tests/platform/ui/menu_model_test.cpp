// The menu model: availability of pads, bars and submenu bars as their conditions change, what a
// shortcut does when its chain of conditions does or does not hold (an unavailable bar's shortcut
// does nothing), and the menu bar built from the model greying bars when a menu opens.
#include "platform/ui/menu_model.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "platform/ui/menu_bar.h"

namespace kelvora::ui {
namespace {

// The conditions in TestMenu read these at the moment they are asked. The tables below fill them
// by position: logged in, transaction open, printer present.
struct Flags {
    bool loggedIn = true;
    bool trxOpen = false;
    bool hasPrinter = true;
};

// A small menu: File (always), Transaction (while logged in) with a submenu of its own condition
// and a hidden submenu only shortcuts reach.
struct TestMenu {
    Flags flags;
    QStringList ran;

    // The conditions and actions capture this object's address, so the TestMenu must outlive the
    // model and must not be moved or copied while the model is in use. Changing a flag after the
    // call changes what the model answers, with no need to build it again.
    MenuModel model() {
        // Makes an action that only appends its word to the list, so a test can see which bars ran
        // and in what order.
        auto runs = [this](const char* what) {
            return [this, what] { ran << QString::fromLatin1(what); };
        };
        MenuBar print{QStringLiteral("&Print"),
                      QKeySequence(Qt::Key_F2),
                      {},
                      {},
                      [this] { return flags.hasPrinter; },
                      runs("print"),
                      {}};
        MenuBar voidTrx{QStringLiteral("&Void"),
                        QKeySequence(Qt::Key_F6),
                        {},
                        {},
                        [this] { return flags.trxOpen; },
                        runs("void"),
                        {}};
        // An empty condition sets no limit of its own; this bar still depends on the submenu and
        // pad above it.
        MenuBar post{
            QStringLiteral("P&ost"), QKeySequence(Qt::Key_F7), {}, {}, {}, runs("post"), {}};
        // The submenu and its Void bar test the same flag, while Post tests none. With no
        // transaction open, Post is therefore refused purely because of its parent, which is the
        // case the chain tests need.
        MenuBar lines{QStringLiteral("&Lines"),
                      {},
                      {},
                      {},
                      [this] { return flags.trxOpen; },
                      {},
                      {post, MenuBar::separator(), voidTrx}};
        MenuBar hiddenKey{
            QStringLiteral("Re&init"), QKeySequence(Qt::Key_F9), {}, {}, {}, runs("reinit"), {}};
        // The trailing false hides the submenu from the menu. It has no condition, so its F9 bar
        // depends on the pad's login condition alone.
        MenuBar hidden{QStringLiteral("Keys"), {}, {}, {}, {}, {}, {hiddenKey}, false};
        MenuBar exitBar{
            QStringLiteral("E&xit"), QKeySequence(Qt::Key_F10), {}, {}, {}, runs("exit"), {}};
        // The pad order matters: the adapter test takes File as action 0 and Transaction as action
        // 1.
        return MenuModel({
            MenuPad{QStringLiteral("&File"), {}, {}, {print, MenuBar::separator(), exitBar}},
            MenuPad{QStringLiteral("&Transaction"),
                    {},
                    [this] { return flags.loggedIn; },
                    {lines, hidden}},
        });
    }
};

// One state of the flags with what should be available in it: the bars of File, the Transaction
// pad itself, and the bars of its Lines submenu.
struct AvailabilityCase {
    const char* name;
    Flags flags;
    QStringList fileBars;
    bool transactionPad;
    QStringList lineBars;
};

class MenuAvailability : public ::testing::TestWithParam<AvailabilityCase> {};

// Builds the menu for one set of flags and asks about every level of it. Paths use prompts without
// their & marks, so "P&ost" is looked up as "Post".
TEST_P(MenuAvailability, FollowsTheConditionsOfPadAndBarChain) {
    const AvailabilityCase& c = GetParam();
    TestMenu menu;
    menu.flags = c.flags;
    const MenuModel model = menu.model();
    EXPECT_TRUE(model.padAvailable(QStringLiteral("File")));
    EXPECT_EQ(model.availableBars({QStringLiteral("File")}), c.fileBars);
    EXPECT_EQ(model.padAvailable(QStringLiteral("Transaction")), c.transactionPad);
    EXPECT_EQ(model.availableBars({QStringLiteral("Transaction"), QStringLiteral("Lines")}),
              c.lineBars);
    // A bar is available only when its pad and every bar above it are.
    EXPECT_EQ(model.available(
                  {QStringLiteral("Transaction"), QStringLiteral("Lines"), QStringLiteral("Post")}),
              !c.lineBars.isEmpty());
    // A path that leads nowhere answers false, the same as a bar whose condition fails.
    EXPECT_FALSE(model.available({QStringLiteral("Transaction"), QStringLiteral("Nothing")}));
}

// Separators are left out of the expected names: File holds three entries, but only Print and Exit
// are listed.
const QStringList kPrintExit{QStringLiteral("Print"), QStringLiteral("Exit")};
const QStringList kExitOnly{QStringLiteral("Exit")};
const QStringList kPostVoid{QStringLiteral("Post"), QStringLiteral("Void")};
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuAvailability,
    ::testing::Values(
        AvailabilityCase{"LoggedInNoTransaction", {true, false, true}, kPrintExit, true, {}},
        AvailabilityCase{"TransactionOpen", {true, true, true}, kPrintExit, true, kPostVoid},
        AvailabilityCase{"NoPrinter", {true, true, false}, kExitOnly, true, kPostVoid},
        // A pad that is not available makes its bars unavailable whatever their own conditions.
        AvailabilityCase{"LoggedOut", {false, true, true}, kPrintExit, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// One key press under one set of flags, with the outcome the model should report and the actions
// that should have run.
struct ShortcutCase {
    const char* name;
    Flags flags;
    QKeySequence key;
    ShortcutOutcome outcome;
    QStringList ran;
};

class MenuShortcut : public ::testing::TestWithParam<ShortcutCase> {};

// Compares the list of actions as well as the outcome, so a refused press that still ran something
// would fail. The list is read straight after the press, so the action has to run within the call.
TEST_P(MenuShortcut, RunsOnlyWhenTheWholeChainHolds) {
    const ShortcutCase& c = GetParam();
    TestMenu menu;
    menu.flags = c.flags;
    const MenuModel model = menu.model();
    EXPECT_EQ(model.pressShortcut(c.key), c.outcome);
    EXPECT_EQ(menu.ran, c.ran);
}

// Unavailable means that a bar owns the key but a condition in its chain fails; NotFound means
// that no bar has the key. For example, F7 with no transaction open finds Post, whose own
// condition is empty, but Lines refuses, so the outcome is Unavailable and nothing runs. F12
// belongs to no bar and gives NotFound even with every flag set.
INSTANTIATE_TEST_SUITE_P(Cases, MenuShortcut,
                         ::testing::Values(ShortcutCase{"AvailableBarRuns",
                                                        {true, true, true},
                                                        QKeySequence(Qt::Key_F7),
                                                        ShortcutOutcome::Ran,
                                                        {QStringLiteral("post")}},
                                           ShortcutCase{"OwnConditionFalse",
                                                        {true, true, false},
                                                        QKeySequence(Qt::Key_F2),
                                                        ShortcutOutcome::Unavailable,
                                                        {}},
                                           ShortcutCase{"SubmenuConditionFalse",
                                                        {true, false, true},
                                                        QKeySequence(Qt::Key_F7),
                                                        ShortcutOutcome::Unavailable,
                                                        {}},
                                           ShortcutCase{"PadConditionFalse",
                                                        {false, true, true},
                                                        QKeySequence(Qt::Key_F6),
                                                        ShortcutOutcome::Unavailable,
                                                        {}},
                                           ShortcutCase{"HiddenSubmenuReachedByItsKey",
                                                        {true, false, true},
                                                        QKeySequence(Qt::Key_F9),
                                                        ShortcutOutcome::Ran,
                                                        {QStringLiteral("reinit")}},
                                           ShortcutCase{"HiddenSubmenuUnderAnUnavailablePad",
                                                        {false, false, true},
                                                        QKeySequence(Qt::Key_F9),
                                                        ShortcutOutcome::Unavailable,
                                                        {}},
                                           ShortcutCase{"UnknownKey",
                                                        {true, true, true},
                                                        QKeySequence(Qt::Key_F12),
                                                        ShortcutOutcome::NotFound,
                                                        {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuModel, ConditionsAreAskedAgainAtEveryPress) {
    TestMenu menu;
    // The model is built once, while no transaction is open. The same object must answer
    // differently after the flag changes, so it can't keep an earlier answer.
    const MenuModel model = menu.model();
    EXPECT_EQ(model.pressShortcut(QKeySequence(Qt::Key_F6)), ShortcutOutcome::Unavailable);
    menu.flags.trxOpen = true;
    EXPECT_EQ(model.pressShortcut(QKeySequence(Qt::Key_F6)), ShortcutOutcome::Ran);
    EXPECT_EQ(model.choose({QStringLiteral("File"), QStringLiteral("Exit")}), ShortcutOutcome::Ran);
    // A path that stops at a pad names no bar, so there is nothing to run.
    EXPECT_EQ(model.choose({QStringLiteral("File")}), ShortcutOutcome::NotFound);
    EXPECT_EQ(menu.ran, (QStringList{QStringLiteral("void"), QStringLiteral("exit")}));
    // A doubled && stands for a literal ampersand, while the single & before Exit only marks a
    // letter and is dropped.
    EXPECT_EQ(MenuModel::plainPrompt(QStringLiteral("Save && &Exit")),
              QStringLiteral("Save & Exit"));
}

// Finds an action by its plain prompt, or returns null. The text is cut at the first tab, because
// a menu action's text may carry its shortcut after one.
QAction* actionNamed(QMenu* menu, const QString& prompt) {
    for (QAction* a : menu->actions())
        if (MenuModel::plainPrompt(a->text().section(QLatin1Char('\t'), 0, 0)) == prompt) return a;
    return nullptr;
}

// Follows the greying through its two paths: pads change when refresh() is called, bars when their
// menu is about to open. Between openings the bars stay enabled and the model alone decides
// whether a trigger runs.
TEST(MenuBarAdapter, GreysBarsWhenAMenuOpensAndRefusesTheirTriggers) {
    TestMenu menu;
    const MenuModel model = menu.model();
    QMainWindow window;
    MenuBarAdapter adapter(model, window.menuBar(), &window);
    const QList<QAction*> pads = window.menuBar()->actions();
    ASSERT_EQ(pads.size(), 2);
    EXPECT_TRUE(pads[1]->isEnabled());
    menu.flags.loggedIn = false;
    adapter.refresh();
    EXPECT_FALSE(pads[1]->isEnabled());

    menu.flags.hasPrinter = false;
    QMenu* file = pads[0]->menu();
    ASSERT_NE(file, nullptr);
    // Emitting the signal by hand lets the adapter grey the bars without a popup on the screen.
    emit file->aboutToShow();
    QAction* print = actionNamed(file, QStringLiteral("Print"));
    ASSERT_NE(print, nullptr);
    EXPECT_FALSE(print->isEnabled());
    EXPECT_TRUE(actionNamed(file, QStringLiteral("Exit"))->isEnabled());
    emit file->aboutToHide();
    // Enabled again between openings so its shortcut reaches the model, which refuses it.
    EXPECT_TRUE(print->isEnabled());
    // QAction ignores trigger() while it is disabled, so this press reaches the model only because
    // closing the menu enabled the action again. The model asks for the printer, finds none and
    // runs nothing; once the flag is set, the same action runs.
    print->trigger();
    EXPECT_TRUE(menu.ran.isEmpty());
    menu.flags.hasPrinter = true;
    print->trigger();
    EXPECT_EQ(menu.ran, QStringList{QStringLiteral("print")});
    // The hidden submenu's bars are the window's actions: only their shortcuts reach them.
    bool reinitOnWindow = false;
    // Searches the window's own actions, not those of a menu, since the hidden submenu has no
    // place in the menu bar.
    for (QAction* a : window.actions())
        reinitOnWindow = reinitOnWindow || a->shortcut() == QKeySequence(Qt::Key_F9);
    EXPECT_TRUE(reinitOnWindow);
}

}  // namespace
}  // namespace kelvora::ui
