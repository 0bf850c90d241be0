// The inventory, cash-drawer and system-use reports in the running program over the demo shop:
// each bar of the real menu opens its form on the real main window, hidden meanwhile and shown
// again after.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>

#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/run_wiring.h"
#include "core/calendar.h"
#include "core/record_fields.h"
#include "menu/main_menu.h"
#include "menu/menu_actions.h"
#include "report_run.h"
#include "reports/repcash.h"
#include "reports/repinv.h"
#include "reports/report_pattern.h"
#include "reports/repshow.h"
#include "support/demo_shop.h"
#include "support/recorded_reports.h"

namespace kelvora::app {
namespace {

class InventoryReports : public ReportRun {
  protected:
    void SetUp() override {
        ReportRun::SetUp();
        keepViewerLines(true);
    }
};

TEST_F(InventoryReports, InventoryListsTheDemoItemsAndPrintsThem) {
    bool hidden = false;
    shop.ui.onForm(QStringLiteral("RepInv"), [&](ui::Form& form) {
        hidden = !shop.ui.mainWindowVisible();
        auto& options = dynamic_cast<reports::RepInvForm&>(form);
        options.pressView();
        options.pressPrint();
        options.pressExit();
    });
    ASSERT_EQ(model->choose({QStringLiteral("Reports"), QStringLiteral("Inventory")}),
              ui::ShortcutOutcome::Ran);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(shop.ui.mainWindowVisible()) << "shown again after the run";
    // The demo's stock: its merchandise, both pawn tickets and both layaways.
    for (const char* total : {"Item Count:       11", "Total Retail Value:     1356.00",
                              "Total Inventory Cost:      880.00"})
        EXPECT_TRUE(viewerLines.contains(QLatin1String(total)))
            << total << "\n"
            << viewerLines.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(reports.jobs.size(), 1u);
    EXPECT_FALSE(reports.jobs[0].texts.filter(QStringLiteral("Total Inventory Cost:")).isEmpty());
    EXPECT_EQ(shop.db.area(reports::kPawnTemp), nullptr);
}

TEST_F(InventoryReports, CashDrawerShowsTheSampleSaleOfTwoDaysAgo) {
    bool hidden = false;
    shop.ui.onForm(QStringLiteral("cal"), [](ui::Form& f) {
        auto& calendar = dynamic_cast<core::CalendarForm&>(f);
        calendar.dayButton(calendar.month().currentButton() - 2)->click();
    });
    shop.ui.onForm(QStringLiteral("RepCash"), [&](ui::Form& form) {
        hidden = !shop.ui.mainWindowVisible();
        auto& cash = dynamic_cast<reports::RepCashForm&>(form);
        cash.pressDay();
        cash.pressView();
    });
    ASSERT_EQ(model->choose({QStringLiteral("Reports"), QStringLiteral("Workstation Cash Drawer")}),
              ui::ShortcutOutcome::Ran);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(shop.ui.mainWindowVisible());
    EXPECT_FALSE(viewerLines.filter(QStringLiteral(" Sale        39.00")).isEmpty())
        << viewerLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(viewerLines.contains(QStringLiteral("Drawer cash:      39.00")));
}

TEST_F(InventoryReports, SystemUseListsThisStation) {
    // The demo shop's first user logged in at station 1.
    dbf::Session& db = shop.db;
    for (const char* table : {"STATLOG", "USERS"}) {
        if (!db.area(table)) {
            ASSERT_TRUE(db.open(table).ok()) << table;
        }
    }
    dbf::WorkArea* users = db.area("USERS");
    ASSERT_TRUE(users->goTop().ok());
    dbf::WorkArea* statlog = db.area("STATLOG");
    ASSERT_TRUE(statlog->goTo(1).ok());
    ASSERT_FALSE(statlog->eof());
    ASSERT_TRUE(statlog
                    ->replace({{"USER_NO", dbf::Value::number(core::numberOf(*users, "USER_NO"))},
                               {"STATION_NO", dbf::Value::number(1)},
                               {"TIME_DATE", dbf::Value::character("09:00:00  12/21/2026")}})
                    .ok());
    bool hidden = false;
    QStringList stations;
    shop.ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) {
        hidden = !shop.ui.mainWindowVisible();
        auto* grid = f.findChild<QAbstractItemView*>(QStringLiteral("Grid"));
        ASSERT_NE(grid, nullptr);
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            stations << grid->model()->data(grid->model()->index(r, 1)).toString().trimmed();
        f.findChild<QAbstractButton*>(QStringLiteral("Exit"))->click();
    });
    ASSERT_EQ(model->choose({QStringLiteral("Utilities"), QStringLiteral("View System Use")}),
              ui::ShortcutOutcome::Ran);
    EXPECT_EQ(stations, QStringList({QStringLiteral("1")}));
    EXPECT_FALSE(hidden) << "the grid opens over the main window";
}

}  // namespace
}  // namespace kelvora::app
