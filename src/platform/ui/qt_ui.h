#pragma once
// The Ui that shows real windows. Message texts are plain text (CR line breaks become new lines;
// leading blanks and tabs stay); file dialogs are Qt's own, not the desktop's, so their titles and
// labels are the program's.

#include <QPointer>
#include <functional>
#include <memory>

#include "platform/ui/ui.h"

class QWidget;

namespace kelvora::ui {

// Forward declarations suffice because the members only point to these classes. Code that creates
// or deletes the windows needs their full definitions.
class TransientWindow;
class NoteWindow;
class WaitWindow;
class PercentWindow;

class QtUi final : public Ui {
  public:
    QtUi(HotKeys& hotKeys, const os::Clock& clock);
    ~QtUi() override;
    QtUi(const QtUi&) = delete;
    QtUi& operator=(const QtUi&) = delete;

    void setMainWindow(QWidget* mainWindow) { main_ = mainWindow; }
    // What setMainWindowVisible shows and hides when the main window is a part of a larger one
    // (the main screen, which stays with the menu bar and the boxes over it); by default the main
    // window itself.
    void setMainWindowPart(std::function<QWidget*()> part) { mainPart_ = std::move(part); }
    void setHelpViewer(HelpViewer* viewer) { help_ = viewer; }

    Button box(const QString& text, const QString& title, int code = box::kOk) override;
    void transient(const QString& text, int timeoutMs = -1) override;
    void closeTransient() override;
    void lasting(const QString& text) override;
    void waitKey(const QString& text) override;
    void progress(const QString& text) override;
    void percent(double percentDone, const QString& message) override;
    void closePercent() override;
    void beep() override;
    std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                    const QString& proposed) override;
    std::optional<QString> inputBoxTabSaves(const QString& title, const QString& prompt,
                                            const QString& proposed) override;
    std::optional<QString> openFile(const FileDialogSpec& spec) override;
    std::optional<QString> saveFile(const FileDialogSpec& spec) override;
    std::optional<QString> pickFolder(const FileDialogSpec& spec) override;
    std::optional<QString> pickPicture(const FileDialogSpec& spec) override;
    std::optional<QString> pickPrinter(const QString& title, const QStringList& printers,
                                       const QString& current) override;
    int runModal(Form& form) override;
    void showModeless(Form& form) override;
    [[nodiscard]] int modalDepth() const override { return depth_; }
    void setMainWindowVisible(bool visible) override;
    [[nodiscard]] bool mainIsTop() const override;
    HotKeys& hotKeys() override { return hotKeys_; }
    [[nodiscard]] QString clipboardText() const override;
    void setClipboardText(const QString& text) override;
    [[nodiscard]] bool openUrl(const QUrl& url) override;
    [[nodiscard]] bool startProgram(const QString& program, const QStringList& arguments) override;
    void showHelp(const QString& topic, const QString& anchor = {}) override;
    [[nodiscard]] const os::Clock& clock() const override { return clock_; }

  private:
    // Guards one modal run. It is nested here so that it can reach depth_ and the aside flags.
    class ModalScope;
    enum class FileMode { Open, Save, Folder, Picture };
    // Shared body of the four file, folder and picture choosers; the mode selects what may be
    // picked.
    std::optional<QString> fileDialog(const FileDialogSpec& spec, FileMode mode);
    [[nodiscard]] QWidget* dialogParent() const;

    HotKeys& hotKeys_;
    const os::Clock& clock_;
    QPointer<QWidget> main_;
    std::function<QWidget*()> mainPart_;
    HelpViewer* help_ = nullptr;
    std::unique_ptr<TransientWindow> transient_;
    std::unique_ptr<NoteWindow> lasting_;
    std::unique_ptr<WaitWindow> wait_;
    std::unique_ptr<PercentWindow> percent_;
    int depth_ = 0;
    bool waitAside_ = false;     // the wait window is hidden while a box or form is up
    bool percentAside_ = false;  // the same for the percent window
};

}  // namespace kelvora::ui
