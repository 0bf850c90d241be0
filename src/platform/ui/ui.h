#pragma once
// Everything a person sees or answers goes through one Ui object handed down to the code that needs
// it: message boxes and the other message kinds, the standard dialogs, modal forms, the clipboard,
// the desktop and the help window. QtUi shows them; ScriptedUi answers them from a test's script.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "platform/os/clock.h"
#include "platform/os/status.h"
#include "platform/ui/box_codes.h"

namespace kelvora::ui {

class Form;
class HotKeys;

// What a file or folder dialog shows. Dialogs are never the desktop's own, so these texts are ours.
struct FileDialogSpec {
    QString title{};
    QString folder{};         // where it starts; empty: the current folder
    QString fileName{};       // the name proposed
    QStringList filters{};    // name patterns such as "*.xls"; empty: every file
    QString defaultSuffix{};  // added to a name typed without one ("xls")
    QString fileLabel{};      // the caption before the name box ("Which file?"); empty: the default
    QString acceptLabel{};    // the accept button ("Select"); empty: the default
};

// The help window lives with the system services; the Ui only hands the request on.
class HelpViewer {
  public:
    virtual ~HelpViewer() = default;
    // NotFound, with the notice the clerk is shown, when no page answers the topic.
    [[nodiscard]] virtual os::Status showTopic(const QString& topic, const QString& anchor) = 0;
};

class Ui {
  public:
    virtual ~Ui() = default;

    // --- Messages
    // --------------------------------------------------------------------------------- A message
    // box; code = buttons + icon + default (see box_codes.h). Returns the button chosen.
    virtual Button box(const QString& text, const QString& title, int code = box::kOk) = 0;
    // Shown without stopping the code; gone at the next key or click, or after timeoutMs (> 0).
    virtual void transient(const QString& text, int timeoutMs = -1) = 0;
    // The transient message gone now, for one that shows only while the code works.
    virtual void closeTransient() = 0;
    // Shown until the code clears it with an empty text.
    virtual void lasting(const QString& text) = 0;
    // Blocks until a key or a click.
    virtual void waitKey(const QString& text) = 0;
    // The wait window: one bold centred text; an empty text closes it (nothing when none is open).
    virtual void progress(const QString& text) = 0;
    // The percent window: created when not shown, then updated.
    virtual void percent(double percentDone, const QString& message) = 0;
    virtual void closePercent() = 0;
    virtual void beep() = 0;
    // Title, prompt and proposed value; nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                            const QString& proposed) = 0;
    // The same box where Tab saves the answer as Enter does (a window whose title says so).
    virtual std::optional<QString> inputBoxTabSaves(const QString& title, const QString& prompt,
                                                    const QString& proposed) {
        return inputBox(title, prompt, proposed);
    }

    // --- Standard dialogs (nullopt: nothing chosen)
    // -----------------------------------------------
    virtual std::optional<QString> openFile(const FileDialogSpec& spec) = 0;
    virtual std::optional<QString> saveFile(const FileDialogSpec& spec) = 0;
    virtual std::optional<QString> pickFolder(const FileDialogSpec& spec) = 0;
    virtual std::optional<QString> pickPicture(const FileDialogSpec& spec) = 0;
    // A choice among printer names the caller collected.
    virtual std::optional<QString> pickPrinter(const QString& title, const QStringList& printers,
                                               const QString& current) = 0;

    // --- Forms
    // ------------------------------------------------------------------------------------ Runs the
    // form modally: its open steps, the person's work, its close steps. Returns the code the form
    // closed with.
    virtual int runModal(Form& form) = 0;
    // Shows the form without blocking (the two text editors of the shop parameters form): its open
    // steps now, its close steps when it closes. The form must outlive its run (its parent owns
    // it). Without a window system of its own a Ui runs it like a modal one.
    virtual void showModeless(Form& form) { (void)runModal(form); }
    // How many modal runs (forms and boxes) are open now, for the debug console's "READ LEVEL=".
    [[nodiscard]] virtual int modalDepth() const = 0;
    virtual void setMainWindowVisible(bool visible) = 0;
    // True when no modal dialog runs and the main window is the active window.
    [[nodiscard]] virtual bool mainIsTop() const = 0;
    virtual HotKeys& hotKeys() = 0;

    // --- Desktop
    // ----------------------------------------------------------------------------------
    [[nodiscard]] virtual QString clipboardText() const = 0;
    virtual void setClipboardText(const QString& text) = 0;
    [[nodiscard]] virtual bool openUrl(const QUrl& url) = 0;
    // Starts a program without waiting; never through a shell.
    [[nodiscard]] virtual bool startProgram(const QString& program,
                                            const QStringList& arguments) = 0;
    virtual void showHelp(const QString& topic, const QString& anchor = {}) = 0;

    [[nodiscard]] virtual const os::Clock& clock() const = 0;
};

}  // namespace kelvora::ui
