// The shop parameters form in the running program over the demo shop: File > System Setup >
// Inventory Parameters on the real main window with the menu host's own actions, its effect on
// the bar-code keys and the Pawn page, and the fee editor reached from it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QPushButton>

#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/menu_host.h"
#include "app/run_wiring.h"
#include "config/fees_form.h"
#include "config/params_form.h"
#include "core/record_fields.h"
#include "platform/ui/hot_keys.h"
#include "support/demo_shop.h"
#include "transactions/window/main_window.h"

namespace kelvora::app {
namespace {

const QStringList kParamsPath{QStringLiteral("File"), QStringLiteral("System Setup"),
                              QStringLiteral("Inventory Parameters")};

class ShopParameters : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(shop.open());
        for (const char* name : {"itemlbl", "itemlbl1", "addrslbl", "addrslb1", "FAD"}) {
            const QString file = QString::fromLatin1(name) + QStringLiteral(".kly");
            QFile::remove(shop.program + QLatin1Char('/') + file);
            ASSERT_TRUE(QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/") + file,
                                    shop.program + QLatin1Char('/') + file));
        }
        core::RunState& rs = shop.rs;
        wireCoreHooks(rs, library);
        rs.hooks.installMenu(rs);
        rs.hooks.openMainWindow(rs);
        ASSERT_NE(mainWindow.window(), nullptr);
    }
    void TearDown() override {
        shop.rs.hooks.releaseMainWindow(shop.rs);
        shop.rs.hooks.restoreMenu(shop.rs);
    }
    const ui::MenuModel& model() { return *menuBar.model(); }
    dbf::WorkArea& params() { return *shop.db.area("PARAMS"); }
    bool pawnButtonShown(const QString& caption) {
        mainWindow.window()->selbrowse(3);
        for (QPushButton* b : mainWindow.window()->findChildren<QPushButton*>())
            if (b->text().remove(QLatin1Char('&')) == caption)
                return b->isVisibleTo(mainWindow.window());
        ADD_FAILURE() << "no button " << caption.toStdString();
        return false;
    }
    void answerParams(std::function<void(config::ParamsForm&)> handler) {
        shop.ui.onForm(QStringLiteral("params"), [handler](ui::Form& form) {
            handler(dynamic_cast<config::ParamsForm&>(form));
        });
    }

    testing::DemoShopRun shop;
    core::LibraryServices library{shop.rs};
    MainScreen screen{[] { return true; }};
    MainWindowHost mainWindow{shop.rs, screen, library.errors};
    MenuHost menuBar{shop.rs, screen};
};

TEST_F(ShopParameters, OpensAtLevelFiveAndItsOkSetsTheBarcodeKeysAndThePawnPage) {
    shop.rs.maccess = 4;
    EXPECT_FALSE(model().available(kParamsPath));
    shop.rs.maccess = 5;
    ASSERT_TRUE(model().available(kParamsPath));
    // The demo shop shows the principal payment button; the form takes it away.
    EXPECT_TRUE(pawnButtonShown(QStringLiteral("PrPmt")));
    answerParams([&](config::ParamsForm& f) {
        EXPECT_FALSE(shop.ui.mainWindowVisible());
        f.barcodeBox->setChecked(false);
        f.principalPaymentBox->setChecked(false);
        f.okButton->click();
    });
    ASSERT_EQ(model().choose(kParamsPath), ui::ShortcutOutcome::Ran);
    EXPECT_TRUE(shop.ui.verifyDone());
    EXPECT_TRUE(shop.ui.mainWindowVisible());
    ui::HotKeys& keys = shop.rs.ui().hotKeys();
    EXPECT_FALSE(keys.isBound(QKeyCombination(Qt::Key_Plus)));
    EXPECT_FALSE(keys.isBound(QKeyCombination(Qt::ControlModifier, Qt::Key_F9)));
    EXPECT_FALSE(pawnButtonShown(QStringLiteral("PrPmt")));
    dbf::Session other({shop.data.toStdString()});
    auto stored = other.open("PARAMS");
    ASSERT_TRUE(stored.ok());
    ASSERT_TRUE((*stored)->goTop().ok());
    EXPECT_FALSE(core::logicalOf(**stored, "BARCODE"));
}

TEST_F(ShopParameters, TheFeeEditorOpensOnTheFormsAreaAndCancelRevertsItsGraceDays) {
    const double graceBefore = core::numberOf(params(), "GRACE_DAYS");
    if (core::logicalOf(params(), "DEMO")) shop.ui.expectBoxTitled(QStringLiteral("Notice!"));
    shop.ui.onForm(QStringLiteral("fees"), [&](ui::Form& form) {
        auto& fees = dynamic_cast<config::FeesForm&>(form);
        fees.graceBox->setDecimalValue(dbf::Decimal(static_cast<int64_t>(graceBefore) + 3));
        EXPECT_TRUE(params().hasPendingChanges());  // the form's own pending edit
        fees.exitButton->click();
    });
    answerParams([&](config::ParamsForm& f) {
        f.feesButton->click();
        EXPECT_EQ(core::numberOf(params(), "GRACE_DAYS"), graceBefore + 3);
        f.cancelButton->click();
    });
    ASSERT_EQ(model().choose(kParamsPath), ui::ShortcutOutcome::Ran);
    EXPECT_TRUE(shop.ui.verifyDone());
    EXPECT_EQ(core::numberOf(params(), "GRACE_DAYS"), graceBefore);
    EXPECT_FALSE(params().hasPendingChanges());
    EXPECT_EQ(params().buffering(), dbf::Buffering::None);
}

}  // namespace
}  // namespace kelvora::app
