// The end of the run as main() wires it: the event loop ends with status 0 even though the main
// screen, its user logged out, refuses to close.

#include "app/run_wiring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "app/main_screen.h"
#include "support/demo_shop.h"

namespace kelvora::app {
namespace {

TEST(RunWiring, TheEndOfTheRunEndsTheLoopThoughTheMainScreenStaysOpen) {
    testing::DemoShopRun shop;
    ASSERT_TRUE(shop.open());
    core::LibraryServices library(shop.rs);
    wireCoreHooks(shop.rs, library);
    MainScreen screen([] { return false; });  // the shut-down after its logout: nothing to do
    screen.show();
    QTimer::singleShot(0, [&shop] { shop.rs.hooks.endEventLoop(shop.rs); });
    bool gaveUp = false;
    QTimer::singleShot(5000, [&gaveUp] {
        gaveUp = true;
        QApplication::exit(3);
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(gaveUp);
}

}  // namespace
}  // namespace kelvora::app
