// The firearm log reconciliation over the fixture's history: the rows offered and their order, the
// start date, Yes, No and Cancel at the question and in the entry, the closing messages, and the
// question's text.
#include "reports/reconcilegl.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>

#include "core/calendar.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "falog_fixture.h"
#include "records/faentry_form.h"
#include "transactions/posting/shop_firearm.h"

namespace kelvora::reports::test {
namespace {

// Latin-1 texts as a list.
QStringList strings(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out << QString::fromLatin1(t);
    return out;
}

using ui::Button;

const QString kMissing = QStringLiteral("Missing Firearm log entry");
const QString kReconcile = QStringLiteral("Firearm reconcile!");
const QString kAcquisitionStart =
    QStringLiteral("Please select history acquisition (Pawn or Buy) start date.");
const QString kDispositionStart =
    QStringLiteral("Please select history disposition (Sale, Redeem or Scrap) start date.");

class Reconcile : public FalogShop {
  protected:
    void SetUp() override {
        FalogShop::SetUp();
        s->ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        s->ui.onForm(QStringLiteral("cal"), [](ui::Form& f) { f.done(0); });
        s->ui.onForm(QStringLiteral("faentry"), [this](ui::Form& f) {
            ++entries;
            auto& form = dynamic_cast<records::FaEntryForm&>(f);
            if (cancelEntry)
                form.pressCancel();
            else
                form.pressDone();
        });
    }

    void run() {
        transactions::ShopFirearm firearm(nullptr);
        reconcilegl(s->rs, firearm);
        EXPECT_TRUE(s->ui.verifyDone());
    }

    // The transactions and items the questions offered, in order.
    QStringList offered() const {
        QStringList out;
        static const QRegularExpression trx(QStringLiteral("Trx:(\\d+) Item:(\\d+)"));
        for (const QString& line : s->ui.transcript()) {
            if (!line.contains(kMissing)) continue;
            const auto m = trx.match(line);
            if (m.hasMatch()) out << m.captured(1) + QLatin1Char('/') + m.captured(2);
        }
        return out;
    }

    dbf::WorkArea& falog() { return *s->db.area("FALOG"); }

    int entries = 0;
    bool cancelEntry = false;
};

TEST_F(Reconcile, OffersTheUnloggedRowsInDateAndTimeOrderEachPassFromItsStart) {
    s->ui.expectBox(kAcquisitionStart, kReconcile, Button::Ok);
    for (int i = 0; i < 3; ++i)
        s->ui.expectBoxTitled(kMissing, Button::No);
    s->ui.expectBox(kDispositionStart, kReconcile, Button::Ok);
    s->ui.expectBoxTitled(kMissing, Button::No);
    run();
    // The logged first gun of Buy 000050, the refund, the layaway sale, the deleted Buy and the
    // jewelry are never offered.
    EXPECT_EQ(offered(),
              strings({"000045/0000103", "000048/0000105", "000050/0000111", "000051/0000103"}));
    EXPECT_EQ(s->ui.transientShown(), QStringLiteral("         5 records scanned."));
    EXPECT_EQ(entries, 0);
}

TEST_F(Reconcile, APickedStartDateLeavesOutTheEarlierRows) {
    s->ui.onForm(QStringLiteral("cal"), [](ui::Form& f) {
        // From Oct 22, the earliest row, a month on.
        f.findChild<QPushButton*>(QStringLiteral("MonthForward"))->click();
        dynamic_cast<core::CalendarForm&>(f).focusButton()->click();
    });
    s->ui.expectBox(kAcquisitionStart, kReconcile, Button::Ok);
    s->ui.expectBoxTitled(kMissing, Button::No);
    s->ui.expectBox(kDispositionStart, kReconcile, Button::Cancel);
    run();
    EXPECT_EQ(offered(), strings({"000050/0000111"}));
}

TEST_F(Reconcile, CancelEndsThePassAndNoGoesOn) {
    s->ui.expectBox(kAcquisitionStart, kReconcile, Button::Ok);
    s->ui.expectBoxTitled(kMissing, Button::No);
    s->ui.expectBoxTitled(kMissing, Button::Cancel);
    s->ui.expectBox(kDispositionStart, kReconcile, Button::Ok);
    s->ui.expectBoxTitled(kMissing, Button::Cancel);
    run();
    EXPECT_EQ(offered(), strings({"000045/0000103", "000048/0000105", "000051/0000103"}));
}

TEST_F(Reconcile, YesLogsTheRowDatedAsItsHistoryAndKeepsTheRecordVariables) {
    const uint32_t before = *falog().recordCount();
    s->rs.vars.set("item_no", text("9999999"));
    s->ui.expectBox(kAcquisitionStart, kReconcile, Button::Ok);
    s->ui.expectBoxTitled(kMissing, Button::Yes);
    s->ui.expectBoxTitled(kMissing, Button::Cancel);
    s->ui.expectBox(kDispositionStart, kReconcile, Button::Cancel);
    run();
    EXPECT_EQ(entries, 1);
    ASSERT_EQ(*falog().recordCount(), before + 1);
    ASSERT_TRUE(falog().goTo(before + 1).ok());
    EXPECT_EQ(core::textOf(falog(), "ITEM_NO"), "0000103");
    EXPECT_EQ(core::textOf(falog(), "TRXNO_A"), "000045");
    EXPECT_EQ(core::numberOf(falog(), "VEND_NO"), 103);
    EXPECT_EQ(core::dateOf(falog(), "DATE_A"), dbf::Date::fromYmd(2026, 10, 22));
    EXPECT_EQ(core::varText(s->rs, "item_no"), "9999999");
}

TEST_F(Reconcile, ACancelledEntryWritesNothingAndThePassGoesOn) {
    cancelEntry = true;
    const uint32_t before = *falog().recordCount();
    s->ui.expectBox(kAcquisitionStart, kReconcile, Button::Ok);
    s->ui.expectBoxTitled(kMissing, Button::Yes);
    s->ui.expectBoxTitled(kMissing, Button::No);
    s->ui.expectBoxTitled(kMissing, Button::No);
    s->ui.expectBox(kDispositionStart, kReconcile, Button::Cancel);
    run();
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(*falog().recordCount(), before);
}

TEST_F(Reconcile, TheSecondRunOffersNothingTheFirstLogged) {
    s->ui.expectBox(kAcquisitionStart, kReconcile, Button::Ok);
    for (int i = 0; i < 3; ++i)
        s->ui.expectBoxTitled(kMissing, Button::Yes);
    s->ui.expectBox(kDispositionStart, kReconcile, Button::Cancel);
    run();
    s->ui.clearTranscript();
    s->ui.expectBox(kAcquisitionStart, kReconcile, Button::Ok);
    s->ui.expectBox(kDispositionStart, kReconcile, Button::Cancel);
    run();
    EXPECT_TRUE(offered().isEmpty());
}

class ReconcileWithoutFirearms : public FalogShop {
  protected:
    bool withHistory() const override { return false; }
};

TEST_F(ReconcileWithoutFirearms, SaysNothingIsMissing) {
    history("Buy", "000055", "0000115", {2026, 12, 5}, "11:00:00", 103, 0, "JEWL0001");
    s->ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    s->ui.expectBox(QStringLiteral("No firearm records found in history are missing in gun log!"),
                    QStringLiteral("Gunlog reconciliation!"));
    transactions::ShopFirearm firearm(nullptr);
    reconcilegl(s->rs, firearm);
    EXPECT_TRUE(s->ui.verifyDone());
}

TEST(MissingFirearmEntryText, ReadsAsTheQuestion) {
    MissingFirearmEntry e;
    e.type = "Buy   ";
    e.partyNo = 103;
    e.firstName = "LINH ";
    e.lastName = "NGUYEN";
    e.address1 = "12 Elm St ";
    e.city = "Springfield";
    e.stateProv = "IL";
    e.postalZip = "62701";
    e.date = {2026, 10, 22};
    e.trxNo = "000045";
    e.itemNo = "0000103";
    e.qty = *dbf::Decimal::parse("1");
    e.cost = *dbf::Decimal::parse("350");
    e.category = "FIREARMS";
    e.memo = "Blue steel\r\nModel:PYTHON; Ser#K123; a memo past its fiftieth character";
    const ui::DateFormat mdy(ui::DateOrder::MDY);
    EXPECT_EQ(
        missingEntryText(e, mdy),
        QStringLiteral("This'BUY' history transaction does not have a Firearm Log entry for:\r"
                       "\t#103 LINH NGUYEN\r"
                       "\t12 Elm St, Springfield, IL, 62701\r"
                       "\r"
                       "10/22/2026 Trx:000045 Item:0000103 Qty:1 Cost: $    350.00\r"
                       "FIREARMS\r"
                       "Blue steel  Model:PYTHON; Ser#K123; a memo past it\r"
                       "\r"
                       "Do you wish to record it into Firearm Log?"));
    e.disposition = true;
    EXPECT_TRUE(missingEntryText(e, mdy).endsWith(
        QStringLiteral("\r\rDo you wish to record it into Firearm Log? (YOU MUST HAVE 4473 Ser# "
                       "READY)")));
}

}  // namespace
}  // namespace kelvora::reports::test
