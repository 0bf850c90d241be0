// A close request (SIGTERM) while a transaction is open: its lines are given back before the run
// ends, so the rows they claimed are not left held.

#include "app/close_request_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <csignal>

#include "platform/os/close_signals.h"
#include "support/demo_shop.h"

namespace kelvora::app {
namespace {

TEST(CloseRequestHost, CancelsTheOpenTransactionBeforeTheLoopEnds) {
    ASSERT_TRUE(os::installCloseSignals());
    testing::DemoShopRun shop;
    ASSERT_TRUE(shop.open());
    shop.rs.trx.items = 2;
    CloseRequestHost host(shop.rs);
    int cancelled = 0;
    host.setCancelTransaction([&] {
        ++cancelled;
        shop.rs.trx.items = 0;
    });
    QTimer::singleShot(0, [] { (void)std::raise(SIGTERM); });
    bool gaveUp = false;
    QTimer::singleShot(5000, [&gaveUp] {
        gaveUp = true;
        QApplication::exit(3);
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(shop.db.openAreas().empty());
}

}  // namespace
}  // namespace kelvora::app
