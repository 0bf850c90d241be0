#include "menu_model.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kelvora::ui {
namespace {

const MenuBar* findBar(const std::vector<MenuBar>& bars, const QString& prompt) {
    for (const MenuBar& b : bars) {
        if (!b.isSeparator() && MenuModel::plainPrompt(b.prompt) == prompt) return &b;
    }
    return nullptr;
}

// Depth-first search for a shortcut, collecting the chain of bars that leads to it.
bool findShortcut(const std::vector<MenuBar>& bars, const QKeySequence& key,
                  std::vector<const MenuBar*>& chain) {
    for (const MenuBar& b : bars) {
        if (b.isSeparator()) continue;
        // Pushed before the test and popped when neither the bar nor its submenu matches, so a
        // true result leaves exactly the bars down to the match, and a false one leaves the chain
        // as it came in.
        chain.push_back(&b);
        // Without the emptiness test, an empty key would match the first bar that has no shortcut.
        if (!b.shortcut.isEmpty() && b.shortcut == key) return true;
        if (findShortcut(b.submenu, key, chain)) return true;
        chain.pop_back();
    }
    return false;
}

// Conditions run from the pad inwards and stop at the first that fails, so a bar's condition is
// not called when its pad or an enclosing submenu is unavailable.
bool chainHolds(const MenuPad& pad, const std::vector<const MenuBar*>& chain) {
    if (!MenuModel::holds(pad.available)) return false;
    for (const MenuBar* b : chain) {
        if (!MenuModel::holds(b->available)) return false;
    }
    return true;
}

// The chain must not be empty, because its last bar is the one that runs. A bar without an action
// still reports Ran.
ShortcutOutcome run(const MenuPad& pad, const std::vector<const MenuBar*>& chain) {
    if (!chainHolds(pad, chain)) return ShortcutOutcome::Unavailable;
    if (chain.back()->action) chain.back()->action();
    return ShortcutOutcome::Ran;
}

}  // namespace

QString MenuModel::plainPrompt(const QString& prompt) {
    QString p = prompt;
    // A doubled "&" stands for a literal one and is parked as a control character while the
    // access-key marks are removed: "Save && E&xit" becomes "Save & Exit".
    p.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    p.remove(QLatin1Char('&'));
    p.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return p;
}

// A path of one prompt names the pad itself and succeeds with an empty chain. On false the chain
// may still hold the bars matched before the miss, so callers must go by the result.
bool MenuModel::resolve(const QStringList& path, const MenuPad*& pad,
                        std::vector<const MenuBar*>& chain) const {
    pad = nullptr;
    chain.clear();
    if (path.isEmpty()) return false;
    for (const MenuPad& p : pads_) {
        if (plainPrompt(p.prompt) == path.front()) pad = &p;
    }
    if (!pad) return false;
    const std::vector<MenuBar>* bars = &pad->bars;
    for (qsizetype i = 1; i < path.size(); ++i) {
        const MenuBar* b = findBar(*bars, path.at(i));
        if (!b) return false;
        chain.push_back(b);
        // A bar without a submenu leaves an empty list here, so a longer path fails on the next
        // round.
        bars = &b->submenu;
    }
    return true;
}

bool MenuModel::available(const QStringList& path) const {
    const MenuPad* pad = nullptr;
    std::vector<const MenuBar*> chain;
    return resolve(path, pad, chain) && chainHolds(*pad, chain);
}

bool MenuModel::padAvailable(const QString& pad) const {
    return available(QStringList{pad});
}

QStringList MenuModel::availableBars(const QStringList& path) const {
    const MenuPad* pad = nullptr;
    std::vector<const MenuBar*> chain;
    QStringList out;
    if (!resolve(path, pad, chain) || !chainHolds(*pad, chain)) return out;
    // An empty chain means the path named the pad, so its own bars are listed.
    const std::vector<MenuBar>& bars = chain.empty() ? pad->bars : chain.back()->submenu;
    for (const MenuBar& b : bars) {
        if (!b.isSeparator() && holds(b.available)) out.append(plainPrompt(b.prompt));
    }
    return out;
}

ShortcutOutcome MenuModel::pressShortcut(const QKeySequence& key) const {
    for (const MenuPad& pad : pads_) {
        std::vector<const MenuBar*> chain;
        // The first pad holding the shortcut decides: if its chain fails, the answer is
        // Unavailable and later pads are not tried.
        if (findShortcut(pad.bars, key, chain)) return run(pad, chain);
    }
    return ShortcutOutcome::NotFound;
}

ShortcutOutcome MenuModel::choose(const QStringList& path) const {
    const MenuPad* pad = nullptr;
    std::vector<const MenuBar*> chain;
    if (!resolve(path, pad, chain) || chain.empty()) return ShortcutOutcome::NotFound;
    return run(*pad, chain);
}

bool runEditCommand(EditCommand command, QWidget* focused) {
    QLineEdit* line = qobject_cast<QLineEdit*>(focused);
    if (!line) {
        if (auto* combo = qobject_cast<QComboBox*>(focused)) line = combo->lineEdit();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(focused))
            line = spin->findChild<QLineEdit*>();
    }
    if (line) {
        switch (command) {
            case EditCommand::Undo:
                line->undo();
                break;
            case EditCommand::Cut:
                line->cut();
                break;
            case EditCommand::Copy:
                line->copy();
                break;
            case EditCommand::Paste:
                line->paste();
                break;
            case EditCommand::SelectAll:
                line->selectAll();
                break;
        }
        return true;
    }
    auto apply = [command](auto* edit) {
        switch (command) {
            case EditCommand::Undo:
                edit->undo();
                break;
            case EditCommand::Cut:
                edit->cut();
                break;
            case EditCommand::Copy:
                edit->copy();
                break;
            case EditCommand::Paste:
                edit->paste();
                break;
            case EditCommand::SelectAll:
                edit->selectAll();
                break;
        }
        return true;
    };
    if (auto* text = qobject_cast<QTextEdit*>(focused)) return apply(text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focused)) return apply(plain);
    return false;
}

}  // namespace kelvora::ui
