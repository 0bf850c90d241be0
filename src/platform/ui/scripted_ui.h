#pragma once
// The Ui for tests: every interaction a person would answer must be in an ordered script, with its
// answer. Anything else fails at once (the failure is reported and a ScriptFailure thrown, so the
// code under test stops where it went wrong); expectations left over fail at verifyDone() or at
// destruction. Messages that need no answer (transients, lasting messages, the wait and percent
// windows, beeps, help, the desktop) are only written to the transcript, which keeps everything.
//
// Modal forms are run by handlers registered by the form's object name: the handler fills widgets
// and presses buttons, and the form must be closed when it returns. No event loop runs.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>

#include "platform/ui/ui.h"

namespace kelvora::ui {

class ScriptFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class Interaction {
    Box,
    WaitKey,
    Input,
    OpenFile,
    SaveFile,
    PickFolder,
    PickPicture,
    PickPrinter,
    Form,
    Transient,
    Lasting,
    Progress,
    Percent,
    Beep,
    Help,
    OpenUrl,
    StartProgram,
    MainWindow,
};
[[nodiscard]] QString interactionName(Interaction kind);

class ScriptedUi final : public Ui {
  public:
    using FormHandler = std::function<void(Form&)>;
    using FailureReporter = std::function<void(const QString& message)>;

    ScriptedUi(HotKeys& hotKeys, const os::Clock& clock);
    ~ScriptedUi() override;
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    // Where failures go; tests route them to their framework. The default prints and aborts, so a
    // failure is never lost.
    void setFailureReporter(FailureReporter reporter) { reporter_ = std::move(reporter); }

    // --- The script
    // ------------------------------------------------------------------------------- A box with
    // exactly this text and title, answered with `answer`. With a code given, the box's code must
    // be the same; in every case the answer must be one of the box's buttons.
    ScriptedUi& expectBox(const QString& text, const QString& title, Button answer = Button::Ok,
                          std::optional<int> code = std::nullopt);
    // A box with this title and any text (a text the test can't know, such as an engine's
    // failure message); the transcript keeps the text.
    ScriptedUi& expectBoxTitled(const QString& title, Button answer = Button::Ok);
    ScriptedUi& expectWaitKey(const QString& text);
    // An input box by title and prompt; nullopt answers Cancel.
    ScriptedUi& expectInput(const QString& title, const QString& prompt,
                            std::optional<QString> answer);
    // A file, folder, picture or printer dialog by its title; nullopt answers Cancel.
    ScriptedUi& expectDialog(Interaction kind, const QString& title, std::optional<QString> answer);
    // The handler that plays the person in the form of this object name (kept for every run).
    ScriptedUi& onForm(const QString& objectName, FormHandler handler);

    // Fails on expectations not yet met. Returns true when none are left.
    bool verifyDone();
    [[nodiscard]] qsizetype pending() const { return static_cast<qsizetype>(script_.size()); }

    // One line per interaction in order, e.g. `box "Notice:" "Record deleted" -> OK`.
    [[nodiscard]] const QStringList& transcript() const { return transcript_; }
    void clearTranscript() { transcript_.clear(); }

    // State the code under test can read.
    void setMainIsTop(bool top) { mainIsTop_ = top; }
    [[nodiscard]] bool mainWindowVisible() const { return mainVisible_; }
    [[nodiscard]] bool progressShown() const { return !progressText_.isEmpty(); }
    // The transient message still on screen (a real one goes at the next key or click too).
    [[nodiscard]] const QString& transientShown() const { return transientText_; }
    [[nodiscard]] QString lastingText() const { return lastingText_; }
    void setDesktopSucceeds(bool ok) { desktopOk_ = ok; }

    // --- Ui
    // ---------------------------------------------------------------------------------------
    Button box(const QString& text, const QString& title, int code = box::kOk) override;
    void transient(const QString& text, int timeoutMs = -1) override;
    void closeTransient() override { transientText_.clear(); }
    void lasting(const QString& text) override;
    void waitKey(const QString& text) override;
    void progress(const QString& text) override;
    void percent(double percentDone, const QString& message) override;
    void closePercent() override;
    void beep() override;
    std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                    const QString& proposed) override;
    std::optional<QString> openFile(const FileDialogSpec& spec) override;
    std::optional<QString> saveFile(const FileDialogSpec& spec) override;
    std::optional<QString> pickFolder(const FileDialogSpec& spec) override;
    std::optional<QString> pickPicture(const FileDialogSpec& spec) override;
    std::optional<QString> pickPrinter(const QString& title, const QStringList& printers,
                                       const QString& current) override;
    int runModal(Form& form) override;
    // Driven like a modal form: the handler plays the person and must close it.
    void showModeless(Form& form) override { (void)runModal(form); }
    [[nodiscard]] int modalDepth() const override { return depth_; }
    void setMainWindowVisible(bool visible) override;
    [[nodiscard]] bool mainIsTop() const override { return mainIsTop_ && depth_ == 0; }
    HotKeys& hotKeys() override { return hotKeys_; }
    [[nodiscard]] QString clipboardText() const override { return clipboard_; }
    void setClipboardText(const QString& text) override { clipboard_ = text; }
    [[nodiscard]] bool openUrl(const QUrl& url) override;
    [[nodiscard]] bool startProgram(const QString& program, const QStringList& arguments) override;
    void showHelp(const QString& topic, const QString& anchor = {}) override;
    [[nodiscard]] const os::Clock& clock() const override { return clock_; }

  private:
    struct Expectation {
        Interaction kind;
        QString text;
        QString title;
        Button button = Button::Ok;
        std::optional<QString> value;
        std::optional<int> code;
        bool anyText = false;
    };

    // Takes the next expectation, which must match; reports and throws otherwise.
    Expectation take(Interaction kind, const QString& text, const QString& title);
    std::optional<QString> dialog(Interaction kind, const FileDialogSpec& spec);
    [[noreturn]] void fail(const QString& message);
    void record(Interaction kind, const QString& title, const QString& text,
                const QString& answer = {});

    HotKeys& hotKeys_;
    const os::Clock& clock_;
    FailureReporter reporter_;
    std::deque<Expectation> script_;
    std::map<QString, FormHandler> forms_;
    QStringList transcript_;
    QString clipboard_;
    QString progressText_;
    QString transientText_;
    QString lastingText_;
    int depth_ = 0;
    bool mainIsTop_ = true;
    bool mainVisible_ = true;
    bool desktopOk_ = true;
    bool verified_ = false;
};

}  // namespace kelvora::ui
