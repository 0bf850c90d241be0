// The overdue list in the running program over the demo shop: Reports > Overdue Pawns and LA's on
// the real main window with the menu's own actions, the overdue ticket ticked and forfeited into
// the merchandise stock.

#include <gtest/gtest.h>

#include <QFile>

#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/run_wiring.h"
#include "core/library_tables.h"
#include "core/record_fields.h"
#include "menu/main_menu.h"
#include "menu/menu_actions.h"
#include "platform/ui/table_grid_model.h"
#include "report_run.h"
#include "reports/overdue_lines.h"
#include "reports/reppla_form.h"
#include "support/demo_shop.h"
#include "support/recorded_reports.h"
#include "transactions/window/main_window.h"

namespace kelvora::app {
namespace {

using ::kelvora::testing::RecordedReports;

class OverdueReport : public ReportRun {
  protected:
    void SetUp() override {
        open({"genform.kly", "Blank.kly"}, [](core::RunState& rs) {
            ASSERT_TRUE(core::CreateTrxCursor(rs).ok());
            ASSERT_TRUE(core::CreateLCTemp(rs).ok());
        });
    }

    // The rows of a table whose field holds `value`, deleted rows left out.
    uint32_t rowsWith(const char* table, const char* condition) {
        dbf::WorkArea* area = shop.db.area(table);
        if (!area) return 0;
        auto n = area->count(condition);
        return n ? *n : 0;
    }

    // Whether a main-window page shows a cell holding `text`.
    bool pageShows(int page, const QString& text) {
        transactions::MainBrow* window = mainWindow.window();
        window->selbrowse(page);
        ui::TableGridModel* m = window->model(page);
        if (m == nullptr) return false;
        m->refreshRows();
        while (m->canFetchMore({}))
            m->fetchMore({});
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->data(m->index(r, c), Qt::DisplayRole).toString().contains(text)) return true;
        return false;
    }
};

TEST_F(OverdueReport, TheOverdueTicketTickedAndTransferredBecomesMerchandise) {
    QStringList shown;
    shop.ui.onForm(QStringLiteral("RepPLA"), [&](ui::Form& form) {
        auto& list = dynamic_cast<reports::RepPlaForm&>(form);
        EXPECT_FALSE(shop.ui.mainWindowVisible()) << "hidden while the list is open";
        for (int row = 0; row < list.lineCount(); ++row) {
            shown << list.cellAt(row, 1).trimmed() + QLatin1Char('|') + list.cellAt(row, 3);
            if (list.cellAt(row, 1).contains(QStringLiteral("0000110"))) list.clickTick(row);
        }
        list.pressTransfer();
    });
    shop.ui.expectBoxTitled(QStringLiteral("Notice:"), ui::Button::Yes);
    ASSERT_EQ(model->choose({QStringLiteral("Reports"), QStringLiteral("Overdue Pawns and LA's")}),
              ui::ShortcutOutcome::Ran);
    EXPECT_TRUE(shop.ui.verifyDone());
    ASSERT_EQ(shown.size(), 5) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[0], QStringLiteral("------- Overdue Pawns -------|"));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("0000110 JEWELRY RING SILVER")));
    EXPECT_TRUE(shown[2].contains(QStringLiteral("0000111 RADIO SONY")));
    EXPECT_EQ(shown[3], QStringLiteral("------- OverDue LayAways -------|"));
    EXPECT_TRUE(shown[4].endsWith(QStringLiteral("|60.00"))) << shown[4].toStdString();

    EXPECT_EQ(rowsWith("MERCH", "INLIST(ITEM_NO, '0000110', '0000111') AND !DELETED()"), 2u);
    EXPECT_TRUE(pageShows(2, QStringLiteral("JEWELRY RING SILVER"))) << "the Merch page";
    EXPECT_TRUE(pageShows(2, QStringLiteral("RADIO SONY")));
    EXPECT_TRUE(pageShows(1, QStringLiteral("Delinq"))) << "the History page";
    EXPECT_EQ(rowsWith("HISTORY", "TRX_TYPE = 'Delinq' AND TRX_NO = '000008'"), 2u);
    EXPECT_EQ(rowsWith("LAYAWAY", "ITEM_NO = '0000112' AND QTY = 1"), 1u) << "left unticked";
    EXPECT_TRUE(shop.ui.mainWindowVisible()) << "shown again";
    EXPECT_EQ(shop.db.area(reports::kPawnTemp), nullptr);
    EXPECT_EQ(shop.db.area(reports::kPawnTemp2), nullptr);
    EXPECT_EQ(*shop.db.area("TRX")->recordCount(), 0u);
    EXPECT_TRUE(shop.rs.trx.loancharge.isZero());
    EXPECT_TRUE(shop.rs.trx.feetotal.isZero());
    EXPECT_EQ(shop.rs.trx.feed, "TTTTTTTTTF");
}

TEST_F(OverdueReport, ExitChangesNothingAndResetsTheChargeState) {
    shop.rs.trx.feed = "FFFFFFFFFF";
    shop.ui.onForm(QStringLiteral("RepPLA"),
                   [](ui::Form& form) { dynamic_cast<reports::RepPlaForm&>(form).pressExit(); });
    ASSERT_EQ(model->choose({QStringLiteral("Reports"), QStringLiteral("Overdue Pawns and LA's")}),
              ui::ShortcutOutcome::Ran);
    EXPECT_EQ(rowsWith("HISTORY", "TRX_TYPE = 'Delinq' AND TRX_NO = '000008'"), 0u);
    EXPECT_EQ(*shop.db.area("TRX")->recordCount(), 0u);
    EXPECT_EQ(shop.rs.trx.feed, "TTTTTTTTTF");
}

TEST_F(OverdueReport, TransferWithNothingTickedClosesAndAsksNothing) {
    shop.ui.onForm(QStringLiteral("RepPLA"), [](ui::Form& form) {
        dynamic_cast<reports::RepPlaForm&>(form).pressTransfer();
    });
    ASSERT_EQ(model->choose({QStringLiteral("Reports"), QStringLiteral("Overdue Pawns and LA's")}),
              ui::ShortcutOutcome::Ran);
    EXPECT_EQ(rowsWith("MERCH", "ITEM_NO = '0000110'"), 0u);
}

}  // namespace
}  // namespace kelvora::app
