#include "form.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "platform/ui/hot_keys.h"
#include "platform/ui/ui.h"

namespace kelvora::ui {

Form::Form(QWidget* parent) : QDialog(parent), guard_(new FieldGuard(this)) {
    setModal(true);
    applyWindowFlags();
}

Form::~Form() {
    endRun();
}

void Form::setDecoration(const Decoration& decoration) {
    decoration_ = decoration;
    applyWindowFlags();
}

void Form::applyWindowFlags() {
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint;
    if (decoration_.titleBar) {
        f |= Qt::WindowTitleHint;
    } else {
        f |= Qt::FramelessWindowHint;
    }
    if (decoration_.closeBox) f |= Qt::WindowCloseButtonHint;
    // setWindowFlags hides a window that is already visible, so a decoration changed while the
    // form is up needs another show().
    setWindowFlags(f);
}

void Form::setEscapeButton(QAbstractButton* button) {
    escapeButton_ = button;
    if (button) guard_->setBypass(button);
}

void Form::showHelp() {
    if (ui_) ui_->showHelp(helpTopic_);
}

void Form::beginRun(Ui& ui) {
    ui_ = &ui;
    closed_ = false;
    setResult(0);
    HotKeys& keys = ui.hotKeys();
    if (policy_ != HotKeyPolicy::Untouched) {
        hotKeyDepth_ = keys.depth();
        keys.push();
    }
    switch (policy_) {
        case HotKeyPolicy::SaveAndClearAll:
            keys.clearAll();
            break;
        case HotKeyPolicy::SaveAndFreeEscAndF2ToF9:
            for (int k = Qt::Key_F2; k <= Qt::Key_F9; ++k)
                keys.unbind(Qt::Key(k));
            [[fallthrough]];
        case HotKeyPolicy::SaveAndFreeEsc:
            keys.unbind(Qt::Key_Escape);
            break;
        case HotKeyPolicy::SaveWithoutClearing:
        case HotKeyPolicy::Untouched:
            break;
    }
    // F1 opens the form's own page; the set is restored at closing, giving the program's F1 back.
    if (policy_ != HotKeyPolicy::Untouched && !helpTopic_.isEmpty())
        keys.bind(
            QKeyCombination(Qt::Key_F1), [this] { showHelp(); }, QStringLiteral("Help"));
    if (hidesMain_) ui.setMainWindowVisible(false);
    onOpen();
    guard_->refreshWhen();
}

void Form::restoreHotKeysNow() {
    if (!ui_ || hotKeyDepth_ < 0) return;
    HotKeys& keys = ui_->hotKeys();
    // Pops down to the depth we found, also undoing saves the form's code left behind.
    while (keys.depth() > hotKeyDepth_)
        keys.pop();
    hotKeyDepth_ = -1;
}

void Form::endRun() {
    if (!ui_) return;
    Ui& ui = *ui_;
    try {
        onClose();
    } catch (...) {
        // A throwing onClose must still give back the keys and the main window; clearing ui_ keeps
        // the destructor from closing the run a second time.
        restoreHotKeysNow();
        if (hidesMain_) ui.setMainWindowVisible(true);
        ui_ = nullptr;
        throw;
    }
    restoreHotKeysNow();
    if (hidesMain_) ui.setMainWindowVisible(true);
    ui_ = nullptr;
}

void Form::done(int code) {
    // Set before the base call, whose hiding and signals can run code that asks isClosed().
    closed_ = true;
    QDialog::done(code);
}

void Form::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!isWindow()) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Form::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // A button hidden on purpose is one that Esc alone reaches; one inside a hidden panel is
        // not pressed.
        if (escapeButton_ && escapeButton_->isEnabled() &&
            (escapeButton_->isVisible() || escapeButton_->isHidden())) {
            escapeButton_->click();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form::closeEvent(QCloseEvent* event) {
    // Ignored whatever follows, so the form goes away through done(), which records the close
    // code.
    event->ignore();
    if (!decoration_.closeBox || closed_) return;
    if (closeBoxHandler_) {
        closeBoxHandler_();
    } else {
        done(0);
    }
}

void Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guard_->setWatching(true);
    place();
}

void Form::hideEvent(QHideEvent* event) {
    guard_->setWatching(false);
    QDialog::hideEvent(event);
}

void Form::place() {
    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect();
    // Qt opens a window at most two thirds of the screen, squeezed; a form takes the size its
    // layout asks for as far as the screen allows, unless its code sized it.
    if (screenArea.isValid() && !testAttribute(Qt::WA_Resized))
        resize(sizeHint().boundedTo(screenArea.size() - (frameGeometry().size() - size())));
    if (decoration_.centred) {
        const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        const QRect area = over ? over->frameGeometry() : screenArea;
        if (area.isValid()) {
            QRect r = frameGeometry();
            r.moveCenter(area.center());
            // Centred over a smaller main window, a tall form would start above the screen.
            if (screenArea.isValid()) {
                r.moveRight(std::min(r.right(), screenArea.right()));
                r.moveBottom(std::min(r.bottom(), screenArea.bottom()));
                r.moveLeft(std::max(r.left(), screenArea.left()));
                r.moveTop(std::max(r.top(), screenArea.top()));
            }
            move(r.topLeft());
        }
    }
    placedAt_ = pos();
    placed_ = true;
}

void Form::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // A form that is not movable goes back where it was placed; the window manager may still let
    // a person drag it, so undo the move once it is done.
    if (!decoration_.movable && placed_ && isVisible() && pos() != placedAt_) {
        // Several moves can queue several of these, so the position is tested again; a form
        // destroyed meanwhile cancels the call.
        QTimer::singleShot(0, this, [this] {
            if (pos() != placedAt_) move(placedAt_);
        });
    }
}

}  // namespace kelvora::ui
