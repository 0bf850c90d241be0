#include "qt_ui.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QWindow>

#include "platform/ui/form.h"
#include "platform/ui/message_windows.h"

namespace kelvora::ui {
namespace {

QMessageBox::Icon qtIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Stop:
            return QMessageBox::Critical;
        case BoxIcon::Question:
            return QMessageBox::Question;
        case BoxIcon::Exclamation:
            return QMessageBox::Warning;
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::None:
            break;
    }
    // Reached for None and for a value outside the enum.
    return QMessageBox::NoIcon;
}

// A form of its own (no parent widget) becomes the dialog of the window it opens over: the window
// manager keeps it in front of that window and frames it as its dialog.
void ownBy(QWidget& form, QWidget* owner) {
    if (form.parentWidget() != nullptr || owner == nullptr) return;
    QWidget* top = owner->window();
    if (top == &form || top->windowHandle() == nullptr) return;
    (void)form.winId();  // makes the form's native window to hang on the owner's
    if (QWindow* own = form.windowHandle()) own->setTransientParent(top->windowHandle());
}

// The role only tells Qt how to place and treat the button. box() finds the answer by comparing
// button pointers, so several buttons may share a role: in an Abort, Retry, Ignore box they become
// reject, accept and action.
QMessageBox::ButtonRole roleOf(Button b) {
    switch (b) {
        case Button::Ok:
        case Button::Yes:
        case Button::Retry:
            return QMessageBox::AcceptRole;
        case Button::No:
            return QMessageBox::NoRole;
        case Button::Cancel:
        case Button::Abort:
            return QMessageBox::RejectRole;
        case Button::Ignore:
            return QMessageBox::ActionRole;
    }
    return QMessageBox::ActionRole;
}

}  // namespace

QtUi::QtUi(HotKeys& hotKeys, const os::Clock& clock) : hotKeys_(hotKeys), clock_(clock) {}

// Counts a modal run for the debug console's nesting depth, also when it ends by an exception.
// The wait and percent windows stay on top of every window: while a box or form is up they step
// aside, so they never cover its buttons, and come back when it closes (unless they were changed
// meanwhile).
class QtUi::ModalScope {
  public:
    explicit ModalScope(QtUi& ui) : ui_(ui) {
        ++ui_.depth_;
        // Only a window visible now is taken aside, and the scope remembers that it was the one to
        // do it. A nested scope finds the window already hidden, leaves its own flag false, and so
        // leaves the restoring to the outer scope.
        if (ui_.wait_ && ui_.wait_->isVisible()) {
            ui_.wait_->hide();
            ui_.waitAside_ = waitBack_ = true;
        }
        if (ui_.percent_ && ui_.percent_->isVisible()) {
            ui_.percent_->hide();
            ui_.percentAside_ = percentBack_ = true;
        }
    }
    ~ModalScope() {
        --ui_.depth_;
        // Both flags are needed. waitBack_ says this scope hid the window, and waitAside_ that it
        // is still meant to return: if progress() ran meanwhile, it cleared waitAside_ and its
        // newer state stands. waitBack_ also implies that wait_ exists, so the pointer needs no
        // check.
        if (waitBack_ && ui_.waitAside_) {
            ui_.waitAside_ = false;
            ui_.wait_->show();
        }
        if (percentBack_ && ui_.percentAside_) {
            ui_.percentAside_ = false;
            ui_.percent_->show();
        }
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

  private:
    QtUi& ui_;
    bool waitBack_ = false;
    bool percentBack_ = false;
};

// Defined here, where the window classes are complete types; the unique_ptr members could not
// delete them from the header, which only forward-declares them.
QtUi::~QtUi() = default;

QWidget* QtUi::dialogParent() const {
    // The innermost modal dialog comes first, so that a box opened from a form stacks above that
    // form. activeWindow() is null while another application has the focus; then the main window
    // serves, and if that is null too the dialog has no parent.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return main_;
}

Button QtUi::box(const QString& text, const QString& title, int code) {
    const BoxStyle style = decodeBoxCode(code);
    QMessageBox mb(dialogParent());
    mb.setWindowTitle(title);
    mb.setTextFormat(Qt::PlainText);
    mb.setText(plainMessageText(text));
    mb.setIcon(qtIcon(style.icon));
    std::vector<std::pair<QPushButton*, Button>> buttons;
    for (Button b : style.buttons)
        buttons.emplace_back(mb.addButton(buttonCaption(b), roleOf(b)), b);
    mb.setDefaultButton(buttons.at(static_cast<std::size_t>(style.defaultIndex)).first);
    if (style.hasEscapeButton()) {
        for (const auto& [pb, b] : buttons) {
            if (b == style.escapeButton()) mb.setEscapeButton(pb);
        }
    }
    {
        ModalScope modal(*this);
        mb.exec();
    }
    for (const auto& [pb, b] : buttons) {
        if (mb.clickedButton() == pb) return b;
    }
    return style.hasEscapeButton() ? style.escapeButton() : style.defaultButton();
}

void QtUi::transient(const QString& text, int timeoutMs) {
    if (!transient_) transient_ = std::make_unique<TransientWindow>();
    transient_->show(text, timeoutMs);
}

void QtUi::closeTransient() {
    if (transient_) transient_->hide();
}

void QtUi::lasting(const QString& text) {
    // Empty text closes the message. The window object is kept, hidden, for the next text.
    if (text.isEmpty()) {
        if (lasting_) lasting_->hide();
        return;
    }
    if (!lasting_) lasting_ = std::make_unique<NoteWindow>();
    lasting_->showText(text);
}

void QtUi::waitKey(const QString& text) {
    WaitKeyDialog dialog(text, dialogParent());
    ModalScope modal(*this);
    dialog.exec();
}

void QtUi::progress(const QString& text) {
    waitAside_ = false;  // shown or closed anew: a box closing later leaves it so
    // Empty text closes the wait window, and does nothing if none was ever created.
    if (text.isEmpty()) {
        if (wait_) wait_->hide();
        return;
    }
    if (!wait_) wait_ = std::make_unique<WaitWindow>();
    wait_->showText(text);
    // Long work runs in this thread; paint the window before it goes on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtUi::percent(double percentDone, const QString& message) {
    // Cleared for the same reason as waitAside_ in progress(): this call decides the window's
    // state, so a scope ending later must not touch it.
    percentAside_ = false;
    if (!percent_) percent_ = std::make_unique<PercentWindow>();
    percent_->update(percentDone, message);
    // Lets the window repaint during long work. Key presses and clicks stay queued, so the user
    // can't start another command in the middle of it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtUi::closePercent() {
    percentAside_ = false;
    if (percent_) percent_->hide();
}

void QtUi::beep() {
    QApplication::beep();
}

std::optional<QString> QtUi::inputBox(const QString& title, const QString& prompt,
                                      const QString& proposed) {
    bool ok = false;
    QString value;
    {
        ModalScope modal(*this);
        value =
            QInputDialog::getText(dialogParent(), title, prompt, QLineEdit::Normal, proposed, &ok);
    }
    if (!ok || value.isEmpty()) return std::nullopt;  // an empty answer counts as Cancel
    return value;
}

namespace {

// Makes Tab in the input box's text accept the dialog.
class TabAccepts final : public QObject {
  public:
    // Being a child of the dialog, the filter is deleted together with it; nobody else has to keep
    // or free it.
    explicit TabAccepts(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The type is tested first because the cast is valid only for key events. Shift+Tab
        // arrives as Key_Backtab and is passed on.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
            dialog_.accept();
            // Returning true consumes the key, so that Tab doesn't also move the focus.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QDialog& dialog_;
};

}  // namespace

std::optional<QString> QtUi::inputBoxTabSaves(const QString& title, const QString& prompt,
                                              const QString& proposed) {
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(proposed);
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->installEventFilter(new TabAccepts(dialog));
    int result = QDialog::Rejected;
    {
        ModalScope modal(*this);
        result = dialog.exec();
    }
    const QString value = dialog.textValue();
    if (result != QDialog::Accepted || value.isEmpty()) return std::nullopt;  // as inputBox
    return value;
}

std::optional<QString> QtUi::fileDialog(const FileDialogSpec& spec, FileMode mode) {
    QFileDialog dialog(dialogParent(), spec.title, spec.folder);
    // Set before the other properties, as Qt advises for this option.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    switch (mode) {
        case FileMode::Open:
        // Pictures are chosen exactly like files to open: one file, which must exist. Any
        // narrowing to image types has to come from spec.filters.
        case FileMode::Picture:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileMode::Save:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            // AnyFile accepts a name that doesn't exist yet, which saving needs.
            dialog.setFileMode(QFileDialog::AnyFile);
            break;
        case FileMode::Folder:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly, true);
            break;
    }
    // The patterns become one filter entry, not a list to choose from: "*.txt" and "*.csv" give
    // "*.txt *.csv", which shows both kinds together.
    if (!spec.filters.isEmpty()) dialog.setNameFilter(spec.filters.join(QLatin1Char(' ')));
    if (!spec.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(spec.defaultSuffix);
    if (!spec.fileName.isEmpty()) dialog.selectFile(spec.fileName);
    if (!spec.fileLabel.isEmpty()) dialog.setLabelText(QFileDialog::FileName, spec.fileLabel);
    if (!spec.acceptLabel.isEmpty()) dialog.setLabelText(QFileDialog::Accept, spec.acceptLabel);
    int result = 0;
    {
        ModalScope modal(*this);
        result = dialog.exec();
    }
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<QString> QtUi::openFile(const FileDialogSpec& spec) {
    return fileDialog(spec, FileMode::Open);
}
std::optional<QString> QtUi::saveFile(const FileDialogSpec& spec) {
    return fileDialog(spec, FileMode::Save);
}
std::optional<QString> QtUi::pickFolder(const FileDialogSpec& spec) {
    return fileDialog(spec, FileMode::Folder);
}
std::optional<QString> QtUi::pickPicture(const FileDialogSpec& spec) {
    return fileDialog(spec, FileMode::Picture);
}

std::optional<QString> QtUi::pickPrinter(const QString& title, const QStringList& printers,
                                         const QString& current) {
    if (printers.isEmpty()) return std::nullopt;
    bool ok = false;
    QString chosen;
    {
        ModalScope modal(*this);
        chosen =
            QInputDialog::getItem(dialogParent(), title, QString(), printers,
                                  std::max<qsizetype>(0, printers.indexOf(current)), false, &ok);
    }
    if (!ok) return std::nullopt;
    return chosen;
}

int QtUi::runModal(Form& form) {
    ownBy(form, dialogParent());
    ModalScope modal(*this);
    form.beginRun(*this);
    int code = 0;
    try {
        code = form.exec();
    } catch (...) {
        form.endRun();
        throw;
    }
    form.endRun();
    return code;
}

void QtUi::showModeless(Form& form) {
    ownBy(form, dialogParent());
    form.beginRun(*this);
    QObject::connect(
        &form, &QDialog::finished, &form,
        [&form]() {
            if (form.isRunning()) form.endRun();
        },
        Qt::SingleShotConnection);
    form.setModal(false);
    form.show();
}

void QtUi::setMainWindowVisible(bool visible) {
    QWidget* part = mainPart_ ? mainPart_() : main_.data();
    if (part) part->setVisible(visible);
}

bool QtUi::mainIsTop() const {
    // main_ may be a widget inside a window, so its top-level window is what gets compared. The
    // result is false without a main window, under a modal dialog, or while another application is
    // active.
    return main_ && QApplication::activeModalWidget() == nullptr &&
           QApplication::activeWindow() == main_->window();
}

QString QtUi::clipboardText() const {
    return QGuiApplication::clipboard()->text();
}

void QtUi::setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

bool QtUi::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool QtUi::startProgram(const QString& program, const QStringList& arguments) {
    // The program runs independently of this one; the result tells only whether it could be
    // started.
    return QProcess::startDetached(program, arguments);
}

void QtUi::showHelp(const QString& topic, const QString& anchor) {
    if (!help_) return;
    // A topic without a page is said, never dropped: the clerk pressed F1 for an answer.
    if (const os::Status shown = help_->showTopic(topic, anchor); !shown.ok())
        (void)box(shown.message(), QStringLiteral("Notice!"));
}

}  // namespace kelvora::ui
