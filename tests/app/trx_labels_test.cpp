// The item labels in the running program over the demo shop, with "Print Item Labels" ticked and
// a label printer set: a Buy entered on the Merch page and posted with F11, then Utilities >
// "Reprint last Trx Labels" prints that Buy's labels; "Print Invtry Item Label" on a Merch row
// prints the row's label. Each quantity prompt is answered with the count it proposes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QTimer>

#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/run_wiring.h"
#include "config/category_chooser.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "demo_printing.h"
#include "demo_printing_run.h"
#include "menu/main_menu.h"
#include "menu/menu_actions.h"
#include "support/demo_shop.h"
#include "support/recorded_reports.h"
#include "transactions/goods_in/invget_form.h"

namespace kelvora::app {
namespace {

constexpr int kMerchPage = 2;

class TrxLabels : public ::testing::Test {
  protected:
    void SetUp() override {
        shop.keys.install();
        ASSERT_TRUE(shop.open());
        layOutDemoPrinting(shop);
        if (HasFatalFailure()) return;
        rs.curdate = shop.today;
        ASSERT_TRUE(core::CreateTrxCursor(rs).ok());
        ASSERT_TRUE(core::CreateLCTemp(rs).ok());
        core::store(*shop.db.area("PARAMS"), "PRINT_IL", dbf::Value::logical(true));
        wireCoreHooks(rs, library);
        shop.ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& form) { form.done(0); });
        // The quantity prompt, answered with the count it proposes.
        shop.ui.onForm(QStringLiteral("qcheck"), [this](ui::Form& form) {
            prompts << form.windowTitle();
            form.accept();
        });
        screen.show();
        rs.hooks.openMainWindow(rs);
        ASSERT_NE(host.window(), nullptr);
        model = std::make_unique<ui::MenuModel>(
            menu::buildXmain([this] { return menu::menuStateOf(rs); },
                             menu::shopMenuActions(rs, {nullptr, &print})));
        QApplication::processEvents();
    }
    void TearDown() override {
        if (rs.hooks.releaseMainWindow) rs.hooks.releaseMainWindow(rs);
    }
    // The menu's label prints go to the recorded "Labels" printer.
    void setLabelPrinter() {
        dbf::WorkArea& local = *shop.db.area("LOCAL");
        ASSERT_TRUE(local.goTop().ok());
        core::store(local, "LBL_PRT", dbf::Value::character("Labels"));
    }
    bool press(QKeyCombination key) {
        const bool bound = shop.keys.trigger(key);
        QApplication::processEvents();
        return bound;
    }

    testing::DemoShopRun shop;
    core::RunState& rs = shop.rs;
    core::LibraryServices library{shop.rs};
    MainScreen screen{[] { return false; }};
    MainWindowHost host{shop.rs, screen, library.errors};
    PreviewCatcher previews;
    QStringList prompts;  // the quantity prompts' titles
    print::FixedPrinterCatalog printers{{QStringLiteral("Office"), QStringLiteral("Labels")},
                                        QStringLiteral("Office")};
    testing::RecordedReports reports;
    core::PrintServices print{printers, reports};
    std::unique_ptr<ui::MenuModel> model;
};

TEST_F(TrxLabels, ABuyPostedWithF11IsReprintedFromTheMenu) {
    ASSERT_TRUE(shop::previewPrintsOf(shop.data).ok());  // the posting's paper on screen
    host.window()->selbrowse(kMerchPage);
    QApplication::processEvents();
    // The first category at each level down to a leaf, which closes the chooser.
    shop.ui.onForm(QStringLiteral("category"), [](ui::Form& form) {
        auto& chooser = dynamic_cast<config::CategoryForm&>(form);
        for (int level = 0; level < 8 && !chooser.isClosed(); ++level)
            chooser.activate(0);
        if (!chooser.isClosed()) chooser.doneExit();
    });
    shop.ui.onForm(QStringLiteral("invget"), [](ui::Form& f) {
        auto& form = dynamic_cast<transactions::InvgetForm&>(f);
        EXPECT_TRUE(form.typeInto(form.customerNo, QStringLiteral("101")));  // a demo customer
        EXPECT_TRUE(form.typeInto(form.quantity, QStringLiteral("2")));
        EXPECT_TRUE(form.typeInto(form.cost, QStringLiteral("30")));
        form.ok();
    });
    host.window()->actionButtonWidget(1)->click();  // "Buy"
    QApplication::processEvents();
    ASSERT_EQ(rs.trx.items, 1);
    ASSERT_TRUE(press(QKeyCombination(Qt::Key_F11)));
    EXPECT_EQ(rs.trx.items, 0);
    // The bill, then the Buy's labels.
    EXPECT_EQ(previews.titles, (QStringList{QStringLiteral("TransGr"), QStringLiteral("itemlbl")}));
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Label Printing!")});

    ASSERT_TRUE(QFile::remove(shop.data + QStringLiteral("/TESTMODE")));
    setLabelPrinter();
    ASSERT_EQ(
        model->choose({QStringLiteral("Utilities"), QStringLiteral("Reprint last Trx Labels")}),
        ui::ShortcutOutcome::Ran);
    ASSERT_EQ(reports.jobs.size(), 1u);
    EXPECT_FALSE(reports.jobs[0].preview);
    EXPECT_EQ(reports.jobs[0].printer, QStringLiteral("Labels"));
    EXPECT_EQ(reports.jobs[0].document, QStringLiteral("itemlbl"));
    // The Buy's new Merch row, taken from the workstation's copy of the posted lines.
    dbf::WorkArea& merch = *shop.db.area("MERCH");
    auto rows = merch.recordCount();
    ASSERT_TRUE(rows.ok() && merch.goTo(*rows).ok());
    const QString itemNo = QString::fromStdString(core::textOf(merch, "ITEM_NO"));
    EXPECT_TRUE(reports.jobs[0].texts.contains(itemNo))
        << reports.jobs[0].texts.join(u'|').toStdString();
    EXPECT_EQ(prompts.last(), QString::fromStdString(core::trimBoth(core::textOf(merch, "DESC0"))) +
                                  QStringLiteral(" Label Printing!"));
}

TEST_F(TrxLabels, TheInventoryLabelOfAMerchRowIsPrinted) {
    setLabelPrinter();
    host.window()->selbrowse(kMerchPage);
    QApplication::processEvents();
    ASSERT_TRUE(shop.db.area("MERCH")->goTop().ok());
    ASSERT_EQ(
        model->choose({QStringLiteral("Utilities"), QStringLiteral("Print Invtry Item Label")}),
        ui::ShortcutOutcome::Ran);
    ASSERT_EQ(reports.jobs.size(), 1u);
    EXPECT_EQ(reports.jobs[0].printer, QStringLiteral("Labels"));
    EXPECT_FALSE(reports.jobs[0].texts.isEmpty());
}

}  // namespace
}  // namespace kelvora::app
