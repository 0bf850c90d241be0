// Every hole the running program still leaves unfilled, wired as main() wires it over the demo
// shop with the menu installed and the main window open. A hole filled shortens the list.

#include "app/unfilled_holes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/menu_host.h"
#include "app/run_wiring.h"
#include "support/demo_shop.h"

namespace kelvora::app {
namespace {

TEST(UnfilledHoles, TheProgramLeavesExactlyThese) {
    testing::DemoShopRun shop;
    ASSERT_TRUE(shop.open());
    core::RunState& rs = shop.rs;
    core::LibraryServices library(rs);
    wireCoreHooks(rs, library);
    MainScreen screen([] { return true; });
    MainWindowHost mainWindow(rs, screen, library.errors);
    MenuHost menuBar(rs, screen);
    rs.hooks.installMenu(rs);
    rs.hooks.openMainWindow(rs);

    std::vector<std::string> holes;
    for (const QString& hole : unfilledHoles(rs, mainWindow, menuBar.model()))
        holes.push_back(hole.toStdString());
    const std::vector<std::string> expected{
        "bar Add Record",    "bar Confiscate", "bar Merge  duplicate Cust/Vendors",
        "bar Modify Record", "bar Take Photo", "entry voidTrx",
        "hook histDet",      "hook laDet",     "hook pawnDet",
        "hook videoget",     "slot details",   "slot onhand",
    };
    EXPECT_EQ(holes, expected);

    rs.hooks.releaseMainWindow(rs);
    rs.hooks.restoreMenu(rs);
}

}  // namespace
}  // namespace kelvora::app
