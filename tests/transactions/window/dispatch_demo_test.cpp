// The demo shop as kelvora-setup lays it out, the main window with the dispatcher behind its
// buttons and keys, driven as a person would: F5 on the drill set scraps one unit, F5 on the held
// handgun is refused, "Buy" opens and (its entry cancelling) cancels a transaction, and the
// History tab then opens on the new "Scrap" row.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "core/library_tables.h"
#include "core/open_dats.h"
#include "demo_inventory.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "shop_catalog.h"
#include "shop_setup.h"
#include "support/demo_shop.h"
#include "transactions/posting/posting.h"
#include "transactions/window/dispatcher.h"
#include "transactions/window/main_window.h"
#include "transactions/window/qcheck.h"

namespace kelvora::transactions::testing {
namespace {

uint32_t merchRowOf(dbf::WorkArea& merch, const char* item) {
    auto total = merch.recordCount();
    for (uint32_t r = 1; total.ok() && r <= *total; ++r) {
        EXPECT_TRUE(merch.goTo(r).ok());
        if (merch.field("ITEM_NO")->bytes() == item) return r;
    }
    return 0;
}

TEST(DemoShopDispatch, F5OnAMerchRowScrapsItAndHistoryOpensOnTheScrapRow) {
    kelvora::testing::DemoShopRun shop(QTime(9, 30, 5));
    shop.keys.install();
    ASSERT_TRUE(shop.open());
    shop.rs.curdate = shop.today;
    ASSERT_TRUE(core::CreateTrxCursor(shop.rs).ok());
    ui::HotKeys& keys = shop.keys;
    ui::ScriptedUi& ui = shop.ui;
    dbf::Session& db = shop.db;
    core::RunState& rs = shop.rs;

    // The window and the dispatcher, wired as the program wires them.
    MainWindowSteps steps;
    auto window = std::make_unique<MainBrow>(rs, steps, nullptr);
    int ended = 0;
    PostingServices posting;
    posting.window = window.get();
    Dispatcher dispatcher(rs, *window, cancellingEntries(rs, [&] {
                              ++ended;
                              EXPECT_EQ(EndTrx(rs, posting), PostingOutcome::Ended);
                          }));
    steps.transx = [&](int n) { dispatcher.transx(n); };
    steps.TrxTotals = [&](int page, int button) { dispatcher.TrxTotals(page, button); };
    MainBrow& w = *window;
    w.show();
    w.selbrowse(2);
    QApplication::setActiveWindow(&w);
    keys.clearAll();
    w.gotFocus();
    QApplication::processEvents();

    dbf::WorkArea& merch = *db.area("MERCH");
    dbf::WorkArea& history = *db.area("HISTORY");
    const uint32_t historyBefore = *history.recordCount();

    // The held handgun: refused.
    ASSERT_NE(merchRowOf(merch, "0000103"), 0u);
    w.showPointer();
    ui.expectBox(QStringLiteral("Item is On Hold/Confiscate!"), QStringLiteral("Notice!"));
    QTest::keyClick(&w, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_TRUE(ui.verifyDone());

    // The drill set (2 on hand, from store account 50): one unit scrapped.
    const uint32_t drill = merchRowOf(merch, "0000104");
    ASSERT_NE(drill, 0u);
    w.showPointer();
    QString offered;
    ui.onForm(QStringLiteral("qcheck"), [&](ui::Form& form) {
        auto& q = dynamic_cast<QcheckForm&>(form);
        offered = q.quantityBox()->text();
        q.show();  // keys reach a shown form only
        q.quantityBox()->setText(QStringLiteral("1"));
        QTest::keyClick(q.quantityBox(), Qt::Key_Return);  // OK is the default button
    });
    QTest::keyClick(&w, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_EQ(offered, QStringLiteral("2"));
    ASSERT_EQ(*history.recordCount(), historyBefore + 1);
    const uint32_t scrapRow = historyBefore + 1;
    ASSERT_TRUE(history.goTo(scrapRow).ok());
    EXPECT_EQ(history.field("TRX_TYPE")->bytes(), "Scrap ");
    EXPECT_EQ(history.field("ITEM_NO")->bytes(), "0000104");
    EXPECT_EQ(history.field("QTY")->number(), 1);
    EXPECT_EQ(history.field("COST")->decimal(), dbf::Decimal(60));
    EXPECT_EQ(history.field("TIME")->bytes(), "09:30:05");
    ASSERT_TRUE(merch.goTo(drill).ok());
    EXPECT_EQ(merch.field("QTY")->number(), 1);
    EXPECT_EQ(rs.trx.items, 0);
    EXPECT_EQ(rs.brrec[1], scrapRow);

    // "Buy" clicked: the transaction opens on the Merch page and its cancelling entry ends it.
    w.actionButtonWidget(1)->click();
    QApplication::processEvents();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(rs.trx.items, 0);
    EXPECT_EQ(w.height(), MainBrow::kHeight);
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(w.actionButtonWidget(n)->isVisibleTo(&w)) << n;

    // The History tab opens on the new row.
    QTabBar* bar = w.findChild<QTabWidget*>(QStringLiteral("pages"))->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_EQ(history.recno(), scrapRow);
    ui::TableGridView* grid = w.grid(1);
    ASSERT_TRUE(grid->currentIndex().isValid());
    ui::TableGridModel* m = w.model(1);
    EXPECT_EQ(
        m->data(m->index(grid->currentIndex().row(), 5), Qt::DisplayRole).toString().trimmed(),
        QStringLiteral("Scrap"));
    EXPECT_TRUE(ui.verifyDone());
    window.reset();
    keys.uninstall();
}

}  // namespace
}  // namespace kelvora::transactions::testing
