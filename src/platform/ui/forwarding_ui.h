#pragma once
// A Ui that hands every call to another Ui. A test or a bench derives from it and overrides only
// the calls it wants to watch or answer itself.

#include "platform/ui/ui.h"

namespace kelvora::ui {

class ForwardingUi : public Ui {
  public:
    explicit ForwardingUi(Ui& inner) : inner_(inner) {}

    Button box(const QString& t, const QString& title, int code) override {
        return inner_.box(t, title, code);
    }
    void transient(const QString& t, int ms) override { inner_.transient(t, ms); }
    void closeTransient() override { inner_.closeTransient(); }
    void lasting(const QString& t) override { inner_.lasting(t); }
    void waitKey(const QString& t) override { inner_.waitKey(t); }
    void progress(const QString& t) override { inner_.progress(t); }
    void percent(double p, const QString& m) override { inner_.percent(p, m); }
    void closePercent() override { inner_.closePercent(); }
    void beep() override { inner_.beep(); }
    std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                    const QString& proposed) override {
        return inner_.inputBox(title, prompt, proposed);
    }
    std::optional<QString> openFile(const FileDialogSpec& s) override { return inner_.openFile(s); }
    std::optional<QString> saveFile(const FileDialogSpec& s) override { return inner_.saveFile(s); }
    std::optional<QString> pickFolder(const FileDialogSpec& s) override {
        return inner_.pickFolder(s);
    }
    std::optional<QString> pickPicture(const FileDialogSpec& s) override {
        return inner_.pickPicture(s);
    }
    std::optional<QString> pickPrinter(const QString& t, const QStringList& p,
                                       const QString& c) override {
        return inner_.pickPrinter(t, p, c);
    }
    int runModal(Form& form) override { return inner_.runModal(form); }
    [[nodiscard]] int modalDepth() const override { return inner_.modalDepth(); }
    void setMainWindowVisible(bool v) override { inner_.setMainWindowVisible(v); }
    [[nodiscard]] bool mainIsTop() const override { return inner_.mainIsTop(); }
    HotKeys& hotKeys() override { return inner_.hotKeys(); }
    [[nodiscard]] QString clipboardText() const override { return inner_.clipboardText(); }
    void setClipboardText(const QString& t) override { inner_.setClipboardText(t); }
    [[nodiscard]] bool openUrl(const QUrl& u) override { return inner_.openUrl(u); }
    [[nodiscard]] bool startProgram(const QString& p, const QStringList& a) override {
        return inner_.startProgram(p, a);
    }
    void showHelp(const QString& t, const QString& a) override { inner_.showHelp(t, a); }
    [[nodiscard]] const os::Clock& clock() const override { return inner_.clock(); }

  private:
    Ui& inner_;
};

}  // namespace kelvora::ui
