/*
 * Wraps a scripted Ui behind the same interface, so that code under test can be given the wrapper
 * while the test goes on setting expectations on the inner one. Answers, clipboard, hot keys and
 * clock all stay with the inner Ui, and nothing is kept here but the hooks. Two hooks run before
 * the call is passed on and one after it, and a hook left unset is skipped.
 */
#pragma once
// A Ui that hands everything to a scripted Ui but first runs a test's hook when an input box opens,
// so a test can look at shared state (locks, rows) while the person would be typing, or when a
// wait window shows.

#include <functional>

#include "platform/ui/scripted_ui.h"

namespace kelvora::core::testing {

class HookedUi final : public ui::Ui {
  public:
    // Keeps a reference only: the scripted Ui must outlive the wrapper.
    explicit HookedUi(ui::ScriptedUi& inner) : inner_(inner) {}
    // Runs before the inner Ui gives its scripted answer, so locks and rows are seen as they stand
    // while the question is open.
    std::function<void()> onInput;
    std::function<void()> onBox;
    std::function<void(const QString& text)> onProgress;  // after the window shows the text

    ui::Button box(const QString& t, const QString& title, int code) override {
        // Calling an empty std::function throws, hence the test before each hook.
        if (onBox) onBox();
        return inner_.box(t, title, code);
    }
    void transient(const QString& t, int ms) override { inner_.transient(t, ms); }
    void lasting(const QString& t) override { inner_.lasting(t); }
    void waitKey(const QString& t) override { inner_.waitKey(t); }
    void progress(const QString& t) override {
        // Passed on first, the other way round from the boxes, so the hook finds the text already
        // with the inner Ui.
        inner_.progress(t);
        if (onProgress) onProgress(t);
    }
    void percent(double p, const QString& m) override { inner_.percent(p, m); }
    void closePercent() override { inner_.closePercent(); }
    void beep() override { inner_.beep(); }
    std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                    const QString& proposed) override {
        if (onInput) onInput();
        return inner_.inputBox(title, prompt, proposed);
    }
    std::optional<QString> openFile(const ui::FileDialogSpec& s) override {
        return inner_.openFile(s);
    }
    std::optional<QString> saveFile(const ui::FileDialogSpec& s) override {
        return inner_.saveFile(s);
    }
    std::optional<QString> pickFolder(const ui::FileDialogSpec& s) override {
        return inner_.pickFolder(s);
    }
    std::optional<QString> pickPicture(const ui::FileDialogSpec& s) override {
        return inner_.pickPicture(s);
    }
    std::optional<QString> pickPrinter(const QString& t, const QStringList& p,
                                       const QString& c) override {
        return inner_.pickPrinter(t, p, c);
    }
    int runModal(ui::Form& form) override { return inner_.runModal(form); }
    [[nodiscard]] int modalDepth() const override { return inner_.modalDepth(); }
    void setMainWindowVisible(bool v) override { inner_.setMainWindowVisible(v); }
    [[nodiscard]] bool mainIsTop() const override { return inner_.mainIsTop(); }
    // The inner Ui's own table, so a key set through the wrapper can be triggered from the test's
    // side.
    ui::HotKeys& hotKeys() override { return inner_.hotKeys(); }
    [[nodiscard]] QString clipboardText() const override { return inner_.clipboardText(); }
    void setClipboardText(const QString& t) override { inner_.setClipboardText(t); }
    [[nodiscard]] bool openUrl(const QUrl& u) override { return inner_.openUrl(u); }
    [[nodiscard]] bool startProgram(const QString& p, const QStringList& a) override {
        return inner_.startProgram(p, a);
    }
    void showHelp(const QString& t, const QString& a) override { inner_.showHelp(t, a); }
    [[nodiscard]] const os::Clock& clock() const override { return inner_.clock(); }

  private:
    ui::ScriptedUi& inner_;
};

}  // namespace kelvora::core::testing
