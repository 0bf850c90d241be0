#include "menu/main_menu.h"

#include "core/library_tables.h"
#include "core/record_fields.h"
#include "core/run_state.h"

namespace kelvora::menu {

namespace {

using ui::MenuBar;
using ui::MenuPad;
using Rule = std::function<bool(const MenuState&)>;

// The prompt with "&" before its access key (the first such letter, case counted first).
QString keyed(const QString& prompt, QChar key) {
    // A null key, passed as {} by the callers, means a bar without an access key.
    if (key.isNull()) return prompt;
    qsizetype at = prompt.indexOf(key);
    // The exact case goes first so that 'L' in "Reprint last Trx Labels" marks "&Labels" and not
    // the earlier "last". Only when that finds nothing does the other case count; a letter that is
    // absent leaves the prompt unmarked.
    if (at < 0) at = prompt.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0) return prompt;
    QString out = prompt;
    out.insert(at, QLatin1Char('&'));
    return out;
}

// Holds the state function and the actions while the menu is built. The conditions it hands out
// carry their own copies of the state function, so they go on working after the Builder is gone.
class Builder {
  public:
    Builder(std::function<MenuState()> state, MenuActions actions)
        : state_(std::move(state)), actions_(std::move(actions)) {}

    // The state is read inside the returned function, at each query, so a login or a new
    // transaction shows without rebuilding the menu. The rule must not be empty here: unlike bar,
    // this does not test for it.
    ui::Condition when(Rule rule) const {
        return [state = state_, rule = std::move(rule)] { return rule(state()); };
    }

    MenuBar bar(const QString& prompt, QChar key, Rule rule = {}, QKeySequence shortcut = {},
                const QString& status = {}) const {
        MenuBar b;
        b.prompt = keyed(prompt, key);
        b.shortcut = shortcut;
        b.status = status;
        // The lookup uses the plain prompt, before the "&" goes in, and must match letter for
        // letter, double blanks included.
        auto found = actions_.find(prompt);
        // An entry holding an empty function counts as no action. The answer is fixed now: an
        // action added to the caller's map later does not wake the bar.
        const bool wired = found != actions_.end() && found->second;
        if (wired) b.action = found->second;
        // Without an action the state is not even read; with one, an empty rule means no
        // restriction.
        b.available = [state = state_, rule = std::move(rule), wired] {
            return wired && (!rule || rule(state()));
        };
        return b;
    }

  private:
    std::function<MenuState()> state_;
    MenuActions actions_;
};

// Holds while the open transaction has no lines.
const Rule noTrx = [](const MenuState& s) { return s.items == 0; };
Rule levelAtLeast(int level) {
    return [level](const MenuState& s) { return s.maccess >= level; };
}
// Same as "at least 5", since the level runs from 0 to 5.
const Rule levelFive = [](const MenuState& s) { return s.maccess == 5; };

QKeySequence alt(Qt::Key key) {
    return QKeySequence(QKeyCombination(Qt::AltModifier, key));
}

// Visits a bar before those in its submenu, to any depth. Separators and submenu headings are
// visited too, so a visitor has to expect bars without a shortcut.
template <typename Visit>
void eachBar(const std::vector<MenuBar>& bars, const Visit& visit) {
    for (const MenuBar& b : bars) {
        visit(b);
        eachBar(b.submenu, visit);
    }
}

}  // namespace

MenuState menuStateOf(core::RunState& rs) {
    MenuState s;
    s.maccess = rs.maccess;
    s.items = rs.trx.items;
    s.brno = rs.brno;
    // With LOCAL not open, or standing past its last record, userNo stays 0, which keeps Exit
    // unavailable.
    if (const dbf::WorkArea* local = rs.db().area("LOCAL"); local && !local->eof())
        s.userNo = static_cast<int>(core::numberOf(*local, "USER_NO"));
    return s;
}

const QStringList& unwiredBars() {
    static const QStringList bars{
        QStringLiteral("Merge  duplicate Cust/Vendors"),
        QStringLiteral("Add Record"),
        QStringLiteral("Modify Record"),
        QStringLiteral("Confiscate"),
        QStringLiteral("Take Photo"),
    };
    return bars;
}

ui::MenuModel buildXmain(std::function<MenuState()> state, MenuActions actions) {
    const Builder b(state, std::move(actions));
    const auto sep = MenuBar::separator;
    // Left empty on purpose: bar takes an empty rule as "no restriction". It must not be given to
    // when.
    const Rule always;

    MenuBar setup = b.bar(QStringLiteral("System Setup"), QLatin1Char('S'), levelFive, {},
                          QStringLiteral("Setup system parameters, workstation and users"));
    // These bars have no rule of their own; the level 5 limit sits on the heading that opens them.
    setup.submenu = {
        b.bar(QStringLiteral("Inventory Parameters"), QLatin1Char('P')),
        b.bar(QStringLiteral("Inventory Categories"), QLatin1Char('C')),
        b.bar(QStringLiteral("WorkStation Setup"), QLatin1Char('S')),
        b.bar(QStringLiteral("Setup Users"), QLatin1Char('U')),
        sep(),
        b.bar(QStringLiteral("Windows Printer Control"), {}),
        b.bar(QStringLiteral("Windows Control Panel"), {}),
    };
    // The submenu opens whenever its own condition holds; its bars are wired one by one.
    setup.action = {};
    // Replaces the condition made by bar, which would be false for good as long as no action is
    // given for "System Setup".
    setup.available = b.when(levelFive);

    MenuBar login = b.bar(QStringLiteral("Login"), QLatin1Char('L'), always, alt(Qt::Key_L));
    // Needs both: no lines open and somebody logged in. With items 0 and userNo 7 it is available;
    // with userNo 0 it is not.
    MenuBar exitBar = b.bar(QStringLiteral("Exit"), QLatin1Char('x'),
                            [](const MenuState& s) { return s.items == 0 && s.userNo > 0; });
    MenuPad file{QStringLiteral("&File"),
                 QStringLiteral("Create, open, save, print files or quit Kelvora"),
                 b.when(noTrx),
                 {login, setup, exitBar}};

    // Only the text shown beside the prompt is set. The real shortcut stays empty, so bindMenuKeys
    // skips these bars and does not take Ctrl+C and the like away from the text controls.
    auto editBar = [&](const QString& prompt, QChar key, const QString& keyText,
                       const QString& status) {
        MenuBar e = b.bar(prompt, key, always, {}, status);
        e.shortcutText = keyText;  // the text control's own key does the work
        return e;
    };
    MenuPad edit{
        QStringLiteral("&Edit"),
        QStringLiteral("Edit text"),
        {},
        {editBar(QStringLiteral("Undo"), QLatin1Char('U'), QStringLiteral("Ctrl+Z"), {}),
         editBar(QStringLiteral("Cut"), QLatin1Char('t'), QStringLiteral("Ctrl+X"),
                 QStringLiteral("Remove selection and put it on the clipboard")),
         editBar(QStringLiteral("Copy"), QLatin1Char('C'), QStringLiteral("Ctrl+C"),
                 QStringLiteral("Copy selection and put it on the clipboard")),
         editBar(QStringLiteral("Paste"), QLatin1Char('P'), QStringLiteral("Ctrl+V"),
                 QStringLiteral("Paste contents of the clipboard at the insertion point")),
         editBar(QStringLiteral("Select All"), QLatin1Char('l'), QStringLiteral("Ctrl+A"),
                 QStringLiteral("Select all lines of text or objects in current window"))}};

    // Asks for level 5 as well as another page: level 5 on page 2 passes, level 5 on page 1 and
    // level 4 on page 2 do not. Delete Record below uses levelFive instead and so does not depend
    // on the page.
    const Rule notHistory = [](const MenuState& s) { return s.maccess == 5 && s.brno != 1; };
    MenuPad inventory{
        QStringLiteral("&Inventory"),
        {},
        b.when([](const MenuState& s) { return s.maccess >= 4 && s.items == 0; }),
        {b.bar(QStringLiteral("Customers-Vendors"), QLatin1Char('C')),
         b.bar(QStringLiteral("Merge  duplicate Cust/Vendors"), QLatin1Char('M')), sep(),
         b.bar(QStringLiteral("Add Record"), QLatin1Char('A'), notHistory, alt(Qt::Key_A)),
         b.bar(QStringLiteral("Delete Record"), QLatin1Char('D'), levelFive, alt(Qt::Key_D)),
         b.bar(QStringLiteral("Modify Record"), QLatin1Char('M'), notHistory, alt(Qt::Key_M)),
         b.bar(QStringLiteral("Confiscate"), QLatin1Char('C'), always, alt(Qt::Key_C)), sep(),
         b.bar(QStringLiteral("Purge Old History Records"), QLatin1Char('P')), sep(),
         b.bar(QStringLiteral("Reindex/Pack Data Files"), QLatin1Char('R'))}};

    // The pad asks for level 4, but its last bar asks for 5, so at level 4 that bar alone is held
    // back by its rule.
    MenuPad reports{QStringLiteral("&Reports"),
                    {},
                    b.when([](const MenuState& s) { return s.maccess >= 4 && s.items == 0; }),
                    {b.bar(QStringLiteral("Overdue Pawns and LA's"), QLatin1Char('d')),
                     b.bar(QStringLiteral("Inventory"), QLatin1Char('I')),
                     b.bar(QStringLiteral("Transactions"), QLatin1Char('T')),
                     b.bar(QStringLiteral("Pawn/Buy Police Report"), QLatin1Char('P')),
                     b.bar(QStringLiteral("Customer/Vendor Activity"), QLatin1Char('A')),
                     b.bar(QStringLiteral("FireArm Log"), {}),
                     b.bar(QStringLiteral("Workstation Cash Drawer"), {}),
                     b.bar(QStringLiteral("Employee record modifications"), {},
                           [](const MenuState& s) { return s.maccess == 5 && s.items == 0; })}};

    const Rule onHistory = [](const MenuState& s) { return s.brno == 1; };
    // The pad starts at level 1, so the bars meant for higher levels carry their own limit. At
    // level 2 the labels and View Photo pass their rules, while View System Use, Take Photo and
    // the history copy need 4.
    MenuPad utilities{
        QStringLiteral("&Utilities"),
        {},
        b.when([](const MenuState& s) { return s.maccess >= 1 && s.items == 0; }),
        {b.bar(QStringLiteral("Reprint bill from history"), {}, onHistory),
         b.bar(QStringLiteral("Reprint last Trx Bill"), {}, always, alt(Qt::Key_F11)),
         b.bar(QStringLiteral("Reprint last Trx Labels"), QLatin1Char('L')), sep(),
         b.bar(QStringLiteral("Print Invtry Item Label"), QLatin1Char('I')),
         b.bar(QStringLiteral("Print Mailing Labels"), QLatin1Char('M')), sep(),
         b.bar(QStringLiteral("View System Use"), QLatin1Char('V'), levelAtLeast(4)), sep(),
         b.bar(QStringLiteral("View Photo"), QLatin1Char('P')),
         b.bar(QStringLiteral("Take Photo"), QLatin1Char('T'), levelAtLeast(4)), sep(),
         b.bar(QStringLiteral("Copy History to XL file"), {}, levelAtLeast(4))}};

    MenuBar contents = b.bar(QStringLiteral("Contents"), QLatin1Char('C'), always, {},
                             QStringLiteral("Display help contents"));
    contents.shortcutText = QStringLiteral("F1");  // the global help key
    // Gives two key-only commands a place in the model. eachBar goes down into this submenu, so
    // Alt+W and Alt+F3 are bound like any other shortcut although the mouse cannot reach them.
    MenuBar hidden;
    hidden.prompt = QStringLiteral("Keys");
    hidden.mouseReachable = false;
    hidden.submenu = {b.bar(QStringLiteral("Cycle Windows"), {}, always, alt(Qt::Key_W)),
                      b.bar(QStringLiteral("Main Browse"), {}, always, alt(Qt::Key_F3))};
    MenuPad help{QStringLiteral("&Help"),
                 {},
                 {},
                 {contents,
                  b.bar(QStringLiteral("Function Keys Help"), {}, always,
                        QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_F1)),
                        QStringLiteral("Search for help topic by typing or selecting a keyword")),
                  b.bar(QStringLiteral("About"), QLatin1Char('A'), always, {},
                        QStringLiteral("Display instructions for using help")),
                  sep(),
                  b.bar(QStringLiteral("Calculator"), QLatin1Char('l'), always, {},
                        QStringLiteral("Perform calculations")),
                  b.bar(QStringLiteral("Calendar/Diary"), QLatin1Char('i'), always, {},
                        QStringLiteral("Check dates and keep track of appointments")),
                  hidden}};

    return ui::MenuModel({file, edit, inventory, reports, utilities, help});
}

void bindMenuKeys(ui::HotKeys& keys, const ui::MenuModel& model) {
    for (const MenuPad& pad : model.pads()) {
        eachBar(pad.bars, [&](const MenuBar& bar) {
            // Leaves only this visit; the walk goes on with the next bar.
            if (bar.shortcut.isEmpty()) return;
            const QKeySequence key = bar.shortcut;
            // The key is copied into the handler but the model is held by reference. The press
            // goes through pressShortcut and not straight to the bar's action, so availability is
            // judged at that moment. Only the first combination of a sequence is bound, which is
            // the whole of it for the shortcuts built above.
            keys.bind(
                key[0], [&model, key] { (void)model.pressShortcut(key); },
                QStringLiteral("menu ") + ui::MenuModel::plainPrompt(bar.prompt));
        });
    }
}

// Keys are released by combination alone, so the model given here must carry the same shortcuts as
// the one that was bound.
void unbindMenuKeys(ui::HotKeys& keys, const ui::MenuModel& model) {
    for (const MenuPad& pad : model.pads()) {
        eachBar(pad.bars, [&](const MenuBar& bar) {
            if (!bar.shortcut.isEmpty()) keys.unbind(bar.shortcut[0]);
        });
    }
}

}  // namespace kelvora::menu
