#include "field_guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace kelvora::ui {
namespace {

// Reads the property marked USER, such as an OptionGroup's choice. A widget without one gives an
// invalid QVariant and so never counts as changed.
QVariant userValue(const QWidget* w) {
    const QMetaProperty p = w->metaObject()->userProperty();
    return p.isValid() ? p.read(w) : QVariant();
}

bool isAncestorOrSelf(const QWidget* ancestor, const QWidget* w) {
    return w && (w == ancestor || ancestor->isAncestorOf(w));
}

// Sets a flag for the lifetime of a scope, so an exception from a rule cannot leave it set.
class FlagScope {
  public:
    // Scopes on the same flag must not nest, because the inner one clears it at its end. Callers
    // therefore close theirs before they call refreshWhen().
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& flag_;
};

}  // namespace

FieldGuard::FieldGuard(QWidget* form) : QObject(form), form_(form) {}

FieldGuard::~FieldGuard() {
    setWatching(false);
}

// Adding a field again replaces its rule but keeps the value saved at its last focus.
void FieldGuard::add(QWidget* field, FieldRule rule) {
    if (Entry* e = entryOf(field)) {
        e->rule = std::move(rule);
        return;
    }
    fields_.push_back(Entry{field, std::move(rule), {}});
}

void FieldGuard::setBypass(QWidget* control, bool bypass) {
    // Removing the control first avoids duplicates, and entries whose widget is gone are dropped
    // as well.
    std::erase_if(bypass_, [control](const QPointer<QWidget>& p) { return !p || p == control; });
    if (bypass) bypass_.emplace_back(control);
}

void FieldGuard::refreshWhen() {
    // Enabling or disabling a widget can send events at once; the flag lets them through
    // unchecked.
    FlagScope scope(inRule_);
    for (Entry& e : fields_) {
        if (e.widget && e.rule.when) e.widget->setEnabled(e.rule.when());
    }
}

QVariant FieldGuard::valueAtGotFocus(QWidget* field) const {
    const Entry* e = entryOf(field);
    return e ? e->saved : QVariant();
}

bool FieldGuard::changedSinceGotFocus(QWidget* field) const {
    const Entry* e = entryOf(field);
    return e && userValue(field) != e->saved;
}

void FieldGuard::setWatching(bool on) {
    // The destructor comes here too, possibly after the application object is gone.
    if (on == watching_ || !qApp) return;
    watching_ = on;
    if (on) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        current_ = nullptr;
    }
}

FieldGuard::Entry* FieldGuard::entryOf(const QWidget* w) {
    for (Entry& e : fields_) {
        if (e.widget == w) return &e;
    }
    return nullptr;
}

const FieldGuard::Entry* FieldGuard::entryOf(const QWidget* w) const {
    for (const Entry& e : fields_) {
        if (e.widget == w) return &e;
    }
    return nullptr;
}

// The focus may sit in a child of a registered field, such as a radio button inside an
// OptionGroup, so the search climbs the parents until it meets a registered widget or the form.
QWidget* FieldGuard::fieldOf(QWidget* w) const {
    for (; w && w != form_; w = w->parentWidget()) {
        if (entryOf(w)) return w;
    }
    return nullptr;
}

// Null also when the focus has gone elsewhere while current_ is still set, so keys and clicks are
// not checked against a field nobody is in.
QWidget* FieldGuard::focusedField() const {
    if (!current_) return nullptr;
    return fieldOf(QApplication::focusWidget()) == current_ ? current_.data() : nullptr;
}

bool FieldGuard::inForm(const QWidget* w) const {
    return w && w->window() == form_;
}

bool FieldGuard::isBypass(const QWidget* w) const {
    for (const QPointer<QWidget>& b : bypass_) {
        if (b && isAncestorOrSelf(b, w)) return true;
    }
    return false;
}

// Tells whether a click would act or move the focus. Buttons count even if they take no focus,
// while a click on a plain label or a disabled control needs no check.
bool FieldGuard::takesClick(QWidget* target, const QWidget* stop) {
    for (QWidget* w = target; w && w != stop; w = w->parentWidget()) {
        if (!w->isEnabled()) return false;
        if (qobject_cast<QAbstractButton*>(w) || (w->focusPolicy() & Qt::ClickFocus)) return true;
    }
    return false;
}

bool FieldGuard::mayLeave(QWidget* field) {
    bool ok = true;
    {
        FlagScope scope(inRule_);
        const Entry* e = entryOf(field);
        if (e && e->rule.valid) ok = e->rule.valid();
    }
    // Runs after a refusal too, since the edited value may enable or disable other fields either
    // way.
    refreshWhen();
    return ok;
}

// The field must be registered, as the entry is used without a null test; the caller gets it from
// fieldOf(), which ensures that.
void FieldGuard::enter(QWidget* field) {
    current_ = field;
    leaveApproved_ = false;
    Entry* e = entryOf(field);
    // Saved before gotFocus runs, so a value filled in by that rule counts as a change.
    e->saved = userValue(field);
    if (e->rule.gotFocus) {
        FlagScope scope(inRule_);
        e->rule.gotFocus();
    }
    refreshWhen();
}

// The focus has already moved when this is called, so it is put back from the event loop once the
// current event is done. Until then refocusPending_ silences the focus handling; the field is not
// entered again, and its saved value survives.
void FieldGuard::refuse(QWidget* field, bool dropClick) {
    dropWidgetClick_ = dropClick;
    refocusPending_ = true;
    QTimer::singleShot(0, this, [this, f = QPointer<QWidget>(field)] {
        if (f) f->setFocus(Qt::OtherFocusReason);
        current_ = f;
        refocusPending_ = false;
    });
}

bool FieldGuard::eventFilter(QObject* watched, QEvent* event) {
    if (inRule_) return false;  // boxes shown by a rule get their events untouched
    // The native window gets a mouse press before the widgets do, so a refusal here stops the
    // click before the focus moves.
    if (watched == form_->windowHandle()) return filterWindowMouse(event);
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!inForm(w)) return false;
    return filterWidgetEvent(w, event);
}

bool FieldGuard::filterWindowMouse(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            QWidget* field = focusedField();
            if (!field) return false;
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            QWidget* target = form_->childAt(pos);
            if (!target || isAncestorOrSelf(field, target) || isBypass(target) ||
                !takesClick(target, form_)) {
                return false;
            }
            if (mayLeave(field)) {
                leaveApproved_ = true;
                return false;
            }
            // The matching release must be swallowed too, or a widget would get a release without
            // a press.
            eatWindowRelease_ = true;
            return true;
        }
        case QEvent::MouseButtonRelease:
            // The focus moved (or not) at the press; an approval is not carried to a later change.
            leaveApproved_ = false;
            if (!eatWindowRelease_) return false;
            eatWindowRelease_ = false;
            return true;
        default:
            return false;
    }
}

bool FieldGuard::filterWidgetEvent(QWidget* w, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn: {
            if (refocusPending_) return false;
            QWidget* field = fieldOf(w);
            // Moving between children of one field is no new entry, so gotFocus does not run
            // again.
            if (field && field != current_) enter(field);
            if (!field) current_ = nullptr;
            return false;
        }
        case QEvent::FocusOut: {
            if (!current_ || fieldOf(w) != current_ || refocusPending_) return false;
            QWidget* field = current_;
            QWidget* next = QApplication::focusWidget();
            // The focus is still inside the field, for example on another of its children.
            if (isAncestorOrSelf(field, next)) return false;
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const bool byPerson = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                                  reason == Qt::BacktabFocusReason ||
                                  reason == Qt::ShortcutFocusReason;
            const bool approved = leaveApproved_;
            // Cleared before the decision, so an approval serves one focus change at most.
            leaveApproved_ = false;
            // Focus moved by the program, to another window or to a bypass control leaves without
            // asking the rule.
            if (!byPerson || approved || !inForm(next) || isBypass(next)) {
                current_ = nullptr;
                return false;
            }
            if (!mayLeave(field)) {
                // After a mouse move the press is still to come to the clicked widget, so it has
                // to be dropped as well.
                refuse(field, reason == Qt::MouseFocusReason);
            } else {
                current_ = nullptr;
            }
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Presses are dropped until the release below ends the refused click.
            return dropWidgetClick_;
        case QEvent::MouseButtonRelease:
            if (!dropWidgetClick_) return false;
            dropWidgetClick_ = false;
            return true;
        case QEvent::KeyPress: {
            QWidget* field = focusedField();
            // An unhandled key is offered to the parent widgets in turn; checking only at the
            // focused widget asks the rule once per key press.
            if (!field || w != QApplication::focusWidget()) return false;
            const auto* k = static_cast<QKeyEvent*>(event);
            const int key = k->key();
            if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return &&
                key != Qt::Key_Enter) {
                return false;
            }
            if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
            if (!mayLeave(field)) return true;
            // Enter is checked but gives no approval, since it does not itself move the focus; a
            // focus change that its handling causes is judged on its own.
            leaveApproved_ = key == Qt::Key_Tab || key == Qt::Key_Backtab;
            return false;
        }
        case QEvent::KeyRelease:
            // An approval that the key press did not use up must not excuse a later move.
            leaveApproved_ = false;
            return false;
        case QEvent::Shortcut: {
            QWidget* field = focusedField();
            // Shortcuts belonging to the field itself do not leave it.
            if (!field || isAncestorOrSelf(field, w) || isBypass(w)) return false;
            if (!mayLeave(field)) return true;
            leaveApproved_ = true;
            return false;
        }
        default:
            return false;
    }
}

}  // namespace kelvora::ui
