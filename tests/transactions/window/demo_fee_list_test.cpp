// "Charges/Fees" end to end over the demo shop, wired as the program wires the main window, the
// dispatcher, the goods-in entry, the charges, the fee list and the posting: on ticket 000003 a
// payment lists the sample set's "Lost ticket", a click puts it in and the printed ticket charges
// it; a redemption's markup typed over is what its history rows charge; a new pawn's list names
// its maturity date.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>

#include "config/category_code.h"
#include "core/library_tables.h"
#include "core/record_fields.h"
#include "platform/print/printers.h"
#include "platform/ui/date_format.h"
#include "support/demo_shop.h"
#include "support/fields.h"
#include "support/recorded_reports.h"
#include "transactions/charges/list_charges.h"
#include "transactions/charges/loan_dates.h"
#include "transactions/goods_in/goods_in.h"
#include "transactions/goods_in/invget_form.h"
#include "transactions/posting/shop_posting.h"
#include "transactions/window/dispatcher.h"
#include "transactions/window/fee_list_form.h"
#include "transactions/window/main_window.h"

namespace kelvora::transactions::testing {
namespace {

constexpr int kPawnPage = 3;
constexpr int kCustomer = 101;  // a demo customer
const std::string kTicket = "000003";

QString shown(dbf::Date date) {
    return ui::DateFormat::fromLocale().text(QDate::fromJulianDay(date.jd));
}

// The demo shop with the main window wired as the program wires it.
class DemoFeeList : public ::testing::Test {
  protected:
    void SetUp() override {
        shop.keys.install();
        ASSERT_TRUE(shop.open());
        core::RunState& rs = shop.rs;
        rs.curdate = shop.today;
        ASSERT_TRUE(core::CreateTrxCursor(rs).ok());
        ASSERT_TRUE(core::CreateLCTemp(rs).ok());
        dbf::WorkArea& local = *shop.db.area("LOCAL");
        ASSERT_TRUE(local.goTop().ok());
        ASSERT_TRUE(local.replace("INV_PRT", dbf::Value::character("Invoices")).ok());
        ASSERT_TRUE(QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/TransGr.kly"),
                                shop.program + QStringLiteral("/TransGr.kly")));
        shop.ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& form) { form.done(0); });
        shop.ui.onForm(QStringLiteral("invget"), [this](ui::Form& f) {
            auto& form = dynamic_cast<InvgetForm&>(f);
            if (newPawn) {
                EXPECT_TRUE(form.typeInto(form.customerNo, QString::number(kCustomer)));
                EXPECT_TRUE(form.typeInto(form.cost, QStringLiteral("100.00")));
            }
            form.ok();
        });

        window = std::make_unique<MainBrow>(rs, steps, nullptr);
        posting = std::make_unique<ShopPosting>(print, window.get());
        auto endTrx = [this] { (void)EndTrx(shop.rs, posting->services()); };
        goodsIn.window = window.get();
        goodsIn.endTrx = endTrx;
        goodsIn.chooseCategory = [](core::RunState&) {
            return config::zeroFilled(std::string{1, 1, 2});
        };
        DispatchEntries entries = cancellingEntries(rs, endTrx);
        entries.invget = [this](int kind) { (void)invget(shop.rs, kind, goodsIn); };
        dispatcher = std::make_unique<Dispatcher>(rs, *window, std::move(entries));
        steps.transx = [this](int n) { dispatcher->transx(n); };
        steps.TrxTotals = [this](int page, int button) { dispatcher->TrxTotals(page, button); };
        steps.FinTrxV = [this](int how) { (void)FinTrxV(shop.rs, how, posting->services()); };
        steps.chargeFees = [this](TrxType type, const dbf::Decimal& subtotal) {
            chargeListedLines(shop.rs, type, subtotal);
        };
        steps.feelist = [this](TrxType type) { feelist(shop.rs, type); };
        window->show();
        window->selbrowse(kPawnPage);
        QApplication::processEvents();
    }

    void press(Qt::Key key) {
        ASSERT_TRUE(shop.keys.trigger(QKeyCombination(key)));
        QApplication::processEvents();
    }

    // F3 or F4 on every item of the demo ticket.
    void takeTicket(Qt::Key key) {
        dbf::WorkArea& pawn = *shop.db.area("PAWN");
        std::vector<uint32_t> rows;
        for (uint32_t r = 1; r <= *pawn.recordCount(); ++r) {
            ASSERT_TRUE(pawn.goTo(r).ok());
            if (core::textOf(pawn, "TRX_NO") == kTicket) rows.push_back(r);
        }
        ASSERT_EQ(rows.size(), 2u);
        for (uint32_t r : rows) {
            ASSERT_TRUE(shop.db.select("PAWN").ok());
            ASSERT_TRUE(pawn.goTo(r).ok());
            press(key);
        }
        ASSERT_EQ(shop.rs.trx.items, 2);
    }

    void chargesFees() {
        auto* button = window->findChild<QPushButton*>(QStringLiteral("CalcFees"));
        ASSERT_NE(button, nullptr);
        button->click();
        QApplication::processEvents();
    }

    // The ticket's principal from its PAWN rows, before they go.
    dbf::Decimal ticketPrincipal() {
        dbf::WorkArea& pawn = *shop.db.area("PAWN");
        dbf::Decimal sum;
        for (uint32_t r = 1; r <= *pawn.recordCount(); ++r) {
            EXPECT_TRUE(pawn.goTo(r).ok());
            if (core::textOf(pawn, "TRX_NO") == kTicket) sum += core::decimalOf(pawn, "PRINCIPAL");
        }
        return sum;
    }

    // The sum of AMOUNT over the HISTORY rows added since `before`.
    dbf::Decimal historySince(uint32_t before) {
        dbf::WorkArea& history = *shop.db.area("HISTORY");
        dbf::Decimal sum;
        for (uint32_t r = before + 1; r <= *history.recordCount(); ++r) {
            EXPECT_TRUE(history.goTo(r).ok());
            sum += core::decimalOf(history, "AMOUNT");
        }
        return sum;
    }

    [[nodiscard]] QString ticketText() const {
        return reports.jobs.empty() ? QString() : reports.jobs.back().texts.join(u'|');
    }

    kelvora::testing::DemoShopRun shop;
    kelvora::testing::RecordedReports reports;
    print::FixedPrinterCatalog printers{{QStringLiteral("Invoices")}, QStringLiteral("Invoices")};
    core::PrintServices print{printers, reports};
    MainWindowSteps steps;
    std::unique_ptr<MainBrow> window;
    std::unique_ptr<ShopPosting> posting;
    std::unique_ptr<Dispatcher> dispatcher;
    GoodsInServices goodsIn;
    bool newPawn = false;
};

TEST_F(DemoFeeList, APaymentPutsInTheLostTicketAndItsTicketChargesIt) {
    QString caption;
    shop.ui.onForm(QStringLiteral("feelist"), [&](ui::Form& f) {
        auto& form = dynamic_cast<FeeListForm&>(f);
        EXPECT_FALSE(shop.ui.progressShown());  // "Getting Fees..." is gone
        caption = form.windowTitle();
        const QStringList lines = form.state().lines();
        const auto lost = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
            return l.contains(QStringLiteral("Lost ticket"));
        });
        ASSERT_NE(lost, lines.end()) << lines.join(u'|').toStdString();
        const int row = static_cast<int>(lost - lines.begin());
        EXPECT_TRUE(lost->endsWith(QStringLiteral("     0.00"))) << lost->toStdString();
        const dbf::Decimal before = form.state().total();
        form.clickLine(row);
        EXPECT_TRUE(form.state().lines().at(row).endsWith(QStringLiteral("     3.00")));
        EXPECT_EQ(form.state().total(), before + dbf::Decimal(3));
        form.exitButton()->click();
    });
    takeTicket(Qt::Key_F3);
    chargesFees();
    ASSERT_TRUE(caption.startsWith(QStringLiteral("Paymt extends maturity from: ")))
        << caption.toStdString();
    const QString dates = caption.mid(QStringLiteral("Paymt extends maturity from: ").size());
    const QString from = dates.section(QStringLiteral(" to "), 0, 0);
    const QString to = dates.section(QStringLiteral(" to "), 1, 1);
    EXPECT_EQ(shop.rs.trx.feetotal, dbf::Decimal(3));
    const std::string feesCond = shop.rs.trx.feed;

    press(Qt::Key_F11);
    EXPECT_EQ(shop.rs.trx.items, 0);
    const QString ticket = ticketText();
    EXPECT_TRUE(ticket.contains(QStringLiteral("Fees:     3.00"))) << ticket.toStdString();
    // The ticket prints the caption's new maturity, with the year in two digits.
    const std::optional<QDate> next = ui::DateFormat::fromLocale().parse(to);
    ASSERT_TRUE(next && next->isValid()) << to.toStdString();
    EXPECT_TRUE(ticket.contains(QStringLiteral("Next maturity date: ") +
                                ui::DateFormat::fromLocale().text(*next, ui::YearDigits::Two)))
        << caption.toStdString() << " / " << ticket.toStdString();
    EXPECT_NE(from, to);
    // The clicks are the loan's choices from now on.
    dbf::WorkArea& pawn = *shop.db.area("PAWN");
    for (uint32_t r = 1; r <= *pawn.recordCount(); ++r) {
        ASSERT_TRUE(pawn.goTo(r).ok());
        if (core::textOf(pawn, "TRX_NO") == kTicket) {
            EXPECT_EQ(core::fieldOf(pawn, "FEES_COND").bytes(), feesCond);
        }
    }
    EXPECT_TRUE(shop.ui.verifyDone());
}

// The markup typed over, down to 0.00, is what the redemption's history rows charge.
class DemoRedeemMarkup : public DemoFeeList, public ::testing::WithParamInterface<const char*> {};

TEST_P(DemoRedeemMarkup, TheHistoryChargesTheMarkupAsTyped) {
    const QString typed = QString::fromLatin1(GetParam());
    shop.ui.onForm(QStringLiteral("feelist"), [&](ui::Form& f) {
        auto& form = dynamic_cast<FeeListForm&>(f);
        EXPECT_GT(form.state().markup().sign(), 0);
        form.markupBox()->setText(typed);
        form.leaveMarkup();
        form.exitButton()->click();
    });
    const dbf::Decimal principal = ticketPrincipal();
    ASSERT_GT(principal.sign(), 0);
    takeTicket(Qt::Key_F4);
    chargesFees();
    EXPECT_EQ(core::GetLC(shop.rs), ::kelvora::testing::decimal(GetParam()));
    const dbf::Decimal fees = shop.rs.trx.feetotal;
    const uint32_t before = *shop.db.area("HISTORY")->recordCount();
    press(Qt::Key_F11);
    EXPECT_EQ(shop.rs.trx.items, 0);
    EXPECT_EQ(historySince(before), principal + ::kelvora::testing::decimal(GetParam()) + fees)
        << ticketText().toStdString();
    EXPECT_TRUE(shop.ui.verifyDone());
}

INSTANTIATE_TEST_SUITE_P(TypedMarkups, DemoRedeemMarkup, ::testing::Values("10.00", "0.00"));

// A new pawn's list names its maturity date, and the fee put in is stored with the new loan.
TEST_F(DemoFeeList, ANewPawnsListNamesItsMaturityDateAndItsClicksStayWithTheLoan) {
    newPawn = true;
    QString caption;
    shop.ui.onForm(QStringLiteral("feelist"), [&](ui::Form& f) {
        auto& form = dynamic_cast<FeeListForm&>(f);
        caption = form.windowTitle();
        EXPECT_TRUE(form.markupBox()->isReadOnly());
        EXPECT_TRUE(form.forwardBox()->isHidden());
        ASSERT_EQ(form.state().lines().size(), 1);
        EXPECT_TRUE(form.state().lines().front().contains(QStringLiteral("Lost ticket")));
        form.clickLine(0);
        form.exitButton()->click();
    });
    press(Qt::Key_F2);
    ASSERT_EQ(shop.rs.trx.items, 1);
    chargesFees();
    const dbf::Date today = dbf::Date::fromYmd(2026, 12, 21);
    EXPECT_EQ(caption,
              QStringLiteral("Pawn charges/Fees to maturity ") + shown(MatDate(shop.rs, today)));
    const std::string feesCond = shop.rs.trx.feed;
    EXPECT_EQ(feesCond, "FTTTTTTTTT");
    const uint32_t pawnsBefore = *shop.db.area("PAWN")->recordCount();
    press(Qt::Key_F11);
    EXPECT_EQ(shop.rs.trx.items, 0);
    dbf::WorkArea& pawn = *shop.db.area("PAWN");
    ASSERT_EQ(*pawn.recordCount(), pawnsBefore + 1);
    ASSERT_TRUE(pawn.goTo(pawnsBefore + 1).ok());
    EXPECT_EQ(core::fieldOf(pawn, "FEES_COND").bytes(), feesCond);
    EXPECT_TRUE(shop.ui.verifyDone());
}

}  // namespace
}  // namespace kelvora::transactions::testing
