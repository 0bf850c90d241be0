// The demo shop's paper on screen, through the main window and the menu as the program wires them:
// a redemption posted with F11 and the reprint of Alt+F11 open the print preview while the data
// folder holds the test-mode marker, and a sale posted with the store-transfer box ticked opens it
// without the marker. The preview is the real dialog; the test closes it and keeps its title.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTimer>

#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/menu_host.h"
#include "app/run_wiring.h"
#include "core/library_tables.h"
#include "demo_printing.h"
#include "demo_printing_run.h"
#include "support/demo_shop.h"
#include "transactions/goods_in/invget_form.h"
#include "transactions/goods_out/invgo_form.h"

namespace kelvora::app {
namespace {

constexpr int kMerchPage = 2;
constexpr int kPawnPage = 3;

class PrintPreviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shop.keys.install();
        ASSERT_TRUE(shop.open());
        layOutDemoPrinting(shop);
        if (HasFatalFailure()) return;
        rs.curdate = shop.today;
        ASSERT_TRUE(core::CreateTrxCursor(rs).ok());
        ASSERT_TRUE(core::CreateLCTemp(rs).ok());
        wireCoreHooks(rs, library);
        shop.ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& form) { form.done(0); });
        screen.show();
        rs.hooks.openMainWindow(rs);
        rs.hooks.installMenu(rs);
        ASSERT_NE(host.window(), nullptr);
        QApplication::processEvents();
    }
    void TearDown() override {
        if (rs.hooks.restoreMenu) rs.hooks.restoreMenu(rs);
        if (rs.hooks.releaseMainWindow) rs.hooks.releaseMainWindow(rs);
    }
    bool press(QKeyCombination key) {
        const bool bound = shop.keys.trigger(key);
        QApplication::processEvents();
        return bound;
    }
    void markTestMode() { ASSERT_TRUE(shop::previewPrintsOf(shop.data).ok()); }

    testing::DemoShopRun shop;
    core::RunState& rs = shop.rs;
    core::LibraryServices library{shop.rs};
    MainScreen screen{[] { return false; }};
    MainWindowHost host{shop.rs, screen, library.errors};
    MenuHost menu{shop.rs, screen};
    PreviewCatcher previews;
};

TEST_F(PrintPreviewTest, WithTheTestModeMarkerF11AndTheReprintShowTheTicket) {
    markTestMode();
    host.window()->selbrowse(kPawnPage);
    QApplication::processEvents();
    shop.ui.onForm(QStringLiteral("invget"),
                   [](ui::Form& f) { dynamic_cast<transactions::InvgetForm&>(f).ok(); });
    ASSERT_TRUE(press(QKeyCombination(Qt::Key_F4)));  // redeem the demo's pawn
    ASSERT_EQ(rs.trx.items, 1);
    ASSERT_TRUE(press(QKeyCombination(Qt::Key_F11)));
    EXPECT_EQ(rs.trx.items, 0);
    EXPECT_EQ(previews.titles, QStringList{QStringLiteral("TransGr")});

    ASSERT_TRUE(press(QKeyCombination(Qt::AltModifier, Qt::Key_F11)));
    EXPECT_EQ(previews.titles, (QStringList{QStringLiteral("TransGr"), QStringLiteral("TransGr")}));
    EXPECT_TRUE(shop.ui.verifyDone());
}

TEST_F(PrintPreviewTest, WithTheStoreTransferBoxTickedASaleShowsItsBillWithoutTheMarker) {
    host.window()->selbrowse(kMerchPage);
    QApplication::processEvents();
    // The drill set: free to sell (the demo's first rows are on hold).
    dbf::WorkArea& merch = *shop.db.area("MERCH");
    for (dbf::Status s = merch.goTop(); s && !merch.eof(); s = merch.skip(1))
        if (merch.field("ITEM_NO")->bytes() == "0000104") break;
    ASSERT_FALSE(merch.eof());
    host.window()->showPointer();
    auto* transfer = host.window()->findChild<QCheckBox*>();
    ASSERT_NE(transfer, nullptr);
    transfer->setChecked(true);
    shop.ui.onForm(QStringLiteral("invgo"), [](ui::Form& f) {
        auto& form = dynamic_cast<transactions::InvgoForm&>(f);
        form.customerBox()->setText(QStringLiteral("101"));  // a demo customer
        EXPECT_TRUE(form.leave(form.customerBox()));
        form.pressOk();
    });
    // A transfer sells by the button only.
    host.window()->actionButtonWidget(2)->click();
    QApplication::processEvents();
    ASSERT_EQ(rs.trx.items, 1);
    // The transfer-out files, after the bill.
    shop.ui.expectDialog(ui::Interaction::SaveFile, QStringLiteral("Transfer files name:"),
                         shop.root.filePath(QStringLiteral("transfer")));
    shop.ui.expectBoxTitled(QStringLiteral("Transfer-Out notice."));
    ASSERT_TRUE(press(QKeyCombination(Qt::Key_F11)));
    EXPECT_EQ(rs.trx.items, 0);
    EXPECT_EQ(previews.titles, QStringList{QStringLiteral("TransGr")});
    EXPECT_TRUE(shop.ui.verifyDone());
}

}  // namespace
}  // namespace kelvora::app
