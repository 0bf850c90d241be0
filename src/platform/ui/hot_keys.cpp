#include "hot_keys.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QStringList>

namespace kelvora::ui {

HotKeys::HotKeys() = default;

HotKeys::~HotKeys() {
    uninstall();
}

void HotKeys::install() {
    // Without an application object nothing is marked as installed, so a later call can still
    // succeed.
    if (installed_ || !QCoreApplication::instance()) return;
    QCoreApplication::instance()->installEventFilter(this);
    installed_ = true;
}

void HotKeys::uninstall() {
    if (!installed_) return;
    // The application object may already be gone when the destructor gets here.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    installed_ = false;
}

QKeyCombination HotKeys::normalize(QKeyCombination key) {
    Qt::KeyboardModifiers mods = key.keyboardModifiers() & ~Qt::KeypadModifier;
    const int k = key.key();
    // Shift is dropped for symbols, since layouts differ in whether a symbol needs it: Shift and
    // "+" is stored as "+". Letters keep Shift, and so do function keys, whose codes lie above
    // 0xFF. The keypad flag goes for every key, so a keypad 5 equals the main 5.
    const bool symbol = k >= 0x20 && k <= 0xFF && !(k >= Qt::Key_A && k <= Qt::Key_Z);
    if (symbol) mods &= ~Qt::ShiftModifier;
    return QKeyCombination(mods, key.key());
}

void HotKeys::bind(QKeyCombination key, std::function<void()> action, const QString& name) {
    // A second binding of the same normalized key replaces the first.
    current_[normalize(key).toCombined()] = Binding{Kind::Action, std::move(action), nullptr, name};
}

void HotKeys::bindSwallow(QKeyCombination key) {
    current_[normalize(key).toCombined()] = Binding{Kind::Swallow, {}, nullptr, QString()};
}

void HotKeys::bindCapture(QKeyCombination key, KeyCapture& capture, const QString& name) {
    current_[normalize(key).toCombined()] = Binding{Kind::Capture, {}, &capture, name};
}

void HotKeys::unbind(QKeyCombination key) {
    current_.erase(normalize(key).toCombined());
}

bool HotKeys::isBound(QKeyCombination key) const {
    return binding(key) != nullptr;
}

const HotKeys::Binding* HotKeys::binding(QKeyCombination key) const {
    const auto it = current_.find(normalize(key).toCombined());
    return it == current_.end() ? nullptr : &it->second;
}

QList<QKeyCombination> HotKeys::boundKeys() const {
    QList<QKeyCombination> keys;
    for (const auto& [combined, b] : current_)
        keys.append(QKeyCombination::fromCombined(combined));
    return keys;
}

QString HotKeys::describe() const {
    QStringList parts;
    for (const auto& [combined, b] : current_) {
        const QString key = QKeySequence(QKeyCombination::fromCombined(combined)).toString();
        QString what;
        switch (b.kind) {
            case Kind::Swallow:
                what = QStringLiteral("Swallow");
                break;
            case Kind::Action:
            case Kind::Capture:
                // A key F5 named "Lookup" reads "F5=Lookup"; without a name it reads "F5=Action",
                // captures included.
                what = b.name.isEmpty() ? QStringLiteral("Action") : b.name;
                break;
        }
        parts.append(key + QLatin1Char('=') + what);
    }
    return parts.join(QLatin1Char(' '));
}

void HotKeys::push() {
    saved_.push_back(current_);
}

void HotKeys::clearAll() {
    current_.clear();
}

void HotKeys::pop() {
    // A pop without a matching push leaves the current bindings alone.
    if (saved_.empty()) return;
    current_ = std::move(saved_.back());
    saved_.pop_back();
}

// The result says whether the key is bound, not whether something ran: a swallowed key also gives
// true. Unlike press, this does not set activeCapture_, so the filter sends no later keys to the
// capture.
bool HotKeys::trigger(QKeyCombination key) {
    const Binding* b = binding(key);
    if (!b) return false;
    switch (b->kind) {
        case Kind::Swallow:
            break;
        case Kind::Action:
            runQueued(b->action);
            break;
        case Kind::Capture:
            // Typing the starting key of a capture starts it; keys typed by the program later are
            // TypedKeyEvents and are not captured, so this only arms it.
            b->capture->startCapture();
            break;
    }
    return true;
}

void HotKeys::runQueued(std::function<void()> action) {
    if (!action) return;
    // The lambda owns a copy of the action, so rebinding or popping before it runs does no harm.
    // Having this object as context drops the call if it is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, action = std::move(action)] {
            try {
                action();
            } catch (...) {
                // An action is the top of its own call chain: nothing above it can take the
                // failure except the handler.
                if (!failureHandler_) throw;
                failureHandler_(std::current_exception());
            }
        },
        Qt::QueuedConnection);
}

bool HotKeys::press(QKeyCombination key) {
    const Binding* b = binding(key);
    if (!b) return false;
    switch (b->kind) {
        case Kind::Swallow:
            break;
        case Kind::Action:
            runQueued(b->action);
            break;
        case Kind::Capture:
            // Remembered so that the filter offers the next keys to this capture.
            activeCapture_ = b->capture;
            b->capture->startCapture();
            break;
    }
    return true;
}

bool HotKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride &&
        type != QEvent::KeyRelease) {
        return false;
    }
    // Keys reach the window first and then the focused widget; look only at the widget's copy.
    if (!watched->isWidgetType()) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    // Keys typed by the program go straight to the widget and set off no binding.
    if (dynamic_cast<TypedKeyEvent*>(k)) return false;

    // A capture can end between two events, so its state is checked before it gets another key.
    if (activeCapture_ && !activeCapture_->capturing()) activeCapture_ = nullptr;
    if (activeCapture_) {
        if (type == QEvent::ShortcutOverride) {
            event->accept();  // no shortcut fires; the press comes to us
            return true;
        }
        // Releases are eaten without being shown to the capture, which works on presses alone.
        if (type == QEvent::KeyRelease) return true;
        if (activeCapture_->captureKey(*k)) {
            event->accept();
            return true;
        }
        // A key the capture declined goes on to the ordinary lookup below, and a capture that has
        // ended is let go.
        if (!activeCapture_->capturing()) activeCapture_ = nullptr;
    }

    if (k->key() == Qt::Key_unknown || k->key() == 0) return false;
    const QKeyCombination key = k->keyCombination();
    if (!isBound(key)) return false;
    // Qt sends this event ahead of the key press. It merely claims the key here; the press that
    // follows runs the binding, so one keystroke acts once.
    if (type == QEvent::ShortcutOverride) {
        event->accept();  // keeps QShortcut and QAction from taking a bound key
        return true;
    }
    // The widget never saw the press, so it does not get the release either.
    if (type == QEvent::KeyRelease) return true;
    press(key);
    event->accept();
    return true;
}

}  // namespace kelvora::ui
