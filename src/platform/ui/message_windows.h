#pragma once
// The small windows of QtUi that show a text without asking anything: the transient message (gone
// at the next key or click, or after a time), the lasting message, the wait window and the percent
// window.

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

namespace kelvora::ui {

// A frameless note at the top right of the screen.
class NoteWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit NoteWindow(QWidget* parent = nullptr);
    void showText(const QString& text);

  private:
    QLabel* label_;
};

// The transient message: hides at the next key press or mouse press anywhere, or at its time-out.
class TransientWindow final : public QObject {
    Q_OBJECT
  public:
    explicit TransientWindow(QObject* parent = nullptr);
    ~TransientWindow() override;
    void show(const QString& text, int timeoutMs);
    void hide();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<NoteWindow> window_;
    QTimer timer_;
    bool watching_ = false;
};

// Centred, no close box, one bold centred text.
class WaitWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit WaitWindow(QWidget* parent = nullptr);
    void showText(const QString& text);

  private:
    QLabel* label_;
};

// "0" at the bar's left end, the whole percent and "%" at its right end, the message in bold.
class PercentWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit PercentWindow(QWidget* parent = nullptr);
    void update(double percentDone, const QString& message);

  private:
    QLabel* message_;
    QProgressBar* bar_;
    QLabel* right_;
};

// Blocks until a key or a mouse press.
class WaitKeyDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit WaitKeyDialog(const QString& text, QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace kelvora::ui
