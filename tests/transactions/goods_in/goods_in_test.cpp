// The goods-in entry over real shop tables: new pawns through the form to the posted ticket,
// payments and redemptions, re-pawns and refunds on their reserved rows, the cancel of a first
// line per kind, the OK checks in order, the memo hook and the re-entry from scrap.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/library_tables.h"
#include "core/record_fields.h"
#include "goods_in_fixture.h"
#include "support/fault_env.h"
#include "transactions/numbering/trxmark.h"

namespace kelvora::transactions::test {
namespace {

using dbf::Value;

class GoodsIn : public GoodsInTest {
  public:
    GoodsIn() {
        photos = programFolder() + "/photos";
        QDir().mkpath(QString::fromStdString(photos));
        EXPECT_TRUE(area("LOCAL").goTo(1).ok());
        core::store(area("LOCAL"), "PICT_PATH", text(photos));
    }
    void tempPhoto(int line) {
        writeFile(programFolder() + "/temp" + std::to_string(line) + ".JPG", "jpeg");
    }
    bool fileExists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }
    std::string photos;
};

TEST_F(GoodsIn, NewPawnsThroughTheFormToThePostedTicket) {
    writeHook("polrep", "exit 0");
    chosen = {kRing, kHandgun};
    engraving = "X-1";
    const int depth = hotKeyDepth();
    int formRuns = 0;
    playForm([&](InvgetForm& form) {
        ++formRuns;
        EXPECT_EQ(hotKeyDepth(), depth + 2);  // the entry's save and the form's own
        if (formRuns == 1) {
            EXPECT_EQ(form.windowTitle().toStdString(), "New Pawn - Item 1");
            EXPECT_EQ(chooserRuns, 1);  // opened at once
            EXPECT_EQ(dec("cost_ea"), money("25"));
            EXPECT_TRUE(form.typeInto(form.quantity, QStringLiteral("2")));
            EXPECT_EQ(dec("cost"), money("50"));
            EXPECT_EQ(form.cost->text().toStdString(), "50.00");
            EXPECT_TRUE(form.manufacturer->isVisibleTo(&form));
            EXPECT_TRUE(form.customerNo->isEnabled());
            EXPECT_TRUE(form.typeInto(form.customerNo, QString::number(kCustomerNo)));
            tempPhoto(1);
        } else {
            EXPECT_EQ(form.windowTitle().toStdString(), "New Pawn - Item 2");
            EXPECT_EQ(engravingAsked, 1);
            EXPECT_FALSE(form.manufacturer->isVisibleTo(&form));
            EXPECT_FALSE(form.customerNo->isEnabled());  // the ticket's customer stays
            EXPECT_TRUE(form.typeInto(form.cost, QStringLiteral("100")));
        }
        form.ok();
    });
    EXPECT_TRUE(enter(TrxType::Pawn, GoodsInKind::NewPawn));
    EXPECT_EQ(rows("TRX"), 1u);
    EXPECT_EQ(lastTrx(), "000000");
    EXPECT_EQ(trimmed("PARAMS", 1, "LAST_ITEM"), "0000100");
    EXPECT_TRUE(fileExists(photos + "/I0000100.JPG"));
    EXPECT_FALSE(fileExists(programFolder() + "/temp1.JPG"));
    EXPECT_EQ(hotKeyDepth(), depth);

    EXPECT_TRUE(enter(TrxType::Pawn, GoodsInKind::NewPawn));
    ASSERT_EQ(rows("TRX"), 2u);
    EXPECT_EQ(bytes("TRX", 1, "ITEM_NO"), "0000100");
    EXPECT_EQ(number("TRX", 1, "QTY"), 2);
    EXPECT_EQ(at("TRX", 1, "AMOUNT").decimal(), money("50"));
    EXPECT_EQ(at("TRX", 1, "PRINCIPAL").decimal(), money("50"));
    EXPECT_EQ(number("TRX", 1, "VEND_NO"), kCustomerNo);
    EXPECT_EQ(number("TRX", 1, "USER_NO0"), 7);
    EXPECT_EQ(bytes("TRX", 2, "ITEM_NO"), "0000101");
    EXPECT_EQ(at("TRX", 2, "TRXVAL").decimal(), money("100"));
    EXPECT_NE(at("TRX", 2, "MEMO").bytes().find("Engr:X-1;"), std::string::npos);

    EXPECT_EQ(post(), PostingOutcome::Ended);
    EXPECT_EQ(lastTrx(), "000001");
    EXPECT_EQ(bills, 1);
    ASSERT_EQ(rows("PAWN"), 2u);
    EXPECT_EQ(bytes("PAWN", 1, "TRX_NO"), "000001");
    EXPECT_EQ(bytes("PAWN", 2, "TRX_NO"), "000001");
    EXPECT_EQ(bytes("PAWN", 1, "FEES_COND").size(), 10u);
    EXPECT_EQ(rows("HISTORY"), 2u);
    EXPECT_EQ(number("VENDORS", 1, "ACTIVE"), 1);
    ASSERT_EQ(firearm.logged.size(), 1u);
    EXPECT_EQ(firearm.logged[0].item, "0000101");
    dbf::Session bak({programFolder()});
    auto copy = bak.open("TrxBak");
    ASSERT_TRUE(copy.ok());
    ASSERT_EQ(*(*copy)->recordCount(), 2u);
    ASSERT_TRUE((*copy)->goTo(2).ok());
    EXPECT_EQ((*copy)->field("RECNO")->number(), 2);
    EXPECT_EQ(rs().trx.items, 0);
}

// A pawn of item 0000300 on ticket 000002 for 40.00, due 2027-01-20.
uint32_t addPawn(GoodsIn& t) {
    return t.add("PAWN", {{"ITEM_NO", text("0000300")},
                          {"TRX_NO", text("000002")},
                          {"CATEGORY", text(kTelevision)},
                          {"QTY", num(1)},
                          {"VEND_NO", num(kCustomerNo)},
                          {"COST", Value::fromDecimal(money("40"))},
                          {"PRINCIPAL", Value::fromDecimal(money("40"))},
                          {"A_DATE", day(2026, 11, 20)},
                          {"PREV_DATE", day(2026, 11, 20)},
                          {"DUEDATE", day(2027, 1, 20)}});
}

TEST_F(GoodsIn, PaymentAndRedeemWithoutTheFormServiceTheLoan) {
    const uint32_t pawn = addPawn(*this);
    add("HISTORY", {{"ITEM_NO", text("0000300")},
                    {"TRX_NO", text("000002")},
                    {"TRX_TYPE", text("Pawn  ")},
                    {"QTY", num(1)}});
    setParams({{"REDEEM_DET", Value::logical(false)}, {"LAST_TRX", text("000002")}});
    onRow("PAWN", pawn);
    EXPECT_TRUE(enter(TrxType::Paymt, GoodsInKind::Payment));  // no form is scripted
    ASSERT_EQ(rows("TRX"), 1u);
    EXPECT_EQ(at("TRX", 1, "AMOUNT").decimal(), money("0"));
    EXPECT_EQ(at("TRX", 1, "TRXVAL").decimal(), money("40"));
    EXPECT_EQ(number("TRX", 1, "RECNO"), pawn);
    EXPECT_EQ(at("TRX", 1, "PREV_DDATE"), day(2027, 1, 20));
    EXPECT_EQ(bytes("TRX", 1, "ITEM_NO"), "0000300");
    EXPECT_EQ(number("PAWN", pawn, "TRXSTN"), 1);
    EXPECT_EQ(trimmed("LOCAL", 1, "LASTTRX"), "000002");
    EXPECT_EQ(post(), PostingOutcome::Ended);
    EXPECT_EQ(number("PAWN", pawn, "TRXSTN"), 0);

    onRow("PAWN", pawn);
    EXPECT_TRUE(enter(TrxType::Redeem, GoodsInKind::Redeem));
    ASSERT_EQ(rows("TRX"), 1u);
    EXPECT_EQ(number("TRX", 1, "CUST_NO"), kCustomerNo);
    EXPECT_EQ(at("TRX", 1, "TRXVAL").decimal(), money("40"));
    EXPECT_EQ(post(), PostingOutcome::Ended);
    EXPECT_TRUE(deletedAt("PAWN", pawn));
    EXPECT_EQ(number("PAWN", pawn, "TRXSTN"), 0);
}

TEST_F(GoodsIn, ARePawnKeepsTheItemAndCannotRaiseItsQuantity) {
    add("PAWN",
        {{"ITEM_NO", text("0000300")},
         {"CATEGORY", text(kTelevision)},
         {"VEND_NO", num(kCustomerNo)},
         {"COST", Value::fromDecimal(money("40"))},
         {"LOCATION", text("SHELF 4")},
         {"QTY", num(1)}},
        true);
    const uint32_t redeemed = add("HISTORY", {{"ITEM_NO", text("0000300")},
                                              {"TRX_NO", text("000002")},
                                              {"TRX_TYPE", text("Redeem")},
                                              {"CATEGORY", text(kTelevision)},
                                              {"VEND_NO", num(kCustomerNo)},
                                              {"CUST_NO", num(kCustomerNo)},
                                              {"QTY", num(1)},
                                              {"COST", Value::fromDecimal(money("40"))}});
    onRow("HISTORY", redeemed);
    playForm([&](InvgetForm& form) {
        EXPECT_EQ(core::GetVal(rs(), QStringLiteral("QTY0")).number(), 1);
        EXPECT_FALSE(form.getButton->isVisibleTo(&form));
        EXPECT_FALSE(form.customerNo->isEnabled());
        EXPECT_FALSE(form.typeInto(form.quantity, QStringLiteral("2")));
        EXPECT_EQ(form.quantity->text().toStdString(), "1");
        EXPECT_EQ(form.focusTarget(), form.quantity);
        form.ok();
    });
    EXPECT_TRUE(enter(TrxType::Pawn, GoodsInKind::RePawn));
    ASSERT_EQ(rows("TRX"), 1u);
    EXPECT_EQ(bytes("TRX", 1, "ITEM_NO"), "0000300");
    EXPECT_EQ(trimmed("TRX", 1, "LOCATION"), "SHELF 4");
    EXPECT_EQ(number("TRX", 1, "CUST_NO"), 0);
    EXPECT_EQ(number("TRX", 1, "VEND_NO"), kCustomerNo);
    EXPECT_EQ(at("TRX", 1, "PRINCIPAL").decimal(), money("40"));
    EXPECT_EQ(trimmed("PARAMS", 1, "LAST_ITEM"), "0000099");  // no number drawn
    EXPECT_EQ(number("HISTORY", redeemed, "TRXSTN"), 1);
}

TEST_F(GoodsIn, ARePawnJoinsTheTicketOfANewPawn) {
    add("PAWN",
        {{"ITEM_NO", text("0000300")},
         {"CATEGORY", text(kTelevision)},
         {"VEND_NO", num(kCustomerNo)},
         {"COST", Value::fromDecimal(money("40"))},
         {"QTY", num(1)}},
        true);
    const uint32_t redeemed = add("HISTORY", {{"ITEM_NO", text("0000300")},
                                              {"TRX_NO", text("000002")},
                                              {"TRX_TYPE", text("Redeem")},
                                              {"CATEGORY", text(kTelevision)},
                                              {"VEND_NO", num(kCustomerNo)},
                                              {"QTY", num(1)}});
    chosen = {kTelevision};
    playForm([&](InvgetForm& form) {
        if (form.customerNo->isEnabled()) {
            EXPECT_TRUE(form.typeInto(form.customerNo, QString::number(kCustomerNo)));
        }
        if (dec("cost").isZero()) {
            EXPECT_TRUE(form.typeInto(form.cost, QStringLiteral("20")));
        }
        form.ok();
    });
    EXPECT_TRUE(enter(TrxType::Pawn, GoodsInKind::NewPawn));
    onRow("HISTORY", redeemed);
    EXPECT_TRUE(enter(TrxType::Pawn, GoodsInKind::RePawn));
    ASSERT_EQ(rows("TRX"), 2u);
    EXPECT_EQ(bytes("TRX", 2, "ITEM_NO"), "0000300");
    EXPECT_EQ(number("TRX", 2, "RECNO"), redeemed);
    EXPECT_EQ(post(), PostingOutcome::Ended);
    EXPECT_EQ(number("HISTORY", redeemed, "TRXSTN"), 0);
    uint32_t onTicket = 0;
    for (uint32_t r = 1; r <= rows("PAWN"); ++r)
        if (bytes("PAWN", r, "TRX_NO") == "000001" && !deletedAt("PAWN", r)) ++onTicket;
    EXPECT_EQ(onTicket, 2u);
}

// A photo that cannot be stored is said, the item's old photo stays and the photo taken stays in
// the program folder; the entry itself goes on.
TEST_F(GoodsIn, APhotoThatCannotBeStoredIsSaidAndTheOldOneStays) {
    chosen = {kTelevision};
    const std::string old = photos + "/I0000100.JPG";
    writeFile(old, "old photo");
    playForm([&](InvgetForm& form) {
        if (form.customerNo->isEnabled()) {
            EXPECT_TRUE(form.typeInto(form.customerNo, QString::number(kCustomerNo)));
        }
        if (dec("cost").isZero()) {
            EXPECT_TRUE(form.typeInto(form.cost, QStringLiteral("20")));
        }
        tempPhoto(1);
        form.ok();
    });
    // Tables opened meanwhile keep the Env until the fixture closes them.
    static kelvora::testing::FaultEnv faults;
    faults.watch("/photos/I0000100.JPG");
    faults.failAt(1, true);
    st->ui.expectBoxTitled(QString::fromStdString(rs().mtitle));
    {
        const dbf::ScopedEnv installed(faults);
        EXPECT_TRUE(enter(TrxType::Pawn, GoodsInKind::NewPawn));
    }
    EXPECT_TRUE(faults.failed());
    EXPECT_TRUE(st->ui.verifyDone());
    EXPECT_TRUE(
        st->ui.transcript().join(u'\n').contains(QStringLiteral("The photo was not changed")));
    EXPECT_EQ(rows("TRX"), 1u);
    QFile kept(QString::fromStdString(old));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old photo"));
    EXPECT_TRUE(fileExists(programFolder() + "/temp1.JPG"));
}

// "Take" puts the camera's picture in place of the line's photo only once it is whole: a failed
// copy is said and the photo before stays.
TEST_F(GoodsIn, ATakenPhotoThatCannotBeStoredIsSaidAndTheOneBeforeStays) {
    chosen = {kTelevision};
    const QString line = QString::fromStdString(programFolder() + "/temp1.JPG");
    const std::string camera = programFolder() + "/camera.jpg";
    writeFile(camera, "camera");
    static kelvora::testing::FaultEnv faults;  // outlives the tables opened meanwhile
    playForm([&](InvgetForm& form) {
        writeFile(line.toStdString(), "before");
        faults.watch("/temp1.JPG");
        faults.failAt(1, true);
        st->ui.expectBoxTitled(QString::fromStdString(rs().mtitle));
        {
            const dbf::ScopedEnv installed(faults);
            form.takePhoto(QString::fromStdString(camera));
        }
        EXPECT_TRUE(faults.failed());
        EXPECT_TRUE(st->ui.verifyDone());
        QFile kept(line);
        EXPECT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("before"));
        kept.close();
        form.takePhoto(QString::fromStdString(camera));
        QFile taken(line);
        EXPECT_TRUE(taken.open(QIODevice::ReadOnly));
        EXPECT_EQ(taken.readAll(), QByteArray("camera"));
        EXPECT_TRUE(form.eraseButton->isVisibleTo(&form));
        form.cancel();
    });
    EXPECT_FALSE(enter(TrxType::Pawn, GoodsInKind::NewPawn));
    EXPECT_FALSE(fileExists(line.toStdString()));
}

// The cancel of a first line, per kind: the row given back, no number, the photo gone, the
// transaction ended, the bindings as before.
TEST_F(GoodsIn, CancelOfAFirstLinePerKind) {
    setParams({{"REDEEM_DET", Value::logical(true)}});
    const uint32_t pawn = addPawn(*this);
    const uint32_t redeemed = add("HISTORY", {{"ITEM_NO", text("0000300")},
                                              {"TRX_TYPE", text("Redeem")},
                                              {"VEND_NO", num(kCustomerNo)},
                                              {"QTY", num(1)}});
    const uint32_t sale = add("HISTORY", {{"ITEM_NO", text("0000301")},
                                          {"TRX_TYPE", text("Sale  ")},
                                          {"CUST_NO", num(kCustomerNo)},
                                          {"QTY", num(2)}});
    struct Case {
        const char* name;
        TrxType type;
        GoodsInKind kind;
        const char* table;
        uint32_t recno;
    };
    const std::vector<Case> cases = {
        {"buy", TrxType::Buy, GoodsInKind::Buy, "MERCH", 0},
        {"new pawn", TrxType::Pawn, GoodsInKind::NewPawn, "PAWN", 0},
        {"re-pawn", TrxType::Pawn, GoodsInKind::RePawn, "HISTORY", redeemed},
        {"refund of a sale", TrxType::Refund, GoodsInKind::Refund, "HISTORY", sale},
        {"special refund", TrxType::Refund, GoodsInKind::Refund, "HISTORY", 0},
        {"payment", TrxType::Paymt, GoodsInKind::Payment, "PAWN", pawn},
        {"redeem", TrxType::Redeem, GoodsInKind::Redeem, "PAWN", pawn},
    };
    playForm([&](InvgetForm& form) {
        tempPhoto(1);
        form.cancel();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chosen = {kTelevision};
        ended = 0;
        const int depth = hotKeyDepth();
        if (c.recno != 0) {
            onRow(c.table, c.recno);
        } else {
            ASSERT_TRUE(area(c.table).goBottom().ok());
            ASSERT_TRUE(rs().db().select(c.table).ok());
            ASSERT_TRUE(area(c.table).skip(1).ok());  // an empty page: no row
        }
        EXPECT_FALSE(enter(c.type, c.kind));
        EXPECT_EQ(rs().trx.items, 0);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(rows("TRX"), 0u);
        EXPECT_EQ(hotKeyDepth(), depth);
        EXPECT_FALSE(fileExists(programFolder() + "/temp1.JPG"));
        EXPECT_EQ(trimmed("PARAMS", 1, "LAST_ITEM"), "0000099");
        if (c.recno != 0) {
            EXPECT_EQ(number(c.table, c.recno, "TRXSTN"), 0);
        }
    }
}

TEST_F(GoodsIn, OkChecksInTheirOrder) {
    chosen = {"", kTelevision};
    std::vector<OkRefusal> seen;
    playForm([&](InvgetForm& form) {
        EXPECT_EQ(chooserRuns, 1);  // nothing chosen at opening
        st->ui.expectBox(QStringLiteral("Select Category"), QStringLiteral("Kelvora"));
        form.ok();
        EXPECT_EQ(chooserRuns, 2);
        EXPECT_FALSE(form.isClosed());

        rs().vars.set("qty", num(0));
        form.ok();
        EXPECT_EQ(form.focusTarget(), form.quantity);
        rs().vars.set("qty", num(1));

        st->ui.expectBox(QStringLiteral("Customer/Vendor needs to be selected"),
                         QStringLiteral("Kelvora"));
        form.ok();
        EXPECT_EQ(form.focusTarget(), form.customerNo);
        EXPECT_FALSE(form.typeInto(form.customerNo, QStringLiteral("999")));  // not found
        EXPECT_TRUE(form.typeInto(form.customerNo, QString::number(kCustomerNo)));

        form.ok();
        EXPECT_EQ(form.focusTarget(), form.cost);
        EXPECT_TRUE(form.typeInto(form.serial, QStringLiteral("123")));
        EXPECT_TRUE(form.typeInto(form.quantity, QStringLiteral("2")));
        EXPECT_FALSE(form.serial->isEnabled());
        EXPECT_TRUE(form.typeInto(form.cost, QStringLiteral("30")));
        st->ui.expectBox(QStringLiteral("Cannot have same serial No. for quantity more than one!"),
                         QStringLiteral("Kelvora"));
        form.ok();
        EXPECT_EQ(form.focusTarget(), form.quantity);
        EXPECT_FALSE(form.isClosed());
        EXPECT_TRUE(form.typeInto(form.quantity, QStringLiteral("1")));
        form.ok();
        EXPECT_TRUE(form.isClosed());
    });
    EXPECT_TRUE(enter(TrxType::Buy, GoodsInKind::Buy));
    ASSERT_EQ(rows("TRX"), 1u);
    EXPECT_EQ(trimmed("TRX", 1, "MEMO"), "Ser#123;");
    // Cost each 15.00 stays when the quantity goes back to 1: the total follows it.
    EXPECT_EQ(at("TRX", 1, "COST").decimal(), money("15"));
    EXPECT_TRUE(st->ui.transcript()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Customer or Vendor not found in database")));
}

TEST_F(GoodsIn, TheSectionBoxesWriteTheMemoOnlyWhenTypedInto) {
    chosen = {kTelevision};
    playForm([&](InvgetForm& form) {
        form.typeMemo(QStringLiteral("Mfg:ACME;"));
        emit form.manufacturer->editingFinished();  // passed through without typing
        EXPECT_EQ(var("memo"), "Mfg:ACME;");
        EXPECT_TRUE(form.typeInto(form.manufacturer, QStringLiteral("bosch")));
        EXPECT_TRUE(form.typeInto(form.model, QStringLiteral("X1")));
        EXPECT_EQ(var("memo"), "Mfg:bosch; Model:X1;");
        EXPECT_TRUE(form.typeInto(form.model, QString()));
        EXPECT_EQ(var("memo"), "Mfg:bosch;");
        EXPECT_EQ(form.memo->toPlainText().toStdString(), "Mfg:bosch;");
        form.cancel();
    });
    EXPECT_FALSE(enter(TrxType::Buy, GoodsInKind::Buy));
}

TEST_F(GoodsIn, ARefundOfASaleKeepsTheItemsVendorAndCapsItsQuantity) {
    add("MERCH", {{"ITEM_NO", text("0000301")},
                  {"CATEGORY", text(kTelevision)},
                  {"VEND_NO", num(42)},
                  {"LOCATION", text("BACK")},
                  {"QTY", num(0)}});
    const uint32_t sale = add("HISTORY", {{"ITEM_NO", text("0000301")},
                                          {"TRX_NO", text("000005")},
                                          {"TRX_TYPE", text("Sale  ")},
                                          {"CATEGORY", text(kTelevision)},
                                          {"CUST_NO", num(kCustomerNo)},
                                          {"VEND_NO", num(42)},
                                          {"QTY", num(2)}});
    playForm([&](InvgetForm& form) {
        EXPECT_EQ(chooserRuns, 0);  // not opened at once for a sale's refund
        EXPECT_EQ(form.customerText->text().toStdString(), "SMITH, ANN");
        EXPECT_FALSE(form.customerNo->isEnabled());
        EXPECT_FALSE(form.typeInto(form.quantity, QStringLiteral("3")));
        EXPECT_EQ(form.quantity->text().toStdString(), "2");
        EXPECT_TRUE(form.typeInto(form.quantity, QStringLiteral("1")));
        EXPECT_TRUE(form.typeInto(form.price, QStringLiteral("10")));
        form.ok();
    });
    onRow("HISTORY", sale);
    EXPECT_TRUE(enter(TrxType::Refund, GoodsInKind::Refund));
    ASSERT_EQ(rows("TRX"), 1u);
    EXPECT_EQ(bytes("TRX", 1, "ITEM_NO"), "0000301");
    EXPECT_EQ(number("TRX", 1, "QTY"), 1);
    EXPECT_EQ(number("TRX", 1, "CUST_NO"), kCustomerNo);
    EXPECT_EQ(number("TRX", 1, "VEND_NO"), 42);
    EXPECT_EQ(trimmed("TRX", 1, "LOCATION"), "BACK");
    EXPECT_EQ(at("TRX", 1, "TRXVAL").decimal(), money("10"));
    EXPECT_EQ(number("HISTORY", sale, "TRXSTN"), 1);
}

// The item row keeps per-unit prices only; with no markup to derive from, the totals are still
// each x qty.
TEST_F(GoodsIn, ARefundShowsTheTotalsOfTheItemsEachPrices) {
    setParams({{"RETAIL_PC", num(0)}, {"MIN_PC", num(0)}});
    add("MERCH", {{"ITEM_NO", text("0000301")},
                  {"CATEGORY", text(kTelevision)},
                  {"QTY", num(0)},
                  {"COST_EA", num(80)},
                  {"RETAIL_EA", num(199)},
                  {"MINIMUM_EA", num(80)}});
    const uint32_t sale = add("HISTORY", {{"ITEM_NO", text("0000301")},
                                          {"TRX_TYPE", text("Sale  ")},
                                          {"CATEGORY", text(kTelevision)},
                                          {"CUST_NO", num(kCustomerNo)},
                                          {"QTY", num(2)},
                                          {"COST", num(160)}});
    QStringList shown;
    playForm([&](InvgetForm& form) {
        for (QLineEdit* box : {form.retailEach, form.retail, form.minimumEach, form.minimum})
            shown << box->text();
        form.cancel();
    });
    onRow("HISTORY", sale);
    EXPECT_FALSE(enter(TrxType::Refund, GoodsInKind::Refund));
    EXPECT_EQ(shown.join(QLatin1Char(' ')), QStringLiteral("199.00 398.00 80.00 160.00"));
}

TEST_F(GoodsIn, ASpecialRefundNeedsItsPriceAndKeepsVendorZero) {
    chosen = {kTelevision};
    playForm([&](InvgetForm& form) {
        EXPECT_TRUE(form.price->isVisibleTo(&form));
        EXPECT_TRUE(form.taxable->isVisibleTo(&form));
        EXPECT_TRUE(form.typeInto(form.customerNo, QString::number(kCustomerNo)));
        form.ok();
        EXPECT_EQ(form.focusTarget(), form.price);
        EXPECT_FALSE(form.typeInto(form.price, QStringLiteral("-1")));
        EXPECT_TRUE(form.typeInto(form.price, QStringLiteral("12.50")));
        form.ok();
    });
    ASSERT_TRUE(area("HISTORY").goTop().ok());
    ASSERT_TRUE(rs().db().select("HISTORY").ok());
    EXPECT_TRUE(enter(TrxType::Refund, GoodsInKind::Refund));
    ASSERT_EQ(rows("TRX"), 1u);
    EXPECT_EQ(number("TRX", 1, "CUST_NO"), kCustomerNo);
    EXPECT_EQ(number("TRX", 1, "VEND_NO"), 0);
    EXPECT_EQ(at("TRX", 1, "AMOUNT").decimal(), money("12.50"));
    EXPECT_EQ(bytes("TRX", 1, "ITEM_NO"), "0000100");  // a new item
}

TEST_F(GoodsIn, TheMemoHookAnswersFailsOrIsAbsent) {
    struct Case {
        const char* name;
        const char* script;  // nullptr: no hook
        std::string memo;
    };
    const std::vector<Case> cases = {
        {"answering", "cat >/dev/null; echo '{\"memo\": \"14K GOLD 3.1g\"}'", "14K GOLD 3.1g"},
        {"failing", "exit 3", "old"},
        {"absent", nullptr, "old"},
    };
    std::string seen;
    playForm([&](InvgetForm& form) {
        seen = var("memo");
        form.cancel();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(QString::fromStdString(programFolder() + "/mmod"));
        if (c.script != nullptr) writeHook("mmod", c.script);
        entry.chooseCategory = [](core::RunState& r) {
            r.vars.set("memo", text("old"));
            return kRing;
        };
        EXPECT_FALSE(enter(TrxType::Buy, GoodsInKind::Buy));
        EXPECT_EQ(seen, c.memo);
    }
}

TEST_F(GoodsIn, FromScrapMakesAMerchRowOrRefusesARowHeldElsewhere) {
    const uint32_t scrap = add("HISTORY", {{"ITEM_NO", text("0000300")},
                                           {"TRX_TYPE", text("Scrap ")},
                                           {"CATEGORY", text(kTelevision)},
                                           {"VEND_NO", num(kCustomerNo)},
                                           {"QTY", num(2)}});
    playForm([&](InvgetForm& form) {
        EXPECT_EQ(form.windowTitle().toStdString(), "Inventory From Scrap - Item 0");
        form.ok();
    });
    onRow("HISTORY", scrap);
    EXPECT_TRUE(invget(rs(), 5, entry));
    EXPECT_EQ(rows("TRX"), 0u);
    ASSERT_EQ(rows("MERCH"), 1u);
    EXPECT_EQ(bytes("MERCH", 1, "ITEM_NO"), "0000300");
    EXPECT_EQ(number("MERCH", 1, "QTY"), 2);
    EXPECT_EQ(bytes("MERCH", 1, "TRX_NO"), "000001");
    EXPECT_EQ(number("MERCH", 1, "VEND_NO"), kCustomerNo);
    EXPECT_EQ(number("HISTORY", scrap, "TRXSTN"), 0);
    EXPECT_EQ(ended, 0);

    ASSERT_TRUE(area("HISTORY").goTo(scrap).ok());
    ASSERT_TRUE(area("HISTORY").replace("TRXSTN", num(2)).ok());
    ASSERT_TRUE(area("HISTORY").commit().ok());
    st->ui.expectBox(QStringLiteral("Item is already being processed."), QStringLiteral("Notice:"));
    onRow("HISTORY", scrap);
    EXPECT_FALSE(invget(rs(), 5, entry));
    EXPECT_EQ(rows("MERCH"), 1u);
    EXPECT_EQ(ended, 0);
}

TEST_F(GoodsIn, SelectNewAndDetailsThroughTheRegister) {
    chosen = {kRing};
    std::vector<std::string> calls;
    // Each window may leave other record variables behind (the entry form loads a whole VENDORS
    // row): the line's vend_no must come back before the chosen customer is taken.
    entry.selectCustomer = [&](core::RunState& state) {
        calls.push_back("select");
        state.vars.set("vend_no", num(4242));
        return kCustomerNo;
    };
    entry.newCustomer = [&](core::RunState& state) {
        calls.push_back("new");
        state.vars.set("vend_no", num(4242));
        return 0;  // left without saving: the customer chosen before stays
    };
    entry.editCustomer = [&](core::RunState& state) {
        calls.push_back(
            "edit " + state.db().selected()->alias() + " " +
            std::to_string(static_cast<int>(core::numberOf(*state.db().selected(), "VEND_NO"))));
    };
    playForm([&](InvgetForm& form) {
        EXPECT_TRUE(form.selectButton->isVisibleTo(&form));
        EXPECT_TRUE(form.newButton->isVisibleTo(&form));
        EXPECT_FALSE(form.detailsButton->isVisibleTo(&form));  // no customer yet
        form.selectCustomer();
        EXPECT_EQ(dec("cusven_no"), dbf::Decimal(kCustomerNo));
        EXPECT_EQ(dec("vend_no"), dbf::Decimal(kCustomerNo));
        EXPECT_EQ(form.focusTarget(), form.okButton);
        EXPECT_TRUE(form.detailsButton->isVisibleTo(&form));
        form.customerDetails();
        form.newCustomer();
        EXPECT_EQ(dec("cusven_no"), dbf::Decimal(kCustomerNo));
        EXPECT_EQ(dec("vend_no"), dbf::Decimal(kCustomerNo));
        form.cancel();
    });
    EXPECT_FALSE(enter(TrxType::Pawn, GoodsInKind::NewPawn));
    EXPECT_EQ(calls, (std::vector<std::string>{"select", "edit VENDORS 500", "new"}));
}

}  // namespace
}  // namespace kelvora::transactions::test
