#pragma once
// Field rules of a form: `gotFocus` runs when a field is entered (after its value is remembered),
// `valid` may refuse leaving it, and `when` says whether it can be entered at all (recomputed after
// every rule).
//
// Qt cannot veto a focus change, so the guard looks at what WOULD move the focus before it happens:
// a mouse press on the form's window (before Qt hands the focus to the control under the mouse),
// Tab, Backtab, Enter and Return on the field, and a mnemonic shortcut aimed at another control. A
// refused leave eats that event, so the focus stays and the click never reaches the control. A
// focus change that got past those checks (a mouse event sent straight to a widget) is caught at
// focus-out: the guard puts the focus back and drops the click that caused it. Controls marked as
// bypassing validation (Cancel, Exit) are never checked. Focus moved by the program itself is not
// checked.

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

namespace kelvora::ui {

struct FieldRule {
    std::function<void()> gotFocus{};
    std::function<bool()> valid{};  // false keeps the focus in the field
    std::function<bool()> when{};   // false: the field cannot be entered
};

class FieldGuard final : public QObject {
    Q_OBJECT
  public:
    explicit FieldGuard(QWidget* form);
    ~FieldGuard() override;

    void add(QWidget* field, FieldRule rule);
    void setBypass(QWidget* control, bool bypass = true);
    // Runs every `when` and enables or disables its field.
    void refreshWhen();
    // The value (the widget's user property) remembered when the field got the focus.
    [[nodiscard]] QVariant valueAtGotFocus(QWidget* field) const;
    [[nodiscard]] bool changedSinceGotFocus(QWidget* field) const;
    // The guard watches events only while its form is shown.
    void setWatching(bool on);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Entry {
        QPointer<QWidget> widget;
        FieldRule rule;
        QVariant saved;
    };

    Entry* entryOf(const QWidget* w);
    const Entry* entryOf(const QWidget* w) const;
    [[nodiscard]] QWidget* fieldOf(QWidget* w) const;
    [[nodiscard]] QWidget* focusedField() const;
    [[nodiscard]] bool inForm(const QWidget* w) const;
    [[nodiscard]] bool isBypass(const QWidget* w) const;
    [[nodiscard]] static bool takesClick(QWidget* target, const QWidget* stop);
    // Runs the field's `valid` (true when it has none), then the `when` rules.
    bool mayLeave(QWidget* field);
    void enter(QWidget* field);
    void refuse(QWidget* field, bool dropClick);
    bool filterWindowMouse(QEvent* event);
    bool filterWidgetEvent(QWidget* w, QEvent* event);

    QWidget* form_;
    std::vector<Entry> fields_;
    std::vector<QPointer<QWidget>> bypass_;
    QPointer<QWidget> current_;
    bool watching_ = false;
    bool inRule_ = false;
    bool leaveApproved_ = false;
    bool refocusPending_ = false;
    bool eatWindowRelease_ = false;
    bool dropWidgetClick_ = false;
};

}  // namespace kelvora::ui
