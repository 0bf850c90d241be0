// The transaction list: the header of each type and the list line SaveResetTrx builds for a line of
// each type, as golden strings.

#include "transactions/lines/trx_lines.h"

#include <gtest/gtest.h>

#include "core/named_values.h"
#include "transactions/lines/save_reset_trx.h"
#include "trx_fixture.h"

namespace kelvora::transactions::testing {
namespace {

struct HeaderCase {
    TrxType type;
    bool taxRedeem;
    const char* header;
};

TEST(TrxListHeader, EveryTypeHasItsColumns) {
    const HeaderCase cases[] = {
        {TrxType::Sale, false, "  ItemNo Qty Description        Price/Un     Price    Tax"},
        {TrxType::Refund, false, "  ItemNo Qty Description        Price/Un     Price    Tax"},
        {TrxType::LayAw, false, "  ItemNo Qty Description        Price/Un     Price   Deposit"},
        {TrxType::LaSale, false, "  ItemNo Qty Description        Price      Balance    Tax"},
        {TrxType::LaPmt, false, "  ItemNo Qty Description        Price/Un     Price"},
        {TrxType::Buy, false, "  ItemNo Qty Description       Location       Each    Total"},
        {TrxType::Pawn, true, "  ItemNo Qty Description         PawnAmt"},
        {TrxType::Paymt, true, "  ItemNo Qty Description         PawnAmt"},
        {TrxType::Redeem, false, "  ItemNo Qty Description         PawnAmt"},
        {TrxType::Redeem, true, "  ItemNo Qty Description         PawnAmt  Tax"},
        {TrxType::PrPmt, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trxListHeader(c.type, c.taxRedeem), c.header) << trxTypeName(c.type);
}

struct LineCase {
    TrxType type;
    std::vector<dbf::FieldAssignment> fields;  // besides item 0000123, qty 2 and the description
    const char* line;
    double tax;  // the line's tax afterwards
};

class TrxListLine : public TrxFixture {};

TEST_F(TrxListLine, EveryTypeShowsItsColumns) {
    makeParams(6, false, 2);  // tax rate 8 %
    const std::string start = " 0000123   2 Gold ring 14k with";
    const LineCase cases[] = {
        {TrxType::Sale,
         {{"PRICE_EA", num(50)}, {"PRICE", num(100)}, {"TRXVAL", num(100)}},
         "    50.00    100.00    8.00",
         8},
        {TrxType::Refund,
         {{"PRICE_EA", num(12.5)}, {"PRICE", num(25)}, {"TRXVAL", num(25)}},
         "    12.50     25.00    2.00",
         2},
        {TrxType::LaSale,
         {{"PRICE", num(100)}, {"AMOUNT", num(60)}, {"TRXVAL", num(100)}},
         "    100.00     60.00    8.00",
         8},
        {TrxType::LayAw,
         {{"PRICE_EA", num(50)}, {"PRICE", num(100)}, {"DEPOSIT", num(20)}, {"TRXVAL", num(100)}},
         "    50.00    100.00     20.00",
         0},
        {TrxType::LaPmt,
         {{"PRICE_EA", num(50)}, {"PRICE", num(100)}, {"TRXVAL", num(100)}},
         "    50.00    100.00",
         0},
        {TrxType::Buy,
         {{"LOCATION", text("SHELF A")}, {"COST_EA", num(12.5)}, {"COST", num(25)}},
         "SHELF A       12.50    25.00",
         0},
        {TrxType::Pawn, {{"COST", num(250)}, {"TRXVAL", num(250)}}, "   250.00", 0},
        {TrxType::Paymt, {{"COST", num(250)}, {"PRINCIPAL", num(180)}}, "   180.00", 0},
        {TrxType::Redeem, {{"COST", num(250)}, {"PRINCIPAL", num(180)}}, "   250.00", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(trxTypeName(c.type)));
        ASSERT_TRUE(area("TRX").zap().ok());
        ASSERT_TRUE(StartTrx(*rs, c.type).ok());
        rs->trx.items = 1;
        rs->vars.set("item_no", text("0000123"));
        rs->vars.set("qty", num(2));
        rs->vars.set("desc0", text("Gold ring 14k with diamond"));
        for (const auto& f : c.fields)
            rs->vars.set(f.field, f.value);
        ASSERT_TRUE(SaveResetTrx(*rs).ok());
        EXPECT_EQ(rs->trx.trxarray.size(), 1u);
        EXPECT_EQ(rs->trx.trxarray.back(), start + c.line);
        EXPECT_EQ(TrxFlds(*rs), start + c.line);
        EXPECT_DOUBLE_EQ(field("TRX", 1, "TAX").number(), c.tax);
    }
}

TEST_F(TrxListLine, RedeemShowsTheTaxableMarkWhileRedemptionsAreTaxed) {
    makeParams(0, true);
    ASSERT_TRUE(StartTrx(*rs, TrxType::Redeem).ok());
    EXPECT_EQ(rs->trx.trxheader, "  ItemNo Qty Description         PawnAmt  Tax");
    for (bool taxable : {true, false}) {
        rs->trx.items += 1;
        rs->vars.set("item_no", text("0000777"));
        rs->vars.set("qty", num(1));
        rs->vars.set("desc0", text("Drill"));
        rs->vars.set("cost", num(40));
        rs->vars.set("taxable", dbf::Value::logical(taxable));
        ASSERT_TRUE(SaveResetTrx(*rs).ok());
    }
    ASSERT_EQ(rs->trx.trxarray.size(), 2u);
    EXPECT_EQ(rs->trx.trxarray[0], " 0000777   1 Drill                 40.00  Yes");
    EXPECT_EQ(rs->trx.trxarray[1], " 0000777   1 Drill                 40.00  No");
}

TEST_F(TrxListLine, NoTypeOrNoLinesGivesTheEmptyLine) {
    EXPECT_EQ(TrxFlds(*rs), "");  // no transaction open
    ASSERT_TRUE(StartTrx(*rs, TrxType::Sale).ok());
    EXPECT_EQ(TrxFlds(*rs), "");  // open, TRX empty
}

TEST_F(TrxListLine, AQuantityTooWideForItsColumnShowsAsterisks) {
    ASSERT_TRUE(StartTrx(*rs, TrxType::Pawn).ok());
    rs->trx.items = 1;
    rs->vars.set("item_no", text("0000123"));
    rs->vars.set("qty", num(12345));
    rs->vars.set("desc0", text("Lot"));
    rs->vars.set("cost", num(99999.99));
    ASSERT_TRUE(SaveResetTrx(*rs).ok());
    EXPECT_EQ(rs->trx.trxarray.back(), " 0000123**** Lot                99999.99");
}

}  // namespace
}  // namespace kelvora::transactions::testing
