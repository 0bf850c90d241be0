#include "scripted_ui.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/form.h"

namespace kelvora::ui {
namespace {

// Shows control characters so a CR or a tab in an expected text can be seen in a failure.
QString visible(const QString& text) {
    // A text of A, CR, B comes out as "A\rB" in quotes. The quotes also make blanks at either end
    // visible.
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\r");
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\t')) {
            out += QStringLiteral("\\t");
        } else {
            out += c;
        }
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString answerText(const std::optional<QString>& value) {
    return value ? visible(*value) : QStringLiteral("Cancel");
}

QString buttonName(Button b) {
    QString caption = buttonCaption(b);
    // Captions carry & as the mark for the shortcut letter; without it, transcripts and failures
    // read as the user would see the button.
    caption.remove(QLatin1Char('&'));
    return caption;
}

}  // namespace

// These words start the transcript lines and appear in failure messages, so changing one also
// changes what tests comparing transcripts must expect.
QString interactionName(Interaction kind) {
    switch (kind) {
        case Interaction::Box:
            return QStringLiteral("box");
        case Interaction::WaitKey:
            return QStringLiteral("waitKey");
        case Interaction::Input:
            return QStringLiteral("input");
        case Interaction::OpenFile:
            return QStringLiteral("openFile");
        case Interaction::SaveFile:
            return QStringLiteral("saveFile");
        case Interaction::PickFolder:
            return QStringLiteral("pickFolder");
        case Interaction::PickPicture:
            return QStringLiteral("pickPicture");
        case Interaction::PickPrinter:
            return QStringLiteral("pickPrinter");
        case Interaction::Form:
            return QStringLiteral("form");
        case Interaction::Transient:
            return QStringLiteral("transient");
        case Interaction::Lasting:
            return QStringLiteral("lasting");
        case Interaction::Progress:
            return QStringLiteral("progress");
        case Interaction::Percent:
            return QStringLiteral("percent");
        case Interaction::Beep:
            return QStringLiteral("beep");
        case Interaction::Help:
            return QStringLiteral("help");
        case Interaction::OpenUrl:
            return QStringLiteral("openUrl");
        case Interaction::StartProgram:
            return QStringLiteral("startProgram");
        case Interaction::MainWindow:
            return QStringLiteral("mainWindow");
    }
    return {};
}

ScriptedUi::ScriptedUi(HotKeys& hotKeys, const os::Clock& clock)
    : hotKeys_(hotKeys), clock_(clock) {}

ScriptedUi::~ScriptedUi() {
    // Catches a test that forgot to call verifyDone(). After a failed take() the unmatched
    // expectation is still queued, so it is reported here as well.
    if (!verified_ && !script_.empty()) verifyDone();
}

// Like the other expect calls, this appends to the one shared queue, so the order of calls is the
// order in which the questions must come. Clearing verified_ makes the destructor check again for
// expectations added after a verifyDone().
ScriptedUi& ScriptedUi::expectBox(const QString& text, const QString& title, Button answer,
                                  std::optional<int> code) {
    script_.push_back(Expectation{Interaction::Box, text, title, answer, std::nullopt, code});
    verified_ = false;
    return *this;
}

ScriptedUi& ScriptedUi::expectBoxTitled(const QString& title, Button answer) {
    Expectation e{Interaction::Box, QString(), title, answer, std::nullopt, std::nullopt};
    // Makes take() skip the text comparison; the empty text stored above is never compared.
    e.anyText = true;
    script_.push_back(e);
    verified_ = false;
    return *this;
}

ScriptedUi& ScriptedUi::expectWaitKey(const QString& text) {
    // Button::Ok only fills the field here, since waitKey() takes no answer from the expectation.
    script_.push_back(Expectation{Interaction::WaitKey, text, QString(), Button::Ok, {}, {}});
    verified_ = false;
    return *this;
}

ScriptedUi& ScriptedUi::expectInput(const QString& title, const QString& prompt,
                                    std::optional<QString> answer) {
    script_.push_back(
        Expectation{Interaction::Input, prompt, title, Button::Ok, std::move(answer), {}});
    verified_ = false;
    return *this;
}

// Meant for the file, folder, picture and printer kinds, for which take() ignores the text. For
// another kind the empty text stored here would have to match.
ScriptedUi& ScriptedUi::expectDialog(Interaction kind, const QString& title,
                                     std::optional<QString> answer) {
    script_.push_back(Expectation{kind, QString(), title, Button::Ok, std::move(answer), {}});
    verified_ = false;
    return *this;
}

ScriptedUi& ScriptedUi::onForm(const QString& objectName, FormHandler handler) {
    // A second handler for the same name replaces the first.
    forms_[objectName] = std::move(handler);
    return *this;
}

bool ScriptedUi::verifyDone() {
    verified_ = true;
    if (script_.empty()) return true;
    QString message = QStringLiteral("the script still expects:");
    for (const Expectation& e : script_) {
        message += QStringLiteral("\n  ") + interactionName(e.kind) + QLatin1Char(' ') +
                   visible(e.title) + QLatin1Char(' ') + visible(e.text);
    }
    // Emptied before reporting, so the same leftovers aren't reported again by the destructor,
    // even if the reporter throws.
    script_.clear();
    if (reporter_) {
        reporter_(message);
    } else {
        // Without a reporter nobody would notice the result, and a destructor can't usefully
        // throw, so the process stops here.
        std::fprintf(stderr, "ScriptedUi: %s\n", qPrintable(message));
        std::abort();
    }
    return false;
}

// Throws even when a reporter has taken the message, so callers rely on it not returning and use
// values after the check without an else branch.
void ScriptedUi::fail(const QString& message) {
    if (reporter_) {
        reporter_(message);
    } else {
        std::fprintf(stderr, "ScriptedUi: %s\n", qPrintable(message));
    }
    throw ScriptFailure(message.toStdString());
}

void ScriptedUi::record(Interaction kind, const QString& title, const QString& text,
                        const QString& answer) {
    QString line = interactionName(kind);
    // A null string means the interaction has no such part, and it is left out; an empty but
    // non-null one is still written as a pair of quotes.
    if (!title.isNull()) line += QLatin1Char(' ') + visible(title);
    if (!text.isNull()) line += QLatin1Char(' ') + visible(text);
    if (!answer.isEmpty()) line += QStringLiteral(" -> ") + answer;
    transcript_.append(line);
}

// Expectations are compared strictly in order; a match further back in the queue doesn't count. On
// a mismatch the front one stays queued, because it is removed only after the checks.
ScriptedUi::Expectation ScriptedUi::take(Interaction kind, const QString& text,
                                         const QString& title) {
    const QString came = interactionName(kind) + QLatin1Char(' ') + visible(title) +
                         QLatin1Char(' ') + visible(text);
    if (script_.empty())
        fail(QStringLiteral("unexpected ") + came + QStringLiteral(" (script empty)"));
    Expectation e = script_.front();
    // For these dialogs the text is the proposed file name or current printer, which
    // expectDialog() has no way to state. It isn't checked, but the transcript shows it.
    const bool textMatters = kind != Interaction::OpenFile && kind != Interaction::SaveFile &&
                             kind != Interaction::PickFolder && kind != Interaction::PickPicture &&
                             kind != Interaction::PickPrinter;
    if (e.kind != kind || e.title != title || (textMatters && !e.anyText && e.text != text)) {
        fail(QStringLiteral("unexpected ") + came + QStringLiteral("\n  expected ") +
             interactionName(e.kind) + QLatin1Char(' ') + visible(e.title) + QLatin1Char(' ') +
             visible(e.text));
    }
    script_.pop_front();
    return e;
}

Button ScriptedUi::box(const QString& text, const QString& title, int code) {
    const Expectation e = take(Interaction::Box, text, title);
    // The code is compared only if the test gave one.
    if (e.code && *e.code != code) {
        fail(QStringLiteral("box ") + visible(text) + QStringLiteral(" has code ") +
             QString::number(code) + QStringLiteral(", expected ") + QString::number(*e.code));
    }
    const BoxStyle style = decodeBoxCode(code);
    // Keeps a script from giving an answer the user couldn't. An expectation left at its default
    // answer Ok, for example, fails on a box that offers just Yes and No.
    if (std::find(style.buttons.begin(), style.buttons.end(), e.button) == style.buttons.end()) {
        fail(QStringLiteral("box ") + visible(text) + QStringLiteral(" (code ") +
             QString::number(code) + QStringLiteral(") has no button ") + buttonName(e.button));
    }
    ++depth_;
    record(Interaction::Box, title, text, buttonName(e.button));
    --depth_;
    return e.button;
}

void ScriptedUi::transient(const QString& text, int timeoutMs) {
    transientText_ = text;
    record(Interaction::Transient, QString(), text,
           timeoutMs > 0 ? QString::number(timeoutMs) + QStringLiteral(" ms") : QString());
}

void ScriptedUi::lasting(const QString& text) {
    lastingText_ = text;
    record(Interaction::Lasting, QString(), text);
}

void ScriptedUi::waitKey(const QString& text) {
    take(Interaction::WaitKey, text, QString());
    record(Interaction::WaitKey, QString(), text);
}

void ScriptedUi::progress(const QString& text) {
    // Code may close the wait window as a precaution; such calls leave no trace in the transcript.
    if (text.isEmpty() && progressText_.isEmpty()) return;  // closing a window that is not open
    // Also what progressShown() goes by: the window counts as open while this text isn't empty.
    progressText_ = text;
    record(Interaction::Progress, QString(), text.isEmpty() ? QStringLiteral("") : text,
           text.isEmpty() ? QStringLiteral("closed") : QString());
}

void ScriptedUi::percent(double percentDone, const QString& message) {
    // Rounded to a whole number, so 33.4 with the message Copying is logged as percent "Copying"
    // -> 33%.
    record(Interaction::Percent, QString(), message,
           QString::number(qRound(percentDone)) + QLatin1Char('%'));
}

void ScriptedUi::closePercent() {
    record(Interaction::Percent, QString(), QString(), QStringLiteral("closed"));
}

void ScriptedUi::beep() {
    record(Interaction::Beep, QString(), QString());
}

std::optional<QString> ScriptedUi::inputBox(const QString& title, const QString& prompt,
                                            const QString& proposed) {
    const Expectation e = take(Interaction::Input, prompt, title);
    // The proposed text is logged but not checked. With title Name, prompt New, proposal A and
    // answer B the line reads: input "Name" "New" -> (proposed "A") "B". A nullopt answer ends it
    // with Cancel.
    record(Interaction::Input, title, prompt,
           QStringLiteral("(proposed ") + visible(proposed) + QStringLiteral(") ") +
               answerText(e.value));
    return e.value;
}

// Common path of the four choosers. Of the spec, only the title is compared and only title and
// file name are logged; filters, folder and labels have no effect here.
std::optional<QString> ScriptedUi::dialog(Interaction kind, const FileDialogSpec& spec) {
    const Expectation e = take(kind, spec.fileName, spec.title);
    record(kind, spec.title, spec.fileName, answerText(e.value));
    return e.value;
}

std::optional<QString> ScriptedUi::openFile(const FileDialogSpec& spec) {
    return dialog(Interaction::OpenFile, spec);
}
std::optional<QString> ScriptedUi::saveFile(const FileDialogSpec& spec) {
    return dialog(Interaction::SaveFile, spec);
}
std::optional<QString> ScriptedUi::pickFolder(const FileDialogSpec& spec) {
    return dialog(Interaction::PickFolder, spec);
}
std::optional<QString> ScriptedUi::pickPicture(const FileDialogSpec& spec) {
    return dialog(Interaction::PickPicture, spec);
}

std::optional<QString> ScriptedUi::pickPrinter(const QString& title, const QStringList& printers,
                                               const QString& current) {
    const Expectation e = take(Interaction::PickPrinter, current, title);
    // The scripted printer must be in the list the code offered. Cancel needs no such check.
    if (e.value && !printers.contains(*e.value)) {
        fail(QStringLiteral("printer ") + visible(*e.value) + QStringLiteral(" is not offered: ") +
             printers.join(QStringLiteral(", ")));
    }
    record(Interaction::PickPrinter, title, current, answerText(e.value));
    return e.value;
}

// The handler runs synchronously between beginRun() and endRun(), and may itself cause boxes or
// further forms, which use the same queue and transcript. While it runs, depth_ is raised and
// mainIsTop() is therefore false.
int ScriptedUi::runModal(Form& form) {
    const QString name = form.objectName();
    const auto it = forms_.find(name);
    if (it == forms_.end()) fail(QStringLiteral("unexpected form ") + visible(name));
    // Logged before the handler starts, so whatever happens inside the form stands between this
    // line and the closing one.
    record(Interaction::Form, name, QString());
    ++depth_;
    form.beginRun(*this);
    try {
        it->second(form);
    } catch (...) {
        // An exception, such as a ScriptFailure from a box inside the form, must not leave the run
        // open or the depth raised for later calls.
        form.endRun();
        --depth_;
        throw;
    }
    // Asked while the run is still on, but acted on only after endRun() and the depth are settled,
    // so a failure leaves both balanced.
    const bool closed = form.isClosed();
    form.endRun();
    --depth_;
    if (!closed)
        fail(QStringLiteral("form ") + visible(name) +
             QStringLiteral(" was left open by its handler"));
    // The second line for the form, for example form "editor" -> closed 1.
    record(Interaction::Form, name, QString(),
           QStringLiteral("closed ") + QString::number(form.closeCode()));
    return form.closeCode();
}

void ScriptedUi::setMainWindowVisible(bool visible) {
    mainVisible_ = visible;
    record(Interaction::MainWindow, QString(),
           visible ? QStringLiteral("shown") : QStringLiteral("hidden"));
}

bool ScriptedUi::openUrl(const QUrl& url) {
    record(Interaction::OpenUrl, QString(), url.toString());
    // Nothing is opened; the test chooses the outcome with setDesktopSucceeds(), which also
    // governs startProgram().
    return desktopOk_;
}

bool ScriptedUi::startProgram(const QString& program, const QStringList& arguments) {
    record(Interaction::StartProgram, QString(),
           (QStringList{program} + arguments).join(QLatin1Char(' ')));
    return desktopOk_;
}

void ScriptedUi::showHelp(const QString& topic, const QString& anchor) {
    record(Interaction::Help, QString(),
           anchor.isEmpty() ? topic : topic + QLatin1Char('#') + anchor);
}

}  // namespace kelvora::ui
