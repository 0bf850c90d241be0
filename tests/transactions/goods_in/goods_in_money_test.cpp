// The money the goods-in form hands to posting: a typed cost total that does not split into cents
// reaches the posted rows as typed, and an unticked "Taxable" survives every re-draw of the form
// up to the bill.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "config/trxparam_table.h"
#include "goods_in_fixture.h"
#include "transactions/bills/trx_bill.h"

namespace kelvora::transactions::test {
namespace {

using dbf::Value;

class GoodsInMoney : public GoodsInTest {
  protected:
    // The bill's values (taxes into TRX.TAX) without printing: it reads the shop's print texts.
    void realBill() {
        EXPECT_TRUE(shoptest::createTable(data(), config::trxparamTable()).ok());
        dbf::Session session({data()});
        EXPECT_TRUE(config::fillFirstPrintTexts(session, data()).ok());
        services.bill = [this](core::RunState& state) { (void)makeBillValues(state, noPrint); };
    }
    BillServices noPrint;
};

TEST_F(GoodsInMoney, ATypedCostTotalReachesThePostedRows) {
    struct Case {
        const char* name;
        GoodsInKind kind;
        const char* qty;
        const char* total;
        const char* each;  // shown and stored: the total's share in cents
    };
    const std::vector<Case> cases = {
        {"buy of 3 for 10.00", GoodsInKind::Buy, "3", "10.00", "3.33"},
        {"buy of 7 for 100.00", GoodsInKind::Buy, "7", "100.00", "14.29"},
        {"buy of 3 for 30.00", GoodsInKind::Buy, "3", "30.00", "10.00"},
        {"pawn of 3 for 10.00", GoodsInKind::NewPawn, "3", "10.00", "3.33"},
        {"pawn of 7 for 100.00", GoodsInKind::NewPawn, "7", "100.00", "14.29"},
        {"pawn of 3 for 30.00", GoodsInKind::NewPawn, "3", "30.00", "10.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chosen = {kTelevision};
        playForm([&](InvgetForm& form) {
            EXPECT_TRUE(form.typeInto(form.customerNo, QString::number(kCustomerNo)));
            EXPECT_TRUE(form.typeInto(form.quantity, QString::fromLatin1(c.qty)));
            EXPECT_TRUE(form.typeInto(form.cost, QString::fromLatin1(c.total)));
            EXPECT_EQ(form.cost->text().toStdString(), c.total);
            EXPECT_EQ(form.costEach->text().toStdString(), c.each);
            // Leaving the unchanged quantity again keeps the total.
            EXPECT_TRUE(form.typeInto(form.quantity, QString::fromLatin1(c.qty)));
            EXPECT_EQ(form.cost->text().toStdString(), c.total);
            form.ok();
        });
        const bool buy = c.kind == GoodsInKind::Buy;
        ASSERT_TRUE(enter(buy ? TrxType::Buy : TrxType::Pawn, c.kind));
        ASSERT_EQ(rows("TRX"), 1u);
        for (const char* field : {"COST", "AMOUNT", "TRXVAL"})
            EXPECT_EQ(at("TRX", 1, field).decimal(), money(c.total)) << field;
        EXPECT_EQ(at("TRX", 1, "PRINCIPAL").decimal(), buy ? money("0") : money(c.total));
        EXPECT_EQ(at("TRX", 1, "COST_EA").decimal(), money(c.each));

        const uint32_t historyBefore = rows("HISTORY");
        const uint32_t merchBefore = rows("MERCH");
        const uint32_t pawnBefore = rows("PAWN");
        ASSERT_EQ(post(), PostingOutcome::Ended);
        ASSERT_EQ(rows("HISTORY"), historyBefore + 1);
        for (const char* field : {"AMOUNT", "COST"})
            EXPECT_EQ(at("HISTORY", historyBefore + 1, field).decimal(), money(c.total)) << field;
        if (buy) {
            ASSERT_EQ(rows("MERCH"), merchBefore + 1);
            EXPECT_EQ(at("MERCH", merchBefore + 1, "COST_EA").decimal(), money(c.each));
        } else {
            ASSERT_EQ(rows("PAWN"), pawnBefore + 1);
            for (const char* field : {"COST", "PRINCIPAL"})
                EXPECT_EQ(at("PAWN", pawnBefore + 1, field).decimal(), money(c.total)) << field;
        }
    }
}

TEST_F(GoodsInMoney, AnUntickedTaxableHoldsThroughEveryRedrawToTheBill) {
    setParams({{"TAX1_PC", Value::fromDecimal(money("8.25"))}});
    realBill();
    entry.selectCustomer = [](core::RunState&) { return kCustomerNo; };
    entry.newCustomer = [](core::RunState&) { return 0; };
    entry.editCustomer = [](core::RunState&) {};

    struct Case {
        const char* name;
        bool untick;
        const char* tax;
    };
    const std::vector<Case> cases = {
        {"left ticked", false, "8.25"},
        {"unticked", true, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chosen = {kTelevision, kTelevision};  // at opening, then "Get"
        playForm([&](InvgetForm& form) {
            EXPECT_TRUE(form.typeInto(form.customerNo, QString::number(kCustomerNo)));
            if (c.untick) form.taxable->setChecked(false);
            const bool ticked = !c.untick;
            const std::pair<const char*, QLineEdit*> boxes[] = {{"quantity", form.quantity},
                                                                {"manufacturer", form.manufacturer},
                                                                {"model", form.model},
                                                                {"serial", form.serial},
                                                                {"cost each", form.costEach},
                                                                {"cost", form.cost},
                                                                {"retail each", form.retailEach},
                                                                {"retail", form.retail},
                                                                {"minimum each", form.minimumEach},
                                                                {"minimum", form.minimum},
                                                                {"unit", form.unit},
                                                                {"location", form.location},
                                                                {"price", form.price},
                                                                {"customer", form.customerNo}};
            for (const auto& [name, box] : boxes) {
                (void)form.typeInto(box, box->text());
                EXPECT_EQ(form.taxable->isChecked(), ticked) << name;
            }
            form.get();
            EXPECT_EQ(form.taxable->isChecked(), ticked) << "Get";
            form.selectCustomer();
            EXPECT_EQ(form.taxable->isChecked(), ticked) << "Select";
            form.newCustomer();
            EXPECT_EQ(form.taxable->isChecked(), ticked) << "New";
            form.customerDetails();
            EXPECT_EQ(form.taxable->isChecked(), ticked) << "Details";
            EXPECT_TRUE(form.typeInto(form.price, QStringLiteral("100.00")));
            form.ok();
        });
        ASSERT_TRUE(area("HISTORY").goTop().ok());
        ASSERT_TRUE(rs().db().select("HISTORY").ok());
        ASSERT_TRUE(enter(TrxType::Refund, GoodsInKind::Refund));
        ASSERT_EQ(rows("TRX"), 1u);
        EXPECT_EQ(at("TRX", 1, "TAXABLE").logical(), !c.untick);
        ASSERT_EQ(post(), PostingOutcome::Ended);
        dbf::Session bak({programFolder()});
        auto copy = bak.open("TrxBak");
        ASSERT_TRUE(copy.ok());
        ASSERT_TRUE((*copy)->goTo(1).ok());
        EXPECT_EQ((*copy)->field("TAX")->decimal(), money(c.tax));
    }
}

}  // namespace
}  // namespace kelvora::transactions::test
