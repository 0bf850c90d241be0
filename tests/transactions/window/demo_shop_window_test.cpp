// The demo shop as kelvora-setup lays it out: its working set opens and the main window shows
// the sample rows on each of the four pages.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/library_tables.h"
#include "core/open_dats.h"
#include "demo_inventory.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "shop_catalog.h"
#include "shop_setup.h"
#include "support/demo_shop.h"
#include "transactions/window/main_window.h"

namespace kelvora::transactions::testing {
namespace {

TEST(DemoShopWindow, TheSampleRowsShowOnEveryPage) {
    kelvora::testing::DemoShopRun shop;
    ASSERT_TRUE(shop.open());
    ui::ScriptedUi& ui = shop.ui;
    core::RunState& rs = shop.rs;

    MainWindowSteps steps;
    MainBrow window(rs, steps, nullptr);
    window.show();
    window.selbrowse(0);
    EXPECT_EQ(window.currentPage(), 1);  // the station's page as laid out
    // History, merchandise on hand, the open and the overdue ticket, the two layaways.
    const int rows[] = {10, 5, 4, 2};
    for (int page = 1; page <= 4; ++page) {
        window.selbrowse(page);
        ui::TableGridModel* m = window.model(page);
        ASSERT_NE(m, nullptr);
        while (m->canFetchMore({}))
            m->fetchMore({});
        EXPECT_EQ(m->rowCount(), rows[page - 1]) << "page " << page;
    }
    // Merch by description: the held handgun and the television inside its buy hold.
    ui::TableGridModel* merch = window.model(2);
    std::map<QString, QString> ages;
    for (int r = 0; r < merch->rowCount(); ++r)
        ages[merch->data(merch->index(r, 0), Qt::DisplayRole).toString()] =
            merch->data(merch->index(r, 6), Qt::DisplayRole).toString();
    EXPECT_EQ(ages[QStringLiteral("0000103")], QStringLiteral("CHold"));
    EXPECT_EQ(ages[QStringLiteral("0000102")], QStringLiteral("   -7"));
    EXPECT_EQ(ages[QStringLiteral("0000002")], QStringLiteral("    0"));
    // History names each row's category and greys the voided buy.
    ui::TableGridModel* history = window.model(1);
    EXPECT_EQ(history->data(history->index(0, 8), Qt::DisplayRole).toString(),
              QStringLiteral("JEWELRY RING 14K GOLD"));
    const int last = history->rowCount() - 1;
    EXPECT_EQ(history->data(history->index(last, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(192, 192, 192));
    EXPECT_TRUE(ui.verifyDone());
}

}  // namespace
}  // namespace kelvora::transactions::testing
