// Opening a transaction and accepting its entries: the state StartTrx leaves, the panel each type
// asks for, and what SaveResetTrx appends and keeps for the next entry.

#include <gtest/gtest.h>

#include "core/named_values.h"
#include "transactions/lines/save_reset_trx.h"
#include "transactions/lines/trx_lines.h"
#include "trx_fixture.h"

namespace kelvora::transactions::testing {
namespace {

class StartTrxTest : public TrxFixture {};

TEST_F(StartTrxTest, BlanksTheEntryAndTheCustomerAndSetsTheType) {
    rs->vars.set("item_no", text("0000555"));
    rs->vars.set("qty", num(4));
    rs->vars.set("taxable", dbf::Value::logical(false));
    rs->vars.set("lname", text("Smith"));
    rs->vars.set("cusven_no", num(812));
    rs->vars.set("vend_notes", text("owes us"));
    rs->trx.trxarray = {"old line", "another"};
    RecordingWindow window;

    ASSERT_TRUE(StartTrx(*rs, TrxType::Sale, &window).ok());

    EXPECT_EQ(rs->vars.find("item_no")->bytes(), "       ");  // blank C(7)
    EXPECT_EQ(rs->vars.find("qty")->number(), 0);
    EXPECT_TRUE(rs->vars.find("taxable")->logical());
    EXPECT_EQ(rs->vars.find("trx_type")->bytes(), "Sale  ");
    EXPECT_EQ(rs->vars.find("lname")->bytes(), "");
    EXPECT_EQ(rs->vars.find("cusven_no")->number(), 0);
    EXPECT_EQ(rs->vars.find("vend_notes")->bytes(), "");
    EXPECT_EQ(rs->trx.trxtypeno, 1);
    EXPECT_EQ(rs->trx.trxarray, std::vector<std::string>{std::string()});
    const std::string header = "  ItemNo Qty Description        Price/Un     Price    Tax";
    EXPECT_EQ(rs->trx.trxheader, header);
    EXPECT_EQ(core::GetVal(*rs, QStringLiteral("TrxHeader")).bytes(), header.substr(0, 50));
    ASSERT_EQ(window.panels.size(), 1u);
    EXPECT_EQ(window.panels[0].title, "Sale List");
    EXPECT_EQ(window.totalsCleared, 1);
}

TEST_F(StartTrxTest, EachTypeAsksForItsPanel) {
    struct Case {
        TrxType type;
        int msetnomax;
        bool secondRow, fKeys, enlarge, charges, arrows;
    };
    const Case cases[] = {
        {TrxType::Sale, 3, true, true, true, false, false},
        {TrxType::LayAw, 3, true, true, true, false, false},
        {TrxType::PrPmt, 3, true, false, false, false, false},
        {TrxType::Buy, 3, false, false, true, false, false},
        {TrxType::Pawn, 3, false, false, true, true, true},
        {TrxType::Pawn, 1, false, false, true, true, false},
        {TrxType::Paymt, 3, false, false, true, true, false},
        {TrxType::Redeem, 3, false, false, true, true, false},
        {TrxType::Refund, 3, false, false, true, false, false},
    };
    for (const auto& c : cases) {
        const TrxPanel p = trxPanelFor(c.type, c.msetnomax);
        SCOPED_TRACE(p.title);
        EXPECT_EQ(p.title, std::string(trxTypeName(c.type)) + " List");
        EXPECT_EQ(p.secondButtonRow, c.secondRow);
        EXPECT_EQ(p.functionKeysF6toF9, c.fKeys);
        EXPECT_EQ(p.enlargeMain, c.enlarge);
        EXPECT_EQ(p.chargesFees, c.charges);
        EXPECT_EQ(p.feeSetArrows, c.arrows);
    }
}

TEST_F(StartTrxTest, FeeSetComesFromThePawnRowForPaymentsAndIsOneForANewPawn) {
    const uint32_t loan = addRow("PAWN", {{"SET_NO", num(3)}, {"TRX_NO", text("004711")}});
    ASSERT_TRUE(area("PAWN").goTo(loan).ok());
    rs->vars.set("duedate", date(2027, 1, 5));

    ASSERT_TRUE(StartTrx(*rs, TrxType::Paymt).ok());
    EXPECT_EQ(rs->trx.msetno, 3);
    EXPECT_TRUE(rs->vars.find("duedate")->date().empty());
    EXPECT_EQ(rs->trx.trxtypeno, 7);

    ASSERT_TRUE(StartTrx(*rs, TrxType::Pawn).ok());
    EXPECT_EQ(rs->trx.msetno, 1);

    rs->trx.msetno = 2;
    ASSERT_TRUE(StartTrx(*rs, TrxType::Buy).ok());
    EXPECT_EQ(rs->trx.msetno, 2);  // kept

    ASSERT_TRUE(StartTrx(*rs, TrxType::PrPmt).ok());
    EXPECT_EQ(rs->trx.trxtypeno, 0);
}

TEST_F(StartTrxTest, TheMainWindowsPageRecordIsRemembered) {
    for (int i = 0; i < 3; ++i)
        addRow("MERCH", {{"ITEM_NO", text("000020" + std::to_string(i))}});
    ASSERT_TRUE(area("MERCH").goTo(2).ok());
    rs->dbfname[2] = "MERCH";
    rs->brno = 2;
    ASSERT_TRUE(StartTrx(*rs, TrxType::Sale).ok());
    EXPECT_EQ(rs->brrec[2], 2u);
}

class SaveResetTrxTest : public TrxFixture {
  protected:
    // One accepted entry of the open transaction, the way the item entries make it.
    void acceptEntry(const std::string& itemNo, double qty, double price,
                     RecordingWindow* window = nullptr) {
        rs->trx.items += 1;
        rs->vars.set("item_no", text(itemNo));
        rs->vars.set("qty", num(qty));
        rs->vars.set("desc0", text("Item " + itemNo));
        rs->vars.set("price_ea", num(price));
        rs->vars.set("price", num(price * qty));
        rs->vars.set("trxval", num(price * qty));
        ASSERT_TRUE(SaveResetTrx(*rs, window).ok());
    }
};

TEST_F(SaveResetTrxTest, LinesAreCountedDatedAndUnnumbered) {
    RecordingWindow window;
    ASSERT_TRUE(StartTrx(*rs, TrxType::Sale, &window).ok());
    rs->vars.set("date", date(2020, 2, 2));  // the line is dated today all the same
    acceptEntry("0000300", 1, 10, &window);
    clock.advanceMs(65 * 1000);
    acceptEntry("0000301", 2, 5, &window);

    ASSERT_EQ(count("TRX"), 2u);
    EXPECT_EQ(field("TRX", 1, "TRX_COUNT").number(), 1);
    EXPECT_EQ(field("TRX", 2, "TRX_COUNT").number(), 2);
    EXPECT_EQ(field("TRX", 1, "DATE"), date(2026, 12, 21));
    EXPECT_EQ(field("TRX", 1, "TIME").bytes(), "10:15:30");
    EXPECT_EQ(field("TRX", 2, "TIME").bytes(), "10:16:35");
    EXPECT_EQ(field("TRX", 2, "TRX_NO").bytes(), "000000");
    EXPECT_EQ(field("TRX", 2, "TRX_TYPE").bytes(), "Sale  ");
    EXPECT_TRUE(field("TRX", 2, "TAXABLE").logical());
    EXPECT_EQ(rs->vars.find("date")->date(), dbf::Date{});  // blanked with the entry
    EXPECT_EQ(window.printAndCancelBound, 1);               // on the first line only
    ASSERT_EQ(rs->trx.trxarray.size(), 2u);
    EXPECT_EQ(rs->trx.trxarray[0], " 0000300   1 Item 0000300          10.00     10.00    0.00");
    EXPECT_EQ(rs->trx.trxarray[1], " 0000301   2 Item 0000301           5.00     10.00    0.00");
}

TEST_F(SaveResetTrxTest, TheFirstLinesCustomerIsProposedForTheNext) {
    ASSERT_TRUE(StartTrx(*rs, TrxType::Sale).ok());
    rs->vars.set("cust_no", num(812));
    rs->vars.set("custname", text("Smith, Anna"));
    rs->vars.set("phone_no1", text("555-0101"));
    rs->vars.set("vend_no", num(90));
    rs->vars.set("vendorname", text("Jones, Bob"));
    rs->vars.set("taxable", dbf::Value::logical(false));
    acceptEntry("0000300", 1, 10);

    EXPECT_EQ(rs->vars.find("cust_no")->number(), 812);
    EXPECT_EQ(rs->vars.find("custname")->bytes(), "Smith, Anna");
    EXPECT_EQ(rs->vars.find("phone_no1")->bytes(), "555-0101");
    EXPECT_EQ(rs->vars.find("vend_no")->number(), 90);
    EXPECT_EQ(rs->vars.find("vendorname")->bytes(), "Jones, Bob");
    EXPECT_EQ(rs->vars.find("trx_type")->bytes(), "Sale  ");
    EXPECT_EQ(rs->vars.find("item_no")->bytes(), "       ");  // blank C(7)
    EXPECT_EQ(rs->vars.find("price")->number(), 0);
    EXPECT_TRUE(rs->vars.find("taxable")->logical());

    acceptEntry("0000301", 1, 20);
    EXPECT_EQ(field("TRX", 1, "CUST_NO").number(), 812);
    EXPECT_FALSE(field("TRX", 1, "TAXABLE").logical());
    EXPECT_EQ(field("TRX", 2, "CUST_NO").number(), 812);
    EXPECT_EQ(field("TRX", 2, "CUSTNAME").bytes(), "Smith, Anna         ");
    EXPECT_EQ(field("TRX", 2, "VEND_NO").number(), 90);
}

TEST_F(SaveResetTrxTest, TheCallersSelectionIsRestored) {
    ASSERT_TRUE(StartTrx(*rs, TrxType::Sale).ok());
    dbf::WorkArea& merch = area("MERCH");
    ASSERT_TRUE(db.select(merch.number()).ok());
    acceptEntry("0000300", 1, 10);
    EXPECT_EQ(db.selectedNumber(), merch.number());
}

}  // namespace
}  // namespace kelvora::transactions::testing
