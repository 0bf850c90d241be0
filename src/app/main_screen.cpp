#include "app/main_screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/ui/qt_ui.h"

namespace kelvora::app {

void attachScreen(ui::QtUi& ui, MainScreen& screen) {
    ui.setMainWindow(&screen);
    ui.setMainWindowPart([&screen] { return screen.mainWindow(); });
}

ScreenBackground::ScreenBackground(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("screenBackground"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(9);
    setFont(fixed);
}

void ScreenBackground::write(int row, int column, const QString& text) {
    if (row < 0 || column < 0) return;
    QString& line = rows_[row];
    // Padding to column + kBlank puts both replacements inside the line. The blanks then clear the
    // old text, so a shorter one leaves no tail behind.
    if (line.size() < column + kBlank) line = line.leftJustified(column + kBlank, QLatin1Char(' '));
    line.replace(column, kBlank, QString(kBlank, QLatin1Char(' ')));
    line.replace(column, text.size(), text);
    update();
}

QString ScreenBackground::rowText(int row) const {
    const auto it = rows_.find(row);
    return it == rows_.end() ? QString() : it->second;
}

void ScreenBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // drawText takes the baseline, hence the ascent added to the row's top.
    const QFontMetrics metrics(font());
    for (const auto& [row, text] : rows_)
        painter.drawText(4, metrics.ascent() + row * metrics.height(), text);
}

MainScreen::MainScreen(std::function<bool()> mayClose)
    : mayClose_(std::move(mayClose)), status_(new QLabel), background_(new ScreenBackground) {
    setWindowTitle(QStringLiteral("Kelvora"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFont(QFont(QStringLiteral("Arial"), 9));
    auto* centre = new QWidget;
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(status_);
    layout->addWidget(background_, 1);
    setCentralWidget(centre);
    connect(background_, &ScreenBackground::resized, this, &MainScreen::centreMainWindow);
}

void MainScreen::placeMainWindow(QWidget* window) {
    mainWindow_ = window;
    // The background becomes the owner. setParent also hides the widget, so it has to be shown
    // afterwards.
    window->setParent(background_);
    centreMainWindow();
}

void MainScreen::centreMainWindow() {
    if (mainWindow_.isNull()) return;
    const QSize area = background_->size();
    const int x = std::max(0, (area.width() - mainWindow_->width()) / 2);
    // Centred for its tallest form, so it does not move when the transaction panel opens.
    const int y = std::max(0, (area.height() - 470) / 2);
    mainWindow_->move(x, y);
}

void MainScreen::writescreen(int row, int column, const QString& text) {
    // The focus is noted before the write and given back after it.
    QWidget* focus = QApplication::focusWidget();
    background_->write(row, column, text);
    if (focus != nullptr) focus->setFocus();
}

void MainScreen::closeEvent(QCloseEvent* event) {
    // Without a callback the close is refused.
    if (mayClose_ && mayClose_()) {
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace kelvora::app
