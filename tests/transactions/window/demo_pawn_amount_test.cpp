// One amount end to end over the demo shop: a new pawn costing 60.05 taken through the main
// window's F2 and posted with F11, wired as the program wires the window, the goods-in entry and
// the posting. The ticket's principal, its history row and the printed ticket all hold 60.05.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include "config/category_code.h"
#include "core/library_tables.h"
#include "platform/print/printers.h"
#include "support/demo_shop.h"
#include "support/fields.h"
#include "support/recorded_reports.h"
#include "transactions/goods_in/goods_in.h"
#include "transactions/goods_in/invget_form.h"
#include "transactions/posting/shop_posting.h"
#include "transactions/window/dispatcher.h"
#include "transactions/window/main_window.h"

namespace kelvora::transactions::testing {
namespace {

using ::kelvora::testing::money;

constexpr int kPawnPage = 3;
constexpr int kCustomer = 101;  // a demo customer

// The last row of `table`, current.
dbf::WorkArea& lastRow(dbf::Session& db, const char* table) {
    dbf::WorkArea& area = *db.area(table);
    EXPECT_TRUE(area.goTo(*area.recordCount()).ok()) << table;
    return area;
}

TEST(DemoShopPawnAmount, ACostOf60_05ReachesThePawnTheHistoryAndTheTicket) {
    kelvora::testing::DemoShopRun shop;
    shop.keys.install();
    ASSERT_TRUE(shop.open());
    core::RunState& rs = shop.rs;
    rs.curdate = shop.today;
    ASSERT_TRUE(core::CreateTrxCursor(rs).ok());
    ASSERT_TRUE(core::CreateLCTemp(rs).ok());
    // The station's ticket printer, as the workstation setup names it.
    dbf::WorkArea& local = *shop.db.area("LOCAL");
    ASSERT_TRUE(local.goTop().ok());
    ASSERT_TRUE(local.replace("INV_PRT", dbf::Value::character("Invoices")).ok());
    // The ticket's layout, as the set-up tool copies it into the program folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/TransGr.kly"),
                            shop.program + QStringLiteral("/TransGr.kly")));
    // A print gives the focus back through GetFocus once the printer is chosen.
    shop.ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& form) { form.done(0); });

    kelvora::testing::RecordedReports reports;
    print::FixedPrinterCatalog printers{{QStringLiteral("Invoices")}, QStringLiteral("Invoices")};
    core::PrintServices print{printers, reports};
    MainWindowSteps steps;
    auto window = std::make_unique<MainBrow>(rs, steps, nullptr);
    ShopPosting posting(print, window.get());
    auto endTrx = [&] { (void)EndTrx(rs, posting.services()); };
    GoodsInServices goodsIn;
    goodsIn.window = window.get();
    goodsIn.endTrx = endTrx;
    goodsIn.chooseCategory = [](core::RunState&) {
        return config::zeroFilled(std::string{1, 1, 2});  // the demo's 14K gold rings
    };
    DispatchEntries entries = cancellingEntries(rs, endTrx);
    entries.invget = [&](int kind) { (void)invget(rs, kind, goodsIn); };
    Dispatcher dispatcher(rs, *window, std::move(entries));
    steps.transx = [&](int n) { dispatcher.transx(n); };
    steps.TrxTotals = [&](int page, int button) { dispatcher.TrxTotals(page, button); };
    steps.FinTrxV = [&](int how) { (void)FinTrxV(rs, how, posting.services()); };
    window->show();
    window->selbrowse(kPawnPage);
    QApplication::processEvents();

    const uint32_t pawnsBefore = *shop.db.area("PAWN")->recordCount();
    const uint32_t historyBefore = *shop.db.area("HISTORY")->recordCount();
    shop.ui.onForm(QStringLiteral("invget"), [&](ui::Form& f) {
        auto& form = dynamic_cast<InvgetForm&>(f);
        EXPECT_TRUE(form.typeInto(form.customerNo, QString::number(kCustomer)));
        EXPECT_TRUE(form.typeInto(form.cost, QStringLiteral("60.05")));
        form.ok();
    });
    ASSERT_TRUE(shop.keys.trigger(QKeyCombination(Qt::Key_F2)));
    QApplication::processEvents();
    ASSERT_EQ(rs.trx.items, 1);
    ASSERT_TRUE(shop.keys.trigger(QKeyCombination(Qt::Key_F11)));
    QApplication::processEvents();
    EXPECT_EQ(rs.trx.items, 0);

    ASSERT_EQ(*shop.db.area("PAWN")->recordCount(), pawnsBefore + 1);
    EXPECT_EQ(*lastRow(shop.db, "PAWN").field("PRINCIPAL"), money("60.05"));
    ASSERT_EQ(*shop.db.area("HISTORY")->recordCount(), historyBefore + 1);
    EXPECT_EQ(*lastRow(shop.db, "HISTORY").field("AMOUNT"), money("60.05"));
    ASSERT_EQ(reports.jobs.size(), 1u);
    const QStringList& ticket = reports.jobs[0].texts;
    // The line's amount and the loan amount, to the cent.
    EXPECT_TRUE(ticket.contains(QStringLiteral("     60.05"))) << ticket.join(u'|').toStdString();
    EXPECT_TRUE(ticket.contains(QStringLiteral("Loan amount:    60.05")));
    EXPECT_TRUE(shop.ui.verifyDone());
}

}  // namespace
}  // namespace kelvora::transactions::testing
