// The fee list over a workstation's charges: its lines, caption and boxes for each kind of
// transaction, a click putting a fee in or leaving it out, the markup typed over, and the fee
// choices it leaves for the bill and the loan.
#include "transactions/window/fee_list.h"

#include <gtest/gtest.h>

#include "charges_fixture.h"
#include "platform/ui/date_format.h"
#include "transactions/window/fee_list_form.h"

namespace kelvora::transactions {
namespace {

using namespace testing;
using dbf::Decimal;

QString shown(dbf::Date date) {
    return ui::DateFormat::fromLocale().text(QDate::fromJulianDay(date.jd));
}

// One other fee of the computed charges: number, amount, excluded, name.
struct Fee {
    int no;
    const char* amount;
    bool excluded;
    const char* name;
};

class FeeListTest : public ChargesFixture {
  protected:
    void SetUp() override {
        ChargesFixture::SetUp();
        addFees({markup(1, "30", 30, 1)});  // set 1: maturity and renewal 30 days
    }

    // The state "Charges/Fees" leaves: one TRX line of the loan, the markup (with the prior
    // amount in it) and the other fees.
    void charged(TrxType type, const char* subtotal, const char* markupAmount,
                 const std::vector<Fee>& fees, const char* prior = "0",
                 const char* feesCond = "TTTTTTTTTT") {
        const uint32_t loan = addRow("PAWN", {{"FEES_COND", dbf::Value::character(feesCond)}});
        addRow("TRX", {{"TRX_TYPE", dbf::Value::character(std::string(trxTypeName(type)))},
                       {"TRXVAL", money(subtotal)},
                       {"A_DATE", dbf::Value::date(pawned)},
                       {"PREV_DATE", dbf::Value::date(prevDate)},
                       {"DUEDATE", dbf::Value::date(dueDate)},
                       {"RECNO", dbf::Value::number(loan)}});
        rs.trx.feedata = {};
        rs.trx.feetotal = {};
        for (const Fee& f : fees) {
            rs.trx.feedata[static_cast<size_t>(f.no - 1)] = {f.no, f.excluded, dec(f.amount),
                                                             f.name};
            if (!f.excluded) rs.trx.feetotal += dec(f.amount);
        }
        rs.trx.mprioramt = dec(prior);
        rs.trx.loancharge = dec(markupAmount);
        ASSERT_TRUE(core::SaveLC(rs, rs.trx.loancharge).ok());
    }

    dbf::Date pawned = day(1, 6);
    dbf::Date prevDate = day(1, 6);
    dbf::Date dueDate = day(2, 15);
};

const Fee kLostTicket{2, "3.00", false, "Lost ticket"};
const Fee kStorage{4, "5.00", true, "Storage"};  // conditional: left out at first
const Fee kNothing{5, "0.00", false, "Insurance"};

const QString kLostTicketCharged =
    QStringLiteral(" 2 Lost ticket                    (    3.00)     3.00");
const QString kStorageLeftOut =
    QStringLiteral(" 4 Storage                        (    5.00)     0.00");
const QString kStoragePutIn =
    QStringLiteral(" 4 Storage                        (    5.00)     5.00");

TEST_F(FeeListTest, LinesCaptionAndBoxesFollowTheTypeTheFeesAndThePriorAmount) {
    struct Case {
        const char* name;
        TrxType type;
        const char* subtotal;
        const char* markup;
        std::vector<Fee> fees;
        const char* prior;
        const char* feesCond;
        QString caption;
        QStringList lines;
        const char* total;
        const char* pawnCharge;  // shown only with a prior amount; "" none
        QString percent;
        bool markupEditable;
        bool forwardShown;
    };
    const QString redeemDates = shown(day(1, 6)) + QStringLiteral(" to ") + shown(day(2, 5));
    const Case cases[] = {
        {"pawn without fees: total is the markup",
         TrxType::Pawn,
         "100",
         "30.00",
         {},
         "0",
         "TTTTTTTTTT",
         QStringLiteral("Pawn charges/Fees to maturity ") + shown(day(3, 6)),
         {},
         "30.00",
         "",
         QStringLiteral("30.00%"),
         false,
         false},
        {"redemption lists the fees above 0 in number order",
         TrxType::Redeem,
         "80",
         "12.00",
         {kStorage, kNothing, kLostTicket},
         "0",
         "TTTTTTTTTT",
         QStringLiteral("Redeem Charges/Fees ") + redeemDates,
         {kLostTicketCharged, kStorageLeftOut},
         "15.00",
         "",
         QStringLiteral("15.00%"),
         true,
         false},
        {"never-paid loan: from its maturity to the renewal after it",
         TrxType::Paymt,
         "100",
         "12.00",
         {kLostTicket},
         "2.00",
         "TTTTTTTTTT",
         QStringLiteral("Paymt extends maturity from: ") + shown(day(2, 5)) +
             QStringLiteral(" to ") + shown(day(3, 6)),
         {kLostTicketCharged},
         "15.00",
         "10.00",
         QStringLiteral("12.00%"),
         true,
         true},
        {"loan whose choices were never reviewed: from its due date",
         TrxType::Paymt,
         "100",
         "12.00",
         {},
         "0",
         "TTTTTTTTTF",
         QStringLiteral("Paymt extends maturity from: ") + shown(day(2, 15)) +
             QStringLiteral(" to ") + shown(day(3, 16)),
         {},
         "12.00",
         "",
         QStringLiteral("12.00%"),
         true,
         true},
        {"subtotal of 0: no division",
         TrxType::Redeem,
         "0",
         "0.00",
         {},
         "0",
         "TTTTTTTTTT",
         QStringLiteral("Redeem Charges/Fees ") + redeemDates,
         {},
         "0.00",
         "",
         QStringLiteral("0.00%"),
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(area("TRX").zap().ok());
        charged(c.type, c.subtotal, c.markup, c.fees, c.prior, c.feesCond);
        const FeeList list(rs, c.type);
        EXPECT_EQ(list.caption(), c.caption);
        EXPECT_EQ(list.lines(), c.lines);
        EXPECT_EQ(list.enterable(), !c.lines.isEmpty());
        EXPECT_EQ(list.total(), dec(c.total));
        EXPECT_EQ(list.priorShown(), *c.pawnCharge != '\0');
        if (list.priorShown()) {
            EXPECT_EQ(list.pawnCharge(), dec(c.pawnCharge));
        }
        EXPECT_EQ(list.percent(), c.percent);
        EXPECT_EQ(list.markupEditable(), c.markupEditable);
        EXPECT_EQ(list.forwardShown(), c.forwardShown);
    }
}

TEST_F(FeeListTest, AClickPutsAFeeInAndASecondTakesItOut) {
    charged(TrxType::Redeem, "100", "12.00", {kLostTicket, kStorage});
    FeeList list(rs, TrxType::Redeem);
    ASSERT_EQ(list.lines().at(1), kStorageLeftOut);
    EXPECT_EQ(rs.trx.feed.substr(0, 4), "TFTT");

    list.toggle(1);
    EXPECT_EQ(list.lines().at(1), kStoragePutIn);
    EXPECT_EQ(list.feeTotal(), dec("8.00"));
    EXPECT_EQ(list.total(), dec("20.00"));
    EXPECT_FALSE(rs.trx.feedata[3].excluded);
    EXPECT_EQ(rs.trx.feed[3], 'F');

    list.toggle(1);
    EXPECT_EQ(list.lines().at(1), kStorageLeftOut);
    EXPECT_EQ(list.feeTotal(), dec("3.00"));
    EXPECT_EQ(list.total(), dec("15.00"));
    EXPECT_TRUE(rs.trx.feedata[3].excluded);
    EXPECT_EQ(rs.trx.feed[3], 'T');
}

TEST_F(FeeListTest, ATypedMarkupMovesTheTotalAndIsTheLoanCharge) {
    charged(TrxType::Redeem, "100", "12.00", {kLostTicket}, "2.00");
    FeeList list(rs, TrxType::Redeem);
    ASSERT_TRUE(list.setMarkup(dec("10.00")));
    EXPECT_EQ(list.total(), dec("13.00"));
    EXPECT_EQ(core::GetLC(rs), dec("10.00"));
    EXPECT_EQ(rs.trx.loancharge, dec("10.00"));
    // The opening's figures stay.
    EXPECT_EQ(list.pawnCharge(), dec("10.00"));
    EXPECT_EQ(list.percent(), QStringLiteral("12.00%"));

    EXPECT_FALSE(list.setMarkup(dec("-1.00")));
    EXPECT_EQ(list.markup(), dec("10.00"));
    EXPECT_EQ(list.total(), dec("13.00"));
}

// Listed fees take their shown state; a fee without an amount keeps its stored choice; closing
// marks the choices as reviewed even without a click.
TEST_F(FeeListTest, FeeChoicesAcrossOpeningTogglingAndClosing) {
    charged(TrxType::Paymt, "100", "12.00", {kLostTicket, kStorage, kNothing});
    rs.trx.feed = "TTTFTFTTTF";
    {
        FeeList list(rs, TrxType::Paymt);
        EXPECT_EQ(rs.trx.feed, "TFTTTFTTTF");
        list.close();
        EXPECT_EQ(rs.trx.feed, "TFTTTFTTTT");
    }
    FeeList again(rs, TrxType::Paymt);
    again.toggle(0);
    again.close();
    EXPECT_EQ(rs.trx.feed, "TTTTTFTTTT");
    EXPECT_TRUE(rs.trx.feetotal.isZero());
}

// The form over the same state: the boxes each type shows or lets be entered, a refused
// negative markup, and the hot keys cleared while it is open.
TEST_F(FeeListTest, TheFormShowsTheStateAndGivesTheHotKeysBack) {
    keys.bind(
        QKeyCombination(Qt::Key_F3), [] {}, QStringLiteral("Payment"));
    charged(TrxType::Redeem, "100", "12.00", {kLostTicket, kStorage}, "2.00");
    int runs = 0;
    ui.onForm(QStringLiteral("feelist"), [&](ui::Form& f) {
        ++runs;
        auto& form = dynamic_cast<FeeListForm&>(f);
        EXPECT_FALSE(keys.isBound(QKeyCombination(Qt::Key_F3)));
        EXPECT_EQ(form.windowTitle(), form.state().caption());
        EXPECT_EQ(form.lines()->count(), 2);
        EXPECT_TRUE(form.lines()->isEnabled());
        EXPECT_FALSE(form.priorBox()->isHidden());
        EXPECT_TRUE(form.forwardBox()->isHidden());
        EXPECT_EQ(form.feeTotalBox()->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(form.typeLabel()->text(), QStringLiteral("Redeem Charges "));
        form.clickLine(1);
        EXPECT_EQ(form.lines()->item(1)->text(), kStoragePutIn);
        EXPECT_TRUE(form.lines()->selectedItems().isEmpty());
        EXPECT_EQ(form.totalBox()->valueText(), QStringLiteral("20.00"));
        form.markupBox()->setText(QStringLiteral("-5.00"));
        form.leaveMarkup();
        EXPECT_EQ(form.markupBox()->valueText(), QStringLiteral("12.00"));
        form.markupBox()->setText(QStringLiteral("10.00"));
        form.leaveMarkup();
        EXPECT_EQ(form.totalBox()->valueText(), QStringLiteral("18.00"));
        EXPECT_EQ(form.percentLabel()->text(), QStringLiteral("12.00%"));
        form.exitButton()->click();
    });
    feelist(rs, TrxType::Redeem);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(keys.isBound(QKeyCombination(Qt::Key_F3)));
    EXPECT_EQ(rs.trx.loancharge, dec("10.00"));
    EXPECT_EQ(rs.trx.feetotal, dec("8.00"));
    EXPECT_EQ(rs.trx.feed[9], 'T');
}

TEST_F(FeeListTest, APawnsMarkupCannotBeEnteredAndAnEmptyListNeither) {
    charged(TrxType::Pawn, "100", "30.00", {});
    ui.onForm(QStringLiteral("feelist"), [&](ui::Form& f) {
        auto& form = dynamic_cast<FeeListForm&>(f);
        EXPECT_FALSE(form.lines()->isEnabled());
        EXPECT_TRUE(form.markupBox()->isReadOnly());
        EXPECT_EQ(form.markupBox()->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(form.forwardBox()->isHidden());
        EXPECT_TRUE(form.priorBox()->isHidden());
        form.markupBox()->setText(QStringLiteral("1.00"));
        form.leaveMarkup();
        form.clickLine(0);
        form.exitButton()->click();
    });
    feelist(rs, TrxType::Pawn);
    EXPECT_EQ(rs.trx.loancharge, dec("30.00"));
}

TEST_F(FeeListTest, APaymentsCarryForwardIsTakenAsTypedAndAnUntouchedMarkupStaysExact) {
    charged(TrxType::Paymt, "100", "11.66667", {});  // a prorated markup
    ui.onForm(QStringLiteral("feelist"), [&](ui::Form& f) {
        auto& form = dynamic_cast<FeeListForm&>(f);
        EXPECT_FALSE(form.forwardBox()->isHidden());
        EXPECT_EQ(form.markupBox()->valueText(), QStringLiteral("11.67"));
        form.forwardBox()->setText(QStringLiteral("12345.67"));
        form.exitButton()->click();  // typed, the box never left
    });
    feelist(rs, TrxType::Paymt);
    EXPECT_EQ(rs.trx.forward, dec("12345.67"));
    EXPECT_EQ(rs.trx.loancharge, dec("11.66667"));  // the markup box was never typed over
}

}  // namespace
}  // namespace kelvora::transactions
