// The search screen in the running program over the demo shop: F8 on each page and the "Search"
// button of the real main window open it; a hit shows the found row as the grid's current row in
// the searched order, and "ResetSort" (F9) puts the page's order back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <array>

#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/run_wiring.h"
#include "core/calendar.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "platform/ui/table_grid_model.h"
#include "platform/ui/table_grid_view.h"
#include "support/demo_shop.h"
#include "transactions/window/main_pages.h"
#include "transactions/window/search_form.h"

namespace kelvora::app {
namespace {

class SearchScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        shop.keys.install();
        ASSERT_TRUE(shop.open());
        rs.curdate = shop.today;
        ASSERT_TRUE(core::CreateTrxCursor(rs).ok());
        ASSERT_TRUE(core::CreateLCTemp(rs).ok());
        wireCoreHooks(rs, library);
        shop.ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& form) { form.done(0); });
        screen.show();
        rs.hooks.openMainWindow(rs);
        ASSERT_NE(host.window(), nullptr);
        QApplication::processEvents();
    }
    void TearDown() override { rs.hooks.releaseMainWindow(rs); }

    void press(Qt::Key key) {
        EXPECT_TRUE(shop.keys.trigger(QKeyCombination(key)));
        QApplication::processEvents();
    }

    // The item number of the grid's current row on the page.
    std::string currentItem(int page) {
        transactions::MainBrow& window = *host.window();
        const QModelIndex current = window.grid(page)->currentIndex();
        if (!current.isValid()) return "(no current row)";
        const std::optional<uint32_t> recno = window.model(page)->recnoAt(current.row());
        if (!recno) return "(no record)";
        dbf::WorkArea& area = *shop.db.area(transactions::pageSpec(page).table);
        if (!area.goTo(*recno).ok()) return "(bad record)";
        const std::string item = core::textOf(area, "ITEM_NO");
        return item;
    }

    ::kelvora::testing::DemoShopRun shop;
    core::RunState& rs = shop.rs;
    core::LibraryServices library{shop.rs};
    MainScreen screen{[] { return false; }};
    MainWindowHost host{shop.rs, screen, library.errors};
};

TEST_F(SearchScreen, F8OnEveryPageAndTheSearchButtonFindTheRowTheGridThenShows) {
    struct Case {
        int page;
        const char* typed;  // into the item box
        const char* item;
        const char* order;
        bool button;  // "Search" clicked in place of F8
    };
    const Case cases[] = {
        {1, "108", "0000108", "ITEM_NO", false},
        {2, "0000101", "0000101", "ITEM_NO", false},
        {3, "107", "0000107", "ITEM_NO", true},
        {4, "108", "0000108", "ITEM_NO", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        host.window()->selbrowse(c.page);
        QApplication::processEvents();
        bool opened = false;
        shop.ui.onForm(QStringLiteral("search"), [&](ui::Form& f) {
            opened = true;
            auto& form = dynamic_cast<transactions::SearchForm&>(f);
            form.itemBox()->setText(QLatin1String(c.typed));
            form.enterItem();
        });
        if (c.button) {
            auto* search =
                host.window()->findChild<QPushButton*>(QStringLiteral("CtrlM2_Command3"));
            ASSERT_NE(search, nullptr);
            search->click();
            QApplication::processEvents();
        } else {
            press(Qt::Key_F8);
        }
        ASSERT_TRUE(opened);
        dbf::WorkArea& area = *shop.db.area(transactions::pageSpec(c.page).table);
        EXPECT_EQ(core::upperAscii(area.orderName()), c.order);
        EXPECT_EQ(currentItem(c.page), c.item);
        press(Qt::Key_F9);
        EXPECT_EQ(core::upperAscii(area.orderName()),
                  core::upperAscii(transactions::pageSpec(c.page).order));
    }
    EXPECT_TRUE(shop.ui.verifyDone());
}

TEST_F(SearchScreen, ThePawnPagesTrxDateFindsTheTicketOfTheDayPicked) {
    host.window()->selbrowse(3);
    QApplication::processEvents();
    const QDate loanDay = shop.today.addDays(-15);
    shop.ui.onForm(QStringLiteral("cal"), [&](ui::Form& f) {
        auto& calendar = dynamic_cast<core::CalendarForm&>(f);
        ASSERT_EQ(calendar.month().date(), shop.today);
        ASSERT_EQ(loanDay.month(), shop.today.month());
        const std::array<int, 42> days = calendar.month().buttons();
        const auto at = std::find(days.begin(), days.end(), loanDay.day());
        ASSERT_NE(at, days.end());
        calendar.dayButton(static_cast<int>(at - days.begin()))->click();
    });
    shop.ui.onForm(QStringLiteral("search"), [](ui::Form& f) {
        dynamic_cast<transactions::SearchForm&>(f).trxDateButton()->click();
    });
    host.window()->findChild<QPushButton*>(QStringLiteral("CtrlM2_Command3"))->click();
    QApplication::processEvents();
    EXPECT_EQ(currentItem(3), "0000106") << "ticket 000003's first item";
    EXPECT_EQ(core::upperAscii(shop.db.area("PAWN")->orderName()), "A_DATE");
}

TEST_F(SearchScreen, AClientListedOnHistorySelectsItsRow) {
    host.window()->selbrowse(1);
    QApplication::processEvents();
    uint32_t picked = 0;
    shop.ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& form) {
        dbf::WorkArea& list = *shop.db.area("ShowTrx");
        std::vector<std::string> types;
        for (uint32_t r = 1; r <= *list.recordCount(); ++r) {
            EXPECT_TRUE(list.goTo(r).ok());
            types.push_back(core::textOf(list, "TRX_TYPE"));
        }
        EXPECT_EQ(types, (std::vector<std::string>{"LayAw", "Buy", "Sale"}));
        EXPECT_TRUE(list.goTo(3).ok());  // the Sale
        picked = static_cast<uint32_t>(core::numberOf(list, "ALIASRECNO"));
        form.findChild<QPushButton*>(QStringLiteral("Select"))->click();
    });
    shop.ui.onForm(QStringLiteral("search"), [](ui::Form& f) {
        auto& form = dynamic_cast<transactions::SearchForm&>(f);
        form.custBox()->setText(QStringLiteral("102"));
        form.listTran()->setChecked(true);
        form.clickListTran(true);
    });
    press(Qt::Key_F8);
    ASSERT_NE(picked, 0u);
    EXPECT_EQ(currentItem(1), "0000105");
    EXPECT_EQ(core::upperAscii(shop.db.area("HISTORY")->orderName()), "CUST_NO");
}

}  // namespace
}  // namespace kelvora::app
