// The customer list in the running program over the demo shop: "Print Mailing Labels" lists the
// customers, all marked, and prints their address labels; "Customer/Vendor Activity" prints the
// list; the main window is hidden meanwhile and shown again after.

#include <gtest/gtest.h>

#include <QFile>

#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/run_wiring.h"
#include "core/record_fields.h"
#include "menu/main_menu.h"
#include "menu/menu_actions.h"
#include "reports/maillbls_form.h"
#include "reports/report_pattern.h"
#include "support/demo_shop.h"
#include "support/recorded_reports.h"

namespace kelvora::app {
namespace {

class CustomerList : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(shop.open());
        for (const char* layout : {"genform.kly", "addrslbl.kly", "addrslb1.kly"})
            ASSERT_TRUE(
                QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/") + QLatin1String(layout),
                            shop.program + QStringLiteral("/") + QLatin1String(layout)));
        core::RunState& rs = shop.rs;
        wireCoreHooks(rs, library);
        wireReportHooks(rs, print);
        dbf::WorkArea* local = rs.db().area("LOCAL");
        ASSERT_TRUE(local->goTop().ok());
        core::store(*local, "REP_PRT", dbf::Value::character("Office"));
        core::store(*local, "LBL_PRT", dbf::Value::character("Office"));
        rs.hooks.openMainWindow(rs);
        ASSERT_NE(mainWindow.window(), nullptr);
        model = std::make_unique<ui::MenuModel>(menu::buildXmain(
            [&rs] { return menu::menuStateOf(rs); }, menu::shopMenuActions(rs, {nullptr, &print})));
        shop.ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& f) { f.done(0); });
    }
    void TearDown() override { shop.rs.hooks.releaseMainWindow(shop.rs); }

    testing::DemoShopRun shop;
    core::LibraryServices library{shop.rs};
    MainScreen screen{[] { return true; }};
    MainWindowHost mainWindow{shop.rs, screen, library.errors};
    print::FixedPrinterCatalog printers{{QStringLiteral("Office")}, QStringLiteral("Office")};
    testing::RecordedReports reports;
    core::PrintServices print{printers, reports};
    std::unique_ptr<ui::MenuModel> model;
};

TEST_F(CustomerList, MailingLabelsListTheCustomersAllMarkedAndPrintTheirLabels) {
    bool hidden = false;
    QStringList lines;
    shop.ui.onForm(QStringLiteral("maillbls"), [&](ui::Form& form) {
        hidden = !shop.ui.mainWindowVisible();
        auto& list = dynamic_cast<reports::MaillblsForm&>(form);
        EXPECT_EQ(list.windowTitle(), QStringLiteral("Mail Label Printout Selection Screen"));
        for (int i = 0; i < list.lineCount(); ++i)
            lines << list.lineAt(i);
        list.pressPrintLabels();
        list.pressExit();
    });
    ASSERT_EQ(model->choose({QStringLiteral("Utilities"), QStringLiteral("Print Mailing Labels")}),
              ui::ShortcutOutcome::Ran);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(shop.ui.mainWindowVisible()) << "shown again after the list";
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("x "))) << line.toStdString();
    ASSERT_EQ(reports.jobs.size(), 1u);
    EXPECT_EQ(reports.jobs[0].document, QStringLiteral("addrslbl"));
    EXPECT_EQ(shop.db.area(reports::kPawnTemp), nullptr);
}

TEST_F(CustomerList, ActivityPrintsTheListAndCloses) {
    int lineCount = 0;
    shop.ui.onForm(QStringLiteral("maillbls"), [&](ui::Form& form) {
        auto& list = dynamic_cast<reports::MaillblsForm&>(form);
        EXPECT_EQ(list.windowTitle(), QStringLiteral("Customer/Vendor Activity"));
        lineCount = list.lineCount();
        list.pressPrint();  // closes the list
    });
    ASSERT_EQ(
        model->choose({QStringLiteral("Reports"), QStringLiteral("Customer/Vendor Activity")}),
        ui::ShortcutOutcome::Ran);
    EXPECT_TRUE(shop.ui.mainWindowVisible());
    ASSERT_EQ(reports.jobs.size(), 1u);
    EXPECT_EQ(reports.jobs[0].document, QStringLiteral("genform"));
    EXPECT_GT(lineCount, 0);
    EXPECT_FALSE(reports.jobs[0].texts.filter(QStringLiteral("Sorted by Last Name")).isEmpty())
        << reports.jobs[0].texts.join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace kelvora::app
