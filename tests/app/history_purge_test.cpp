// The purge of old history in the running program over the demo shop: Inventory > Purge Old
// History Records on the real main window with the menu's own actions, a day picked on the
// calendar, the count shown and the rows marked.

#include <gtest/gtest.h>

#include <QPushButton>

#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/run_wiring.h"
#include "core/calendar.h"
#include "core/record_fields.h"
#include "menu/main_menu.h"
#include "menu/menu_actions.h"
#include "support/demo_shop.h"

namespace kelvora::app {
namespace {

class HistoryPurge : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(shop.open());
        core::RunState& rs = shop.rs;
        wireCoreHooks(rs, library);
        rs.hooks.openMainWindow(rs);
        ASSERT_NE(mainWindow.window(), nullptr);
        model = std::make_unique<ui::MenuModel>(menu::buildXmain(
            [&rs] { return menu::menuStateOf(rs); }, menu::shopMenuActions(rs, {})));
    }
    void TearDown() override { shop.rs.hooks.releaseMainWindow(shop.rs); }

    // The rows of HISTORY dated up to `day` not yet marked, and those marked, by record number.
    std::pair<std::vector<uint32_t>, std::vector<uint32_t>> history(QDate day) {
        dbf::Session session({shop.data.toStdString()});
        session.settings().hideDeleted = false;
        auto area = session.open("HISTORY");
        EXPECT_TRUE(area.ok());
        std::vector<uint32_t> open, marked;
        const dbf::Date last{static_cast<int32_t>(day.toJulianDay())};
        for (bool ok = (*area)->goTop().ok(); ok && !(*area)->eof(); ok = (*area)->skip(1).ok()) {
            if (core::dateOf(**area, "DATE") > last) continue;
            ((*area)->deleted() ? marked : open).push_back((*area)->recno());
        }
        return {open, marked};
    }

    testing::DemoShopRun shop;
    core::LibraryServices library{shop.rs};
    MainScreen screen{[] { return true; }};
    MainWindowHost mainWindow{shop.rs, screen, library.errors};
    std::unique_ptr<ui::MenuModel> model;
};

// The calendar opens on today; one month back and the same day: the rows up to that day go.
TEST_F(HistoryPurge, TheChosenDayAndEveryEarlierRowAreMarkedAndCounted) {
    const QDate day = shop.today.addMonths(-1);
    const auto [toMark, markedBefore] = history(day);
    ASSERT_EQ(toMark.size(), 2u) << "the ring's and the handgun's Buys";
    shop.ui.onForm(QStringLiteral("cal"), [](ui::Form& form) {
        auto& calendar = dynamic_cast<core::CalendarForm&>(form);
        form.findChild<QPushButton*>(QStringLiteral("MonthBack"))->click();
        calendar.dayButton(calendar.month().currentButton())->click();
    });
    shop.ui.expectWaitKey(QString::number(toMark.size()) +
                          QStringLiteral(" history records marked deleted.\rTo remove from disk "
                                         "use:\r'Reindex/Pack Data Files' menu choice."));
    ASSERT_EQ(
        model->choose({QStringLiteral("Inventory"), QStringLiteral("Purge Old History Records")}),
        ui::ShortcutOutcome::Ran);
    EXPECT_TRUE(shop.ui.verifyDone());
    const auto [left, markedAfter] = history(day);
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(markedAfter.size(), markedBefore.size() + toMark.size());
}

TEST_F(HistoryPurge, EscOnTheCalendarMarksNothing) {
    const auto before = history(shop.today);
    shop.ui.onForm(QStringLiteral("cal"), [](ui::Form& form) { form.done(0); });
    ASSERT_EQ(
        model->choose({QStringLiteral("Inventory"), QStringLiteral("Purge Old History Records")}),
        ui::ShortcutOutcome::Ran);
    EXPECT_EQ(history(shop.today), before);
}

}  // namespace
}  // namespace kelvora::app
