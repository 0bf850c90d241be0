#pragma once
// A Ui for benchmarks of whole runs: it hands everything to a scripted Ui but answers every box
// itself with the box's default button (said on stderr: a run being timed should show none), and
// times each progress window, which brackets steps such as the start's ordering and clean-up.

#include <QString>
#include <chrono>
#include <cstdio>
#include <map>

#include "platform/ui/box_codes.h"
#include "platform/ui/scripted_ui.h"
#include "run_figures.h"

namespace kelvora::bench {

class AnsweringUi final : public ui::Ui {
  public:
    explicit AnsweringUi(ui::ScriptedUi& inner) : inner_(inner) {}

    int boxes = 0;
    // Milliseconds each progress text stood, summed over its showings.
    std::map<QString, double> msByProgress;

    ui::Button box(const QString& t, const QString& title, int code) override {
        std::fprintf(stderr, "box \"%s\": %s\n", qPrintable(title), qPrintable(t));
        ++boxes;
        return ui::decodeBoxCode(code).defaultButton();
    }
    void progress(const QString& t) override {
        if (!shown_.isEmpty()) msByProgress[shown_] += msSince(since_);
        shown_ = t;
        since_ = std::chrono::steady_clock::now();
        inner_.progress(t);
    }
    void transient(const QString& t, int ms) override { inner_.transient(t, ms); }
    void lasting(const QString& t) override { inner_.lasting(t); }
    void waitKey(const QString& t) override { inner_.waitKey(t); }
    void percent(double p, const QString& m) override { inner_.percent(p, m); }
    void closePercent() override { inner_.closePercent(); }
    void beep() override { inner_.beep(); }
    std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                    const QString& proposed) override {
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
    QString shown_;
    std::chrono::steady_clock::time_point since_;
};

}  // namespace kelvora::bench
