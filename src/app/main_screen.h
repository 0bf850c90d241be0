#pragma once
// The main screen: the maximised window captioned "Kelvora" that holds the menu bar, the status
// line and, once it is open, the main window. Closing it asks the shut-down first.

#include <QLabel>
#include <QMainWindow>
#include <functional>

namespace kelvora::app {

class MainScreen final : public QMainWindow {
    Q_OBJECT
  public:
    // `mayClose` runs the shut-down; the window closes only when it ended the run.
    explicit MainScreen(std::function<bool()> mayClose);
    void setStatusText(const QString& text) { status_->setText(text); }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::function<bool()> mayClose_;
    QLabel* status_;
};

}  // namespace kelvora::app
