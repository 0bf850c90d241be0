// The screen as the clerk sees it while the main window is hidden (a transaction posting, whose
// "no printer" notice comes meanwhile): the screen stays, only the main window on it goes, and the
// notice is a box of the screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/main_screen.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/qt_ui.h"

namespace kelvora::app {
namespace {

TEST(WindowsInFront, HidingTheMainWindowKeepsTheScreenUnderTheBoxesShownMeanwhile) {
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(9, 0))};
    ui::QtUi ui(keys, clock);
    MainScreen screen([] { return true; });
    attachScreen(ui, screen);
    auto* window = new QWidget;
    screen.placeMainWindow(window);
    screen.show();
    window->show();
    QApplication::processEvents();

    ui.setMainWindowVisible(false);
    bool screenShown = false;
    bool windowShown = true;
    QWidget* boxWindow = nullptr;
    QTimer::singleShot(0, [&] {
        screenShown = screen.isVisible();
        windowShown = window->isVisible();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxWindow = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            box->accept();
        }
    });
    (void)ui.box(QStringLiteral("Cannot print Invoice/ticket. No printer installed."),
                 QStringLiteral("Notice!"));
    EXPECT_TRUE(screenShown);
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(boxWindow, &screen);

    ui.setMainWindowVisible(true);
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace kelvora::app
