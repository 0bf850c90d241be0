#pragma once
// The base of every dialog form. A form is run through Ui::runModal, which calls beginRun (apply
// the hot-key policy, hide the main window when asked, onOpen), lets the person work, and calls
// endRun (onClose, show the main window, give the hot keys back). Esc presses the form's escape
// button so its code runs; without one Esc does nothing (never QDialog's silent reject). A form
// without a close box refuses the close request the window manager still sends (Alt+F4).

#include <QDialog>
#include <QPointer>
#include <functional>

#include "platform/ui/field_guard.h"

class QAbstractButton;

namespace kelvora::ui {

class Ui;

struct Decoration {
    bool closeBox = false;
    bool titleBar = true;
    bool centred = true;
    bool movable = true;
};

// What a form does with the global hot keys while it is open; every policy but Untouched saves the
// bindings at opening and restores them exactly at closing.
enum class HotKeyPolicy {
    Untouched,
    SaveAndClearAll,
    SaveAndFreeEsc,           // Esc unbound, so it reaches the form
    SaveAndFreeEscAndF2ToF9,  // Esc and F2 to F9 unbound
    SaveWithoutClearing,
};

class Form : public QDialog {
    Q_OBJECT
  public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    void setDecoration(const Decoration& decoration);
    [[nodiscard]] const Decoration& decoration() const { return decoration_; }
    void setHotKeyPolicy(HotKeyPolicy policy) { policy_ = policy; }
    [[nodiscard]] HotKeyPolicy hotKeyPolicy() const { return policy_; }
    // The button Esc presses; it is also marked as bypassing validation.
    void setEscapeButton(QAbstractButton* button);
    // What the close box does; without a handler it closes the form with code 0.
    void setCloseBoxHandler(std::function<void()> handler) {
        closeBoxHandler_ = std::move(handler);
    }
    void setHelpTopic(const QString& topic) { helpTopic_ = topic; }
    [[nodiscard]] const QString& helpTopic() const { return helpTopic_; }
    // Shows the help window at the form's topic (needs a run, which gives the Ui).
    void showHelp();
    void setHidesMainWindow(bool hides) { hidesMain_ = hides; }

    // --- Field rules
    // --------------------------------------------------------------------------------
    void addField(QWidget* field, FieldRule rule) { guard_->add(field, std::move(rule)); }
    void setBypassesValidation(QWidget* control, bool bypass = true) {
        guard_->setBypass(control, bypass);
    }
    void refreshWhen() { guard_->refreshWhen(); }
    [[nodiscard]] QVariant valueAtGotFocus(QWidget* field) const {
        return guard_->valueAtGotFocus(field);
    }
    [[nodiscard]] bool changedSinceGotFocus(QWidget* field) const {
        return guard_->changedSinceGotFocus(field);
    }

    // --- Running (called by Ui::runModal)
    // -----------------------------------------------------------
    void beginRun(Ui& ui);
    void endRun();
    // Restores the saved hot keys before the form closes (a form that must leave bindings made
    // while it is open in force); closing then restores nothing more.
    void restoreHotKeysNow();
    [[nodiscard]] bool isRunning() const { return ui_ != nullptr; }
    [[nodiscard]] bool isClosed() const { return closed_; }
    [[nodiscard]] int closeCode() const { return result(); }
    [[nodiscard]] Ui* ui() const { return ui_; }

    void done(int code) override;

  protected:
    virtual void onOpen() {}
    virtual void onClose() {}

    void keyPressEvent(QKeyEvent* event) override;
    // A form of its own outlines itself, so it stands out from the window under it also where no
    // window manager frames it (a bare X server).
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void applyWindowFlags();
    void place();

    FieldGuard* guard_;
    Decoration decoration_;
    HotKeyPolicy policy_ = HotKeyPolicy::SaveAndClearAll;
    QPointer<QAbstractButton> escapeButton_;
    std::function<void()> closeBoxHandler_;
    QString helpTopic_;
    bool hidesMain_ = false;
    Ui* ui_ = nullptr;
    int hotKeyDepth_ = -1;  // the stack depth before our save; -1: nothing saved
    bool closed_ = false;
    bool placed_ = false;
    QPoint placedAt_;
};

}  // namespace kelvora::ui
