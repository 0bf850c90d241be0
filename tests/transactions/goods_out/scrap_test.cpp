// Scrap from the Merch page through the dispatcher: the "Scrap" history row, the stock lowered, a
// firearm's log row closed, and the refusals when another station holds or changes the row (real
// processes over the same files).

#include "transactions/goods_out/scrap.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include "dispatch_fixture.h"
#include "other_station.h"

namespace kelvora::transactions::testing {
namespace {

const std::string kFirearmCode =
    std::string(1, '\x21') + std::string("\x01\x01", 2) + std::string(5, '\0');

class ScrapTest : public DispatchFixture {
  protected:
    uint32_t addItem(const char* item, double qty, const std::string& category = "\x01") {
        return addRow("MERCH", {{"ITEM_NO", text(item)},
                                {"CATEGORY", text(category)},
                                {"DESC0", text("RING 14K   ")},
                                {"MEMO", text("size 7")},
                                {"QTY", num(qty)},
                                {"UNIT", text("ea")},
                                {"A_DATE", dbf::Value::date(daysAgo(clock, 40))},
                                {"VEND_NO", num(150)},
                                {"USER_NO0", num(3)},
                                {"COST_EA", num(10)},
                                {"RETAIL_EA", num(25)}});
    }
    // The prompt answered with `quantity` (0: Cancel); what it showed is kept.
    void answer(int quantity, std::function<void()> whileOpen = {}) {
        ui.onForm(QStringLiteral("qcheck"), [this, quantity, whileOpen](ui::Form& form) {
            auto& q = dynamic_cast<QcheckForm&>(form);
            ++prompts;
            shownQuantity = q.quantityBox()->text();
            readOnly = !q.quantityBox()->isEnabled();
            message = q.messageLabel()->text();
            if (whileOpen) whileOpen();
            if (quantity == 0) {
                q.cancelButton()->click();
                return;
            }
            q.quantityBox()->setText(QString::number(quantity));
            q.okButton()->click();
        });
    }
    void scrapRow(uint32_t recno) {
        onRow("MERCH", recno);
        dispatcher->transx(4);
    }
    double merchQty(uint32_t recno) { return field("MERCH", recno, "QTY").number(); }

    int prompts = 0;
    QString shownQuantity;
    QString message;
    bool readOnly = false;
};

TEST_F(ScrapTest, TwoOfFiveUnitsBecomeOneScrapRow) {
    const uint32_t ring = addItem("0000101", 5);
    const uint32_t historyBefore = count("HISTORY");
    openDispatcher(2);
    answer(2);
    scrapRow(ring);
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(message, QStringLiteral("Scrapping RING 14K, item# 0000101"));
    EXPECT_EQ(shownQuantity, QStringLiteral("5"));
    EXPECT_FALSE(readOnly);
    ASSERT_EQ(count("HISTORY"), historyBefore + 1);
    const uint32_t row = count("HISTORY");
    auto h = [&](const char* name) { return field("HISTORY", row, name); };
    EXPECT_EQ(h("TRX_NO").bytes(), "      ");
    EXPECT_EQ(h("TRX_TYPE").bytes(), "Scrap ");
    EXPECT_EQ(h("ITEM_NO").bytes(), "0000101");
    EXPECT_EQ(h("CATEGORY").bytes().substr(0, 1), "\x01");
    EXPECT_EQ(h("MEMO").bytes(), "size 7");
    EXPECT_EQ(h("UNIT").bytes().substr(0, 2), "ea");
    EXPECT_EQ(h("A_DATE").date(), daysAgo(clock, 40));
    EXPECT_EQ(h("DATE").date(), daysAgo(clock, 0));
    EXPECT_EQ(h("CUST_NO").number(), 0);
    EXPECT_EQ(h("VEND_NO").number(), 150);
    EXPECT_EQ(h("USER_NO").number(), kUser);
    EXPECT_EQ(h("USER_NO0").number(), 3);
    EXPECT_EQ(h("QTY").number(), 2);
    EXPECT_EQ(h("COST").decimal(), dbf::Decimal(20));
    for (const char* zero : {"PRICE", "AMOUNT", "TAX"})
        EXPECT_TRUE(h(zero).decimal().isZero()) << zero;
    EXPECT_EQ(h("WRKSTN").number(), kStation);
    EXPECT_EQ(h("TIME").bytes(), "10:15:30");
    EXPECT_EQ(h("TRXSTN").number(), 0);
    EXPECT_FALSE(h("PBVOID").logical());
    EXPECT_EQ(merchQty(ring), 3);
    EXPECT_EQ(rs->brrec[1], row);  // the History page opens on the new row
    EXPECT_EQ(rs->trx.items, 0);
    EXPECT_EQ(count("TRX"), 0u);
    EXPECT_EQ(rs->trx.trxtypeno, 0);
    EXPECT_EQ(endTrxCalls, 0);  // no transaction was opened
    EXPECT_EQ(shownButtons(), "1 2 3 4");
    // Kept as it is: the store-transfer box stays disabled until the next transaction ends.
    EXPECT_FALSE(child<QCheckBox>("Transfer")->isEnabled());
}

TEST_F(ScrapTest, OneUnitIsOfferedReadOnly) {
    const uint32_t ring = addItem("0000101", 1);
    openDispatcher(2);
    answer(1);
    scrapRow(ring);
    EXPECT_EQ(shownQuantity, QStringLiteral("1"));
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(merchQty(ring), 0);
    EXPECT_EQ(field("HISTORY", count("HISTORY"), "QTY").number(), 1);
}

TEST_F(ScrapTest, HouseItemsAndCancelDoNothing) {
    const uint32_t house = addItem("0000050", 4);
    const uint32_t ring = addItem("0000101", 4);
    openDispatcher(2);
    const uint32_t before = count("HISTORY");
    scrapRow(house);  // no prompt, no message
    EXPECT_EQ(prompts, 0);
    answer(0);
    scrapRow(ring);
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_EQ(count("HISTORY"), before);
    EXPECT_EQ(merchQty(house), 4);
    EXPECT_EQ(merchQty(ring), 4);
    EXPECT_EQ(rs->trx.items, 0);
    EXPECT_TRUE(boxesAndBeeps().empty());
}

TEST_F(ScrapTest, AFirearmsOpenLogRowIsClosedAsScrapped) {
    const uint32_t gun = addItem("0000103", 1, kFirearmCode);
    const dbf::Value acquired = dbf::Value::date(daysAgo(clock, 60));
    // A disposed row, a deleted open row, then the open row the rules complete.
    const uint32_t sold = addRow("FALOG", {{"ITEM_NO", text("0000103")},
                                           {"DATE_A", acquired},
                                           {"DATE_D", acquired},
                                           {"TRXNO_D", text("000004")},
                                           {"NAME_D", text("SMITH, JO")}});
    const uint32_t gone = addRow("FALOG", {{"ITEM_NO", text("0000103")}}, true);
    const uint32_t open = addRow("FALOG", {{"ITEM_NO", text("0000103")},
                                           {"DATE_A", acquired},
                                           {"TRXNO_A", text("000005")},
                                           {"NAME_A", text("DOE, JAN")}});
    openDispatcher(2);
    answer(1);
    scrapRow(gun);
    EXPECT_EQ(field("FALOG", open, "DATE_D").date(), daysAgo(clock, 0));
    EXPECT_EQ(field("FALOG", open, "NAME_D").bytes().substr(0, 8), "Scrapped");
    EXPECT_EQ(field("FALOG", open, "TRXNO_D").bytes(), std::string(6, ' '));
    EXPECT_EQ(field("FALOG", open, "NAME_A").bytes().substr(0, 8), "DOE, JAN");
    EXPECT_EQ(field("FALOG", sold, "NAME_D").bytes().substr(0, 9), "SMITH, JO");
    EXPECT_TRUE(field("FALOG", gone, "DATE_D").date().empty());
    EXPECT_EQ(count("FALOG"), 3u);  // scrap never adds a log row
}

TEST_F(ScrapTest, TheFirearmCategoryIsTheFirstFirearmRowByDescriptionDeletedRowsIncluded) {
    // The sample tree: "FIREARMS" with byte 33.
    EXPECT_TRUE(isFirearmCategory(*rs, kFirearmCode));
    EXPECT_FALSE(isFirearmCategory(*rs, std::string(1, '\x01')));
    EXPECT_FALSE(isFirearmCategory(*rs, ""));
    // A deleted "FIREARM..." row that sorts first decides.
    addRow("CATEGORY", {{"CATEGORY", text(std::string(1, '\x30'))}, {"DESCR", text("FIREARM OLD")}},
           true);
    EXPECT_TRUE(isFirearmCategory(*rs, std::string(1, '\x30')));
    EXPECT_FALSE(isFirearmCategory(*rs, kFirearmCode));
}

TEST_F(ScrapTest, AnItemOfANonFirearmCategoryLeavesTheLogAlone) {
    const uint32_t ring = addItem("0000101", 1);
    const uint32_t row = addRow("FALOG", {{"ITEM_NO", text("0000101")}});
    openDispatcher(2);
    answer(1);
    scrapRow(ring);
    EXPECT_TRUE(field("FALOG", row, "DATE_D").date().empty());
}

// ---- another station ----

TEST_F(ScrapTest, ARowLockedElsewhereIsRefusedAtOnceAndNothingIsWritten) {
    const uint32_t ring = addItem("0000101", 5);
    openDispatcher(2);
    const uint32_t before = count("HISTORY");
    ASSERT_TRUE(area("MERCH").flush().ok());
    QProcess other;
    ASSERT_TRUE(
        startRowHolder(other, QString::fromStdString(folder()), QStringLiteral("MERCH"), ring, 5));
    answer(2);
    ui.expectBox(QStringLiteral("Item in use by someone else."), QStringLiteral("Notice!"));
    QElapsedTimer timer;
    timer.start();
    scrapRow(ring);
    EXPECT_LT(timer.elapsed(), 500);  // one try: the holder keeps its lock for 600 ms
    EXPECT_TRUE(ui.verifyDone());
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(other.exitCode(), 0);
    EXPECT_EQ(count("HISTORY"), before);
    EXPECT_EQ(merchQty(ring), 5);
    EXPECT_EQ(rs->trx.items, 0);
}

TEST_F(ScrapTest, StockLoweredElsewhereWhileThePromptIsOpenIsRefused) {
    const uint32_t ring = addItem("0000101", 5);
    openDispatcher(2);
    const uint32_t before = count("HISTORY");
    ASSERT_TRUE(area("MERCH").flush().ok());
    // While the clerk chooses 3, the other station sells down to 2.
    answer(3, [&] {
        QProcess other;
        ASSERT_TRUE(startRowHolder(other, QString::fromStdString(folder()), QStringLiteral("MERCH"),
                                   ring, 2));
        ASSERT_TRUE(other.waitForFinished(10000));
        EXPECT_EQ(other.exitCode(), 0);
    });
    ui.expectBox(QStringLiteral("Item in use by someone else."), QStringLiteral("Notice!"));
    scrapRow(ring);
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_EQ(count("HISTORY"), before);
    EXPECT_EQ(merchQty(ring), 2);  // the other station's write stands
    EXPECT_EQ(rs->trx.items, 0);
}

}  // namespace
}  // namespace kelvora::transactions::testing

namespace kelvora::transactions::testing {
namespace {

// A history that cannot be written: the failure is raised, nothing is scrapped, the row's lock is
// let go and no transaction is left counted.
TEST_F(ScrapTest, AFailedHistoryWriteLeavesTheStockAndTheLock) {
    const uint32_t ring = addItem("0000101", 5);
    openDispatcher(2);
    ASSERT_TRUE(db.close("HISTORY").ok());
    const std::string table = folder() + "/HISTORY.DBF";
    ASSERT_EQ(std::rename(table.c_str(), (table + ".away").c_str()), 0);
    core::savedb(*rs);  // the stack made, with its blank bottom entry
    core::restoredb(*rs);
    const size_t depth = core::stackDepth(*rs);
    answer(2);
    onRow("MERCH", ring);
    EXPECT_ANY_THROW(dispatcher->transx(4));
    EXPECT_EQ(core::stackDepth(*rs), depth);  // the failed borrow's entry given back too
    EXPECT_EQ(rs->db().selected(), &area("MERCH"));
    EXPECT_EQ(rs->trx.items, 0);
    EXPECT_EQ(merchQty(ring), 5);
    dbf::Session other({folder()});
    auto merch = other.open("MERCH");
    ASSERT_TRUE(merch.ok());
    EXPECT_TRUE((*merch)->lockRecord(ring, dbf::LockWait::OneTry).ok());
}

}  // namespace
}  // namespace kelvora::transactions::testing
