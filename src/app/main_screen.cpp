#include "main_screen.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace kelvora::app {

MainScreen::MainScreen(std::function<bool()> mayClose)
    : mayClose_(std::move(mayClose)), status_(new QLabel) {
    setWindowTitle(QStringLiteral("Kelvora"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFont(QFont(QStringLiteral("Arial"), 9));
    auto* background = new QWidget;
    auto* layout = new QVBoxLayout(background);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(status_);
    layout->addStretch();
    setCentralWidget(background);
}

void MainScreen::closeEvent(QCloseEvent* event) {
    if (mayClose_ && mayClose_()) {
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace kelvora::app
