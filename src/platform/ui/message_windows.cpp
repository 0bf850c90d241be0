#include "message_windows.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/ui/box_codes.h"
#include "platform/ui/fonts.h"

namespace kelvora::ui {
namespace {

QLabel* plainLabel(QWidget* parent, bool bold) {
    auto* label = new QLabel(parent);
    // Plain format keeps characters such as "<" in a message from being read as markup.
    label->setTextFormat(Qt::PlainText);
    QFont f = mainFont();
    f.setBold(bold);
    label->setFont(f);
    return label;
}

// Works from the frame's current size, so callers adjust the size first; otherwise the window
// would be centred for its old text.
void centre(QWidget* w) {
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r = w->frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        w->move(r.topLeft());
    }
}

// The customize hint turns off the default title bar buttons, leaving a title without a close box.
constexpr Qt::WindowFlags kMessageFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                          Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;

}  // namespace

NoteWindow::NoteWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      label_(plainLabel(this, false)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet(QStringLiteral("background: #ffffe1; border: 1px solid gray;"));
}

void NoteWindow::showText(const QString& text) {
    label_->setText(plainMessageText(text));
    adjustSize();
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        // The width must be final here. On an area 1920 wide starting at 0, right() is 1919, so a
        // note 300 wide goes to x = 1611.
        move(area.right() - width() - 8, area.top() + 8);
    }
    show();
    raise();
}

TransientWindow::TransientWindow(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TransientWindow::hide);
}

TransientWindow::~TransientWindow() {
    hide();
    // The note has no parent, so it is deleted here; the guarded pointer is null if the note was
    // never made or is already gone.
    delete window_;
}

void TransientWindow::show(const QString& text, int timeoutMs) {
    if (!window_) window_ = new NoteWindow();
    window_->showText(text);
    if (timeoutMs > 0) {
        // Starting a running timer begins the full time again, so a new text is not cut short by
        // the previous one's time-out.
        timer_.start(timeoutMs);
    } else {
        // Zero or less means no time-out; stopping also cancels one left from an earlier text.
        timer_.stop();
    }
    // The flag pairs one installation of the filter with one removal, however often the text is
    // replaced.
    if (!watching_) {
        qApp->installEventFilter(this);
        watching_ = true;
    }
}

void TransientWindow::hide() {
    timer_.stop();
    if (window_) window_->hide();
    if (watching_) {
        qApp->removeEventFilter(this);
        watching_ = false;
    }
}

bool TransientWindow::eventFilter(QObject* /*watched*/, QEvent* event) {
    const QEvent::Type t = event->type();
    if (t == QEvent::KeyPress || t == QEvent::MouseButtonPress) {
        // Hide after the event is handled; the key or click still does its work.
        QTimer::singleShot(0, this, &TransientWindow::hide);
    }
    return false;
}

WaitWindow::WaitWindow(QWidget* parent)
    : QWidget(parent, kMessageFlags), label_(plainLabel(this, true)) {
    label_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(label_);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void WaitWindow::showText(const QString& text) {
    label_->setText(plainMessageText(text));
    adjustSize();
    centre(this);
    show();
    raise();
}

PercentWindow::PercentWindow(QWidget* parent)
    : QWidget(parent, kMessageFlags),
      message_(plainLabel(this, true)),
      bar_(new QProgressBar(this)),
      right_(plainLabel(this, false)) {
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    auto* row = new QHBoxLayout;
    QLabel* left = plainLabel(this, false);
    left->setText(QStringLiteral("0"));
    row->addWidget(left);
    row->addWidget(bar_, 1);
    row->addWidget(right_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addLayout(row);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMinimumWidth(360);
}

void PercentWindow::update(double percentDone, const QString& message) {
    // QProgressBar ignores a value outside its range, so without the clamp 104 would leave the bar
    // where it stood instead of full.
    const int whole = qBound(0, qRound(percentDone), 100);
    message_->setText(plainMessageText(message));
    bar_->setValue(whole);
    right_->setText(QString::number(qRound(percentDone)) + QLatin1Char('%'));
    // Placed only when it appears, so later updates leave a window the user has moved where it is.
    if (!isVisible()) {
        adjustSize();
        centre(this);
        show();
    }
}

WaitKeyDialog::WaitKeyDialog(const QString& text, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    QLabel* label = plainLabel(this, false);
    label->setText(plainMessageText(text));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(label);
    setModal(true);
}

void WaitKeyDialog::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // The base class is not called, so Escape also ends the dialog as accepted rather than
    // rejected.
    accept();
}

void WaitKeyDialog::mousePressEvent(QMouseEvent* /*event*/) {
    accept();
}

}  // namespace kelvora::ui
