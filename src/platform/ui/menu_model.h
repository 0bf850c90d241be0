#pragma once
// The menu bar as plain data: pads, each with bars; a bar runs an action or opens a submenu. Every
// pad and bar may carry an availability condition, evaluated whenever it is shown and again when
// its shortcut is pressed; a pad that is not available makes all its bars unavailable, their
// shortcuts included, and a submenu bar does the same for its own bars. The model knows nothing of
// widgets, so availability can be tested with a table of cases; menu_bar.h builds the QMenuBar.

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace kelvora::ui {

using Condition = std::function<bool()>;

struct MenuBar {
    QString prompt;         // with "&" before the access key; empty: a separator
    QKeySequence shortcut;  // may be empty
    QString shortcutText;   // shown instead of the shortcut when set
    QString status;         // the status-bar message while highlighted
    Condition available;    // empty: always
    std::function<void()> action;
    std::vector<MenuBar> submenu;  // a bar with a submenu has no action
    bool mouseReachable = true;    // false: a submenu only its shortcuts reach

    [[nodiscard]] bool isSeparator() const { return prompt.isEmpty(); }
    [[nodiscard]] static MenuBar separator() { return {}; }
};

struct MenuPad {
    QString prompt;
    QString status;
    Condition available;
    std::vector<MenuBar> bars;
};

// What a bar's shortcut did when pressed.
enum class ShortcutOutcome { NotFound, Unavailable, Ran };

class MenuModel {
  public:
    MenuModel() = default;
    explicit MenuModel(std::vector<MenuPad> pads) : pads_(std::move(pads)) {}

    [[nodiscard]] const std::vector<MenuPad>& pads() const { return pads_; }

    // Prompts are matched without their "&"; a path is pad, then bar, then bars of submenus.
    [[nodiscard]] bool available(const QStringList& path) const;
    [[nodiscard]] bool padAvailable(const QString& pad) const;
    // The prompts (without "&") of the bars available now in a pad or submenu, in order.
    [[nodiscard]] QStringList availableBars(const QStringList& path) const;

    // Finds the bar with this shortcut, re-checks its chain of conditions and runs its action.
    ShortcutOutcome pressShortcut(const QKeySequence& key) const;
    // Runs a bar reached by path when its chain is available.
    ShortcutOutcome choose(const QStringList& path) const;

    [[nodiscard]] static QString plainPrompt(const QString& prompt);
    [[nodiscard]] static bool holds(const Condition& condition) {
        return !condition || condition();
    }

  private:
    // The bars from the pad to the bar named by path; empty when the path names nothing.
    [[nodiscard]] bool resolve(const QStringList& path, const MenuPad*& pad,
                               std::vector<const MenuBar*>& chain) const;

    std::vector<MenuPad> pads_;
};

// The Edit pad's commands, run on the text control that has the focus.
enum class EditCommand { Undo, Cut, Copy, Paste, SelectAll };
// False when the focused widget is not a text control.
bool runEditCommand(EditCommand command, QWidget* focused);

}  // namespace kelvora::ui
