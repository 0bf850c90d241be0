#pragma once
// The main screen: the maximised window captioned "Kelvora" that holds the menu bar, the status
// line and, once it is open, the main window. Closing it asks the shut-down first. Its background
// carries the texts writescreen puts there.

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>

namespace kelvora::ui {
class QtUi;
}

namespace kelvora::app {

// The background: texts on a grid of character cells, under every window on it.
class ScreenBackground final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kBlank = 100;  // characters blanked before a text is written

    explicit ScreenBackground(QWidget* parent = nullptr);
    // Row and column count from 0, in cells of the background's fixed-pitch font.
    void write(int row, int column, const QString& text);
    [[nodiscard]] QString rowText(int row) const;

  signals:
    void resized();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        emit resized();
    }

  private:
    std::map<int, QString> rows_;
};

class MainScreen;

// The screen is the parent of the boxes and forms; hiding the main window (while a transaction
// posts, or a form that hides it is open) hides the window placed on the screen, never the screen.
void attachScreen(ui::QtUi& ui, MainScreen& screen);

class MainScreen final : public QMainWindow {
    Q_OBJECT
  public:
    // `mayClose` runs the shut-down; the window closes only when it ended the run.
    explicit MainScreen(std::function<bool()> mayClose);
    void setStatusText(const QString& text) { status_->setText(text); }
    [[nodiscard]] ScreenBackground* background() const { return background_; }
    // The main window on the background, centred (it keeps its place when it grows).
    void placeMainWindow(QWidget* window);
    [[nodiscard]] QWidget* mainWindow() const { return mainWindow_; }
    // writescreen: the text on the background, then the focus back to where it was.
    void writescreen(int row, int column, const QString& text);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void centreMainWindow();

    std::function<bool()> mayClose_;
    QLabel* status_;
    ScreenBackground* background_;
    QPointer<QWidget> mainWindow_;
};

}  // namespace kelvora::app
