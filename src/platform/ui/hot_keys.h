#pragma once
// Global hot keys: a binding maps one key to an action for the whole application. The registry is
// an event filter on the application, so it sees a key before any widget, shortcut or menu action,
// in whatever window has the focus. A key bound to "swallow" is eaten; an unbound key reaches the
// controls. Dialogs save the set (push), clear or change it, and restore it exactly (pop).
//
// Actions run after the key event has finished (queued), so an action may open forms and boxes.
// A capture (the bar-code reader) instead runs at once inside the filter and then receives every
// key press until it lets go, so no key typed right after the starting key can slip past it.

#include <QKeyCombination>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <map>
#include <vector>

namespace kelvora::ui {

// Receives key presses while it is capturing (see HotKeys::bindCapture).
class KeyCapture {
  public:
    virtual ~KeyCapture() = default;
    // The capture's starting key was pressed.
    virtual void startCapture() = 0;
    [[nodiscard]] virtual bool capturing() const = 0;
    // A key press while capturing; false hands the key on as if the capture had not seen it.
    virtual bool captureKey(const QKeyEvent& event) = 0;
};

// A key event the program types itself; the registry lets it through untouched.
class TypedKeyEvent final : public QKeyEvent {
  public:
    using QKeyEvent::QKeyEvent;
};

class HotKeys final : public QObject {
    Q_OBJECT
  public:
    enum class Kind { Swallow, Action, Capture };
    struct Binding {
        Kind kind = Kind::Swallow;
        std::function<void()> action;
        KeyCapture* capture = nullptr;
        QString name;  // for the debug console and test messages
    };
    using FailureHandler = std::function<void(std::exception_ptr)>;

    HotKeys();
    ~HotKeys() override;
    HotKeys(const HotKeys&) = delete;
    HotKeys& operator=(const HotKeys&) = delete;

    // Starts (or stops) seeing every key of the application.
    void install();
    void uninstall();

    // A key is its key code and modifiers; Shift and keypad are ignored on keys that are not
    // letters (so "+" is the same key from the main keys and the keypad).
    [[nodiscard]] static QKeyCombination normalize(QKeyCombination key);

    void bind(QKeyCombination key, std::function<void()> action, const QString& name = {});
    void bindSwallow(QKeyCombination key);
    void bindCapture(QKeyCombination key, KeyCapture& capture, const QString& name = {});
    void unbind(QKeyCombination key);
    [[nodiscard]] bool isBound(QKeyCombination key) const;
    [[nodiscard]] const Binding* binding(QKeyCombination key) const;
    [[nodiscard]] QList<QKeyCombination> boundKeys() const;
    // "F9=Swallow Ctrl+F9=BarcInit ..." in key order, for tests and the debug console.
    [[nodiscard]] QString describe() const;

    // Saves the current set; clearAll empties it; pop restores the last set saved.
    void push();
    void clearAll();
    void pop();
    [[nodiscard]] int depth() const { return static_cast<int>(saved_.size()); }

    // Runs a binding as if its key were pressed (queued like a key). False when the key is unbound.
    bool trigger(QKeyCombination key);

    // Where exceptions from queued actions go; without a handler they are rethrown.
    void setFailureHandler(FailureHandler handler) { failureHandler_ = std::move(handler); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using Map = std::map<int, Binding>;  // by QKeyCombination::toCombined()
    bool press(QKeyCombination key);
    void runQueued(std::function<void()> action);

    Map current_;
    std::vector<Map> saved_;
    KeyCapture* activeCapture_ = nullptr;
    FailureHandler failureHandler_;
    bool installed_ = false;
};

// The hot keys saved and cleared for a scope (a report's viewer, a modal window), and given back
// however the scope ends.
class ClearedHotKeys {
  public:
    explicit ClearedHotKeys(HotKeys& keys) : keys_(keys) {
        keys_.push();
        keys_.clearAll();
    }
    ~ClearedHotKeys() { keys_.pop(); }
    ClearedHotKeys(const ClearedHotKeys&) = delete;
    ClearedHotKeys& operator=(const ClearedHotKeys&) = delete;

  private:
    HotKeys& keys_;
};

}  // namespace kelvora::ui
