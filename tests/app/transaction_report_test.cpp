// The transaction report in the running program over the demo shop: Reports > Transactions on the
// real main window with the menu's own actions, viewed and printed (pages recorded in place of the
// printer), and the customer card's "Details" through the hook the program fills.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/run_wiring.h"
#include "core/record_fields.h"
#include "menu/main_menu.h"
#include "menu/menu_actions.h"
#include "platform/ui/choice_controls.h"
#include "records/customer_register.h"
#include "records/vendsrch_form.h"
#include "records/vndrshow_form.h"
#include "report_run.h"
#include "reports/report_pattern.h"
#include "reports/repshow.h"
#include "reports/reptrx_form.h"
#include "support/demo_shop.h"
#include "support/recorded_reports.h"

namespace kelvora::app {
namespace {

using ::kelvora::testing::RecordedReports;

class TransactionReport : public ReportRun {
  protected:
    // The options form answered: preset 1..3, summary or details, View (1) or Print (2).
    void answerOptions(int preset, bool details, int viewprint, bool oneCustomer = false) {
        shop.ui.onForm(QStringLiteral("RepTrx"), [=](ui::Form& form) {
            auto& options = dynamic_cast<reports::RepTrxForm&>(form);
            options.choosePreset(preset);
            options.kinds()->setChoice(details ? 2 : 1);
            options.customers()->setChoice(oneCustomer ? 2 : 1);
            if (viewprint == 1) options.pressView();
            if (viewprint == 2) options.pressPrint();
        });
    }

    // The viewer's lines as it showed them, trailing blanks off.
    void recordViewer() {
        shop.ui.onForm(QStringLiteral("Repshow"), [this](ui::Form& form) {
            auto& viewer = dynamic_cast<reports::RepshowForm&>(form);
            if (const dbf::WorkArea* options = shop.db.area("RepTrx"))
                viewerChoices = QStringLiteral("%1 %2 %3 %4")
                                    .arg(core::numberOf(*options, "SHOWDATE"))
                                    .arg(core::numberOf(*options, "SUMDET"))
                                    .arg(core::numberOf(*options, "CUST"))
                                    .arg(core::numberOf(*options, "VIEWPRINT"));
            viewerTitle = viewer.windowTitle();
            viewerHeading = viewer.columnHeading();
            viewerLines.clear();
            for (int i = 0; i < viewer.lineCount(); ++i) {
                QString line = viewer.lineAt(i);
                while (line.endsWith(QLatin1Char(' ')))
                    line.chop(1);
                viewerLines << line;
            }
            viewer.pressExit();
        });
    }

    bool listed(const QString& trxNo) const {
        for (const QString& line : viewerLines)
            if (line.startsWith(QStringLiteral("    ") + trxNo + QLatin1Char(' '))) return true;
        return false;
    }

    QString viewerTitle, viewerHeading;
    QString viewerChoices;  // RepTrx's showdate, sumdet, cust and viewprint while the viewer shows
};

TEST_F(TransactionReport, AllDetailsListTheDemoHistoryWithoutTheVoidedBuy) {
    answerOptions(3, true, 1);
    recordViewer();
    ASSERT_EQ(model->choose({QStringLiteral("Reports"), QStringLiteral("Transactions")}),
              ui::ShortcutOutcome::Ran);
    EXPECT_TRUE(viewerTitle.contains(QStringLiteral(" - Transactions Detail Report from ")))
        << viewerTitle.toStdString();
    EXPECT_TRUE(viewerHeading.startsWith(QStringLiteral("     TrxNo   Date   IC     CustNo")));
    for (const char* heading : {"BUYS", "PAWNS", "LAY AWAYS", "SALES"})
        EXPECT_TRUE(viewerLines.contains(QLatin1String(heading))) << heading;
    for (const char* trx : {"000003", "000004", "000005"})
        EXPECT_TRUE(listed(QLatin1String(trx))) << trx;
    EXPECT_FALSE(listed(QStringLiteral("000007"))) << "the voided Buy";
    EXPECT_TRUE(shop.ui.mainWindowVisible()) << "shown again after the run";
    EXPECT_EQ(viewerChoices, QStringLiteral("3 2 1 1"));
    EXPECT_EQ(shop.db.area(reports::kPawnTemp), nullptr) << "closed after the run";
    EXPECT_EQ(shop.db.area("RepTrx"), nullptr);
}

TEST_F(TransactionReport, ASaleTakenTodayShowsUnderToday) {
    dbf::WorkArea* history = shop.db.area("HISTORY");
    ASSERT_TRUE(history->appendBlank().ok());
    ASSERT_TRUE(history
                    ->replace({{"TRX_TYPE", dbf::Value::character("Sale")},
                               {"TRX_NO", dbf::Value::character("000008")},
                               {"ITEM_NO", dbf::Value::character("0000109")},
                               {"CUST_NO", dbf::Value::number(102)},
                               {"DATE", dbf::Value::date(dbf::Date{
                                            static_cast<int32_t>(shop.today.toJulianDay())})},
                               {"AMOUNT", dbf::Value::fromDecimal(*dbf::Decimal::parse("12.50"))}})
                    .ok());
    answerOptions(1, false, 1);
    recordViewer();
    ASSERT_EQ(model->choose({QStringLiteral("Reports"), QStringLiteral("Transactions")}),
              ui::ShortcutOutcome::Ran);
    EXPECT_TRUE(viewerTitle.endsWith(QStringLiteral(" - Transactions Summary Report")));
    EXPECT_TRUE(
        viewerLines.contains(QStringLiteral("            Sales:     12.50            0.00")))
        << viewerLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(
        viewerLines.contains(QStringLiteral("             Buys:      0.00            0.00")));
}

TEST_F(TransactionReport, PrintHandsGenformEveryLineInOrder) {
    answerOptions(3, true, 2);
    ASSERT_EQ(model->choose({QStringLiteral("Reports"), QStringLiteral("Transactions")}),
              ui::ShortcutOutcome::Ran);
    ASSERT_EQ(reports.jobs.size(), 1u);
    const QStringList& texts = reports.jobs[0].texts;
    EXPECT_TRUE(
        texts.contains(QStringLiteral("     TrxNo   Date   IC     CustNo  Name                 "
                                      "Amount      Tax     Cost   User")));
    EXPECT_FALSE(texts.filter(QStringLiteral(" - Transactions Detail Report from ")).isEmpty());
    EXPECT_FALSE(texts.contains(QString::fromStdString(shop.rs.thecompany).trimmed()))
        << "no address on this report";
    // The lines come in the viewer's order.
    answerOptions(3, true, 1);
    recordViewer();
    ASSERT_EQ(model->choose({QStringLiteral("Reports"), QStringLiteral("Transactions")}),
              ui::ShortcutOutcome::Ran);
    qsizetype at = 0;
    for (const QString& line : viewerLines) {
        if (line.isEmpty()) continue;
        const qsizetype found = texts.indexOf(line, at);
        ASSERT_GE(found, at) << line.toStdString();
        at = found + 1;
    }
    // A report that asks for the address gets the shop's name and address above its lines.
    reports::PawnTemp temp(shop.rs);
    temp.add("a line");
    ASSERT_TRUE(reports::printPawnTemp(shop.rs, print, {"", "", "Footer", true}));
    ASSERT_EQ(reports.jobs.size(), 2u);
    EXPECT_TRUE(
        reports.jobs[1].texts.contains(QString::fromStdString(shop.rs.thecompany).trimmed()))
        << reports.jobs[1].texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(TransactionReport, OneCustomerWithThePickerQuitGivesNoReport) {
    answerOptions(3, false, 1, true);
    shop.ui.onForm(QStringLiteral("vendsrch"),
                   [](ui::Form& form) { dynamic_cast<records::VendSrchForm&>(form).pressQuit(); });
    shop.ui.onForm(QStringLiteral("Repshow"),
                   [](ui::Form&) { ADD_FAILURE() << "no report expected"; });
    ASSERT_EQ(model->choose({QStringLiteral("Reports"), QStringLiteral("Transactions")}),
              ui::ShortcutOutcome::Ran);
    EXPECT_TRUE(reports.jobs.empty());
}

TEST_F(TransactionReport, TheCardsDetailsPrintTheCustomersWholeHistory) {
    shop.ui.onForm(QStringLiteral("RepTrx"),
                   [](ui::Form&) { ADD_FAILURE() << "no options form from the card"; });
    shop.ui.onForm(QStringLiteral("VndrShow"), [](ui::Form& form) {
        auto& card = dynamic_cast<records::VndrShowForm&>(form);
        card.setPrint(true);
        card.pressDetails();
        card.pressExit();
    });
    ASSERT_TRUE(shop.db.select("VENDORS"));
    ASSERT_TRUE(records::VndrShow(shop.rs, 101));
    ASSERT_EQ(reports.jobs.size(), 1u);
    const QStringList& texts = reports.jobs[0].texts;
    EXPECT_TRUE(texts.contains(QStringLiteral("BUYS")));
    EXPECT_TRUE(texts.contains(QStringLiteral("PAWNS")));
    EXPECT_FALSE(texts.filter(QRegularExpression(QStringLiteral("^    000003 "))).isEmpty());
    EXPECT_TRUE(texts.filter(QStringLiteral("SALES")).isEmpty()) << "the sale was to 102";
}

TEST_F(TransactionReport, TheBarIsGreyedWhileATransactionIsOpen) {
    const QStringList bar{QStringLiteral("Reports"), QStringLiteral("Transactions")};
    EXPECT_TRUE(model->available(bar));
    shop.rs.trx.items = 1;
    EXPECT_FALSE(model->available(bar));
    shop.rs.trx.items = 0;
}

}  // namespace
}  // namespace kelvora::app
