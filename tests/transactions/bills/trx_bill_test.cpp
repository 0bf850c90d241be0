// The bill's values per type over fixture print texts that hold every code of every group: the
// texts filled, other groups' codes left as typed, and the fields written into the lines.

#include <gtest/gtest.h>

#include "bill_fixture.h"
#include "config/fee_sample.h"
#include "config/fee_tables.h"
#include "core/record_fields.h"
#include "transactions/bills/bill_texts.h"
#include "transactions/bills/fee_bill_charges.h"

namespace kelvora::transactions::billtest {
namespace {

class TrxBillTest : public BillFixture {};

TEST_F(TrxBillTest, PawnFillsMaturityDefaultAndCurrentSlotsAndItsLines) {
    addLine("Pawn", {{"VEND_NO", num(1234)},
                     {"ITEM_NO", text("0000101")},
                     {"QTY", num(1)},
                     {"DESC0", text("Ring")},
                     {"MEMO", text("14k gold")},
                     {"COST", money("60.00")},
                     {"TRXVAL", money("60.00")}});
    addLine("Pawn", {{"VEND_NO", num(1234)},
                     {"ITEM_NO", text("0000102")},
                     {"QTY", num(2)},
                     {"DESC0", text("")},
                     {"MEMO", text("Drill Ser#77;red")},
                     {"COST", money("40.00")},
                     {"TRXVAL", money("40.00")}});
    rs->trx.msetno = 2;
    const auto values = makeBillValues(*rs, services);
    ASSERT_TRUE(values.has_value());
    // SC slots the type leaves blank print blank; FC, another group's, stays as typed.
    EXPECT_EQ(values->bv_str,
              "SC   100.00|        |        |        |        |        |        |\r\n"
              "SD    D02  |   D05  |" +
                  billDay(2027, 2, 19) +
                  "\r\n"
                  "SM    M02  |   M05  |" +
                  billDay(2027, 1, 20) +
                  "\r\n"
                  "FC _FC01_  |_FC10_  |_FC01-03_|\r\n"
                  "FD     1.00|   45.00|\r\n"
                  "FM     1.00|   45.00|     6.00|    90.00");
    EXPECT_EQ(values->cusdat,
              "Title Pawn   TITLE\r\nName John Q Smith\r\nNo. 1234\r\n"
              "12 Oak Lane, Apt 3, Springfield, IL 62701");
    EXPECT_EQ(values->lv_str, "Footer of Pawn  ");
    EXPECT_EQ(values->itemdat,
              "0000101       1 Ring, 14k gold\r\n\r\n0000102       2 Drill Ser#77;red");
    EXPECT_EQ(values->pawntitle, "Licensed Pawnbroker #7");
    EXPECT_EQ(values->trxnum, "000101");
    EXPECT_EQ(values->origtrx, "000101");
    EXPECT_EQ(values->origdatec, "");
    EXPECT_EQ(values->trxtime, "10:15:30");
    // Maturity charge 20.00 over 100.00: each line owes its cost and a fifth more.
    EXPECT_EQ(field("TRX", 1, "AMTDUE"), money("72.00"));
    EXPECT_EQ(field("TRX", 2, "AMTDUE"), money("48.00"));
    for (uint32_t line : {1u, 2u}) {
        EXPECT_EQ(field("TRX", line, "SET_NO"), num(2));
        EXPECT_EQ(field("TRX", line, "DUEDATE"), Value::date(ymd(2027, 2, 19)));
    }
    EXPECT_EQ(charges.calls,
              (std::vector<std::string>{"GetFC 2 Redeem 20270120 per0 0 add 0.00 S 100.00",
                                        "GetFC 2 Redeem 20270219 per0 0 add 0.00 S 100.00"}));
}

TEST_F(TrxBillTest, PawnAfterTheFeeListTakesItsChargesAsComputed) {
    addLine("Pawn", {{"VEND_NO", num(1234)}, {"COST", money("50")}, {"TRXVAL", money("50")}});
    FixedCharges::setCharge(*rs, "7.50");
    rs->trx.feesListed = true;
    ASSERT_TRUE(makeBillValues(*rs, services).has_value());
    ASSERT_EQ(charges.calls.size(), 2u);
    EXPECT_EQ(charges.calls[0].substr(0, 7), "GetFC 3");
    EXPECT_EQ(charges.calls[1].substr(0, 7), "GetFC 2");  // the default date always anew
}

TEST_F(TrxBillTest, SaleTaxesItsTaxableLinesAndLeavesOtherGroupsAsTyped) {
    addLine("Sale", {{"CUST_NO", num(1234)},
                     {"TRXVAL", money("10.00")},
                     {"PRICE", money("10")},
                     {"TAXABLE", Value::logical(true)}});
    addLine("Sale", {{"CUST_NO", num(1234)},
                     {"TRXVAL", money("5.55")},
                     {"PRICE", money("5.55")},
                     {"TAXABLE", Value::logical(false)},
                     {"TAX", money("9.99")}});
    const auto values = makeBillValues(*rs, services);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->bv_str,
              "SC    15.55|        |   16.35|        |        |        |    0.80|\r\n"
              "SD _SD02_  |_SD05_  |_SD06_\r\n"
              "SM _SM02_  |_SM05_  |_SM06_\r\n"
              "FC _FC01_  |_FC10_  |_FC01-03_|\r\n"
              "FD _FD01_  |_FD10_  |\r\n"
              "FM _FM01_  |_FM10_  |_FM01-03_|_FM01-10_");
    EXPECT_EQ(values->cusdat, "Sold to Smith, John Q");
    EXPECT_EQ(values->pawntitle, "");
    EXPECT_EQ(field("TRX", 1, "TAX"), money("0.80"));
    EXPECT_EQ(field("TRX", 2, "TAX"), money("0"));
    EXPECT_TRUE(charges.calls.empty());
}

TEST_F(TrxBillTest, LayawayTypesFillTheirDepositsAndDueDate) {
    // deposit 30, amount 10, price 100, due 01/20/27
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"LayAw", "SC   100.00|        |        |        |   70.00|   30.00|        |"},
        {"LaPmt", "SC   100.00|        |        |   20.00|   70.00|   10.00|        |"},
        {"LaSale", "SC   100.00|        |   78.00|   30.00|   70.00|        |    8.00|"},
    };
    for (const auto& [type, expected] : cases) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(core::ZapTable(*rs, "TRX").ok());
        addLine(type, {{"CUST_NO", num(1234)},
                       {"TRXVAL", money("100")},
                       {"PRICE", money("100")},
                       {"DEPOSIT", money("30")},
                       {"AMOUNT", money("10")},
                       {"TAXABLE", Value::logical(true)},
                       {"DUEDATE", Value::date(ymd(2027, 1, 20))}});
        const auto values = makeBillValues(*rs, services);
        ASSERT_TRUE(values.has_value());
        EXPECT_EQ(values->bv_str.substr(0, values->bv_str.find('\r')), expected);
        const bool dated = type != "LaSale";
        EXPECT_EQ(values->bv_str.find("_SD06_") == std::string::npos, dated);
        EXPECT_EQ(values->origdatec.empty(), type == "LayAw");
    }
}

TEST_F(TrxBillTest, TypesWithoutChargesFillTheirTotalsTaxesAndOrigin) {
    // value 100, amount 40, taxable at the shop's 8%; the transaction continued is 000042
    struct Case {
        const char* type;
        const char* sc;
        const char* origtrx;  // the bill's own number, or the one continued
        bool dated;           // the continued transaction's date
        const char* tax;      // TRX.TAX after the bill
    };
    const Case cases[] = {
        {"Sale", "SC   100.00|        |  108.00|        |        |        |    8.00|", "000042",
         false, "8.00"},
        {"Refund", "SC   100.00|        |  108.00|        |        |        |    8.00|", "000042",
         false, "8.00"},
        {"Buy", "SC   100.00|        |  100.00|        |        |        |        |", "000101",
         false, "9.99"},
        {"PrPmt", "SC   100.00|        |        |        |        |   40.00|   60.00|", "000042",
         true, "9.99"},
    };
    rs->trx.origtrx = {"000042"};
    rs->trx.origdatec = {ymd(2026, 11, 21)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(core::ZapTable(*rs, "TRX").ok());
        addLine(c.type, {{"CUST_NO", num(1234)},
                         {"VEND_NO", num(1234)},
                         {"TRXVAL", money("100")},
                         {"AMOUNT", money("40")},
                         {"TAXABLE", Value::logical(true)},
                         {"TAX", money("9.99")}});
        const auto values = makeBillValues(*rs, services);
        ASSERT_TRUE(values.has_value());
        EXPECT_EQ(values->bv_str.substr(0, values->bv_str.find('\r')), c.sc);
        EXPECT_NE(values->bv_str.find("SD _SD02_"), std::string::npos);
        EXPECT_NE(values->bv_str.find("FC _FC01_"), std::string::npos);
        EXPECT_EQ(values->origtrx, c.origtrx);
        EXPECT_EQ(values->origdatec, c.dated ? billDay(2026, 11, 21) : "");
        EXPECT_EQ(field("TRX", 1, "TAX"), money(c.tax));
        EXPECT_TRUE(charges.calls.empty());
    }
}

TEST_F(TrxBillTest, RedeemChargesTheCurrentSpanAndTaxesWhenTheShopDoes) {
    set("PARAMS", 1, {{"PAWN_STAX", Value::logical(true)}});
    addLine("Redeem", {{"VEND_NO", num(1234)},
                       {"COST", money("100")},
                       {"PRINCIPAL", money("100")},
                       {"TRXVAL", money("100")},
                       {"TAXABLE", Value::logical(true)},
                       {"PRIORAMT", money("2")}});
    rs->trx.origtrx = {"000042"};
    rs->trx.origdatec = {ymd(2026, 11, 21)};
    assignAmount(rs->trx.mprioramt, *Decimal::parse("2"));
    const auto values = makeBillValues(*rs, services);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->bv_str.substr(0, values->bv_str.find("\r\nSD")),
              "SC   100.00|   C02  |   C05  |    2.00|        |        |    8.40|");
    EXPECT_NE(values->bv_str.find("FC     1.00|   45.00|     6.00|"), std::string::npos);
    EXPECT_NE(values->bv_str.find("SM _SM02_  |"), std::string::npos);
    EXPECT_EQ(field("TRX", 1, "AMOUNT"), money("105.00"));
    EXPECT_EQ(field("TRX", 1, "TAX"), money("8.40"));
    EXPECT_EQ(rs->trx.nendstart, 12);
    EXPECT_EQ(values->origtrx, "000042");
    EXPECT_EQ(values->origdatec, billDay(2026, 11, 21));
    EXPECT_EQ(charges.calls,
              (std::vector<std::string>{"GetCurr Redeem 2", "fillSlots 12 add 8.40"}));
}

// Without tax on redemptions the summary has no "Tax:" line at all, not an empty one.
TEST_F(TrxBillTest, UntaxedRedeemLeavesOutTheTaxLine) {
    set("TRXPARAM", printTextsRow("Redeem"),
        {{"BVALUE_STR", text("Loan amount: _SC01_\r\nTax: _SC09_\r\nPrior: _SC06_")}});
    addLine("Redeem", {{"VEND_NO", num(1234)},
                       {"COST", money("100")},
                       {"PRINCIPAL", money("100")},
                       {"TRXVAL", money("100")},
                       {"TAXABLE", Value::logical(true)}});
    assignAmount(rs->trx.mprioramt, *Decimal::parse("2"));
    const auto values = makeBillValues(*rs, services);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->bv_str, "Loan amount:   100.00\r\nPrior:     2.00");
}

TEST_F(TrxBillTest, PaymentFillsTheNextPeriodAndKeepsTheCurrentFees) {
    const uint32_t pawnRow = addRow("PAWN", {{"FEES_COND", text("FTTTTTTTTT")}});
    addLine("Paymt", {{"VEND_NO", num(1234)},
                      {"COST", money("100")},
                      {"PRINCIPAL", money("100")},
                      {"TRXVAL", money("100")},
                      {"A_DATE", Value::date(ymd(2026, 10, 1))},
                      {"PREV_DATE", Value::date(ymd(2026, 10, 31))},
                      {"DUEDATE", Value::date(ymd(2026, 12, 10))},
                      {"RECNO", num(pawnRow)}});
    assignAmount(rs->trx.forward, *Decimal::parse("10"));
    rs->trx.feetotal = {};
    const auto values = makeBillValues(*rs, services);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->bv_str,
              "SC   100.00|   C02  |   C05  |    0.00|   10.00|    5.00|        |\r\n"
              "SD         |        |" +
                  billDay(2027, 1, 9) +
                  "\r\n"
                  "SM    M02  |   M05  |" +
                  billDay(2026, 12, 30) +
                  "\r\n"
                  "FC     1.00|   45.00|     6.00|\r\n"
                  "FD         |        |\r\n"
                  "FM     1.00|   45.00|     6.00|    90.00");
    // The old maturity: the renewal after the last payment (10/31 + 30), the next one 30 later.
    EXPECT_EQ(charges.calls[1], "GetFC 2 Redeem 20261230 per0 1 add 10.00 S 100.00");
    EXPECT_EQ(field("TRX", 1, "AMOUNT"), money("5.00"));
    EXPECT_EQ(field("TRX", 1, "PRIORAMT"), money("10.00"));
    EXPECT_EQ(field("TRX", 1, "AMTDUE"), money("120.00"));
    EXPECT_EQ(field("TRX", 1, "DUEDATE"), Value::date(ymd(2027, 1, 9)));
    EXPECT_EQ(rs->trx.feed, "FTTTTTTTTT");
}

// Whether the bill recomputes the charges follows the fee list's mark alone: a markup typed down
// to 0.00 with no fee is charged as 0.00, and amounts left from elsewhere are computed anew.
TEST_F(TrxBillTest, TheFeeListsMarkDecidesWhetherTheChargesAreRecomputed) {
    struct Case {
        const char* type;
        bool listed;
        const char* markup;
        const char* fees;
        const char* firstCall;
    };
    const Case cases[] = {
        {"Redeem", true, "0.00", "0.00", "GetCurr Redeem 3"},
        {"Redeem", false, "12.00", "3.00", "GetCurr Redeem 2"},
        {"Paymt", true, "0.00", "0.00", "GetCurr Paymt 3"},
        {"Paymt", false, "0.00", "2.00", "GetCurr Paymt 2"},
        {"Pawn", true, "0.00", "0.00", "GetFC 3"},
        {"Pawn", false, "7.50", "0.00", "GetFC 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.listed ? " listed" : " not listed"));
        ASSERT_TRUE(area("TRX").zap().ok());
        charges.calls.clear();
        addLine(c.type, {{"VEND_NO", num(1234)},
                         {"COST", money("100")},
                         {"PRINCIPAL", money("100")},
                         {"TRXVAL", money("100")},
                         {"A_DATE", Value::date(ymd(2026, 10, 1))},
                         {"PREV_DATE", Value::date(ymd(2026, 10, 1))},
                         {"DUEDATE", Value::date(ymd(2026, 12, 10))}});
        FixedCharges::setCharge(*rs, c.markup);
        rs->trx.feetotal = *Decimal::parse(c.fees);
        rs->trx.feesListed = c.listed;
        ASSERT_TRUE(makeBillValues(*rs, services).has_value());
        ASSERT_FALSE(charges.calls.empty());
        EXPECT_EQ(charges.calls[0].substr(0, std::string(c.firstCall).size()), c.firstCall);
    }
}

// After the fee list the payment's clicks are the loan's choices: the next period is projected
// with them and they stay for posting to store; without the list the stored choices stand.
TEST_F(TrxBillTest, PaymentProjectsWithTheFeeListsClicks) {
    const uint32_t pawnRow = addRow("PAWN", {{"FEES_COND", text("TTTTTTTTTT")}});
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "listed" : "not listed");
        ASSERT_TRUE(area("TRX").zap().ok());
        addLine("Paymt", {{"VEND_NO", num(1234)},
                          {"COST", money("100")},
                          {"PRINCIPAL", money("100")},
                          {"TRXVAL", money("100")},
                          {"A_DATE", Value::date(ymd(2026, 10, 1))},
                          {"PREV_DATE", Value::date(ymd(2026, 10, 1))},
                          {"DUEDATE", Value::date(ymd(2026, 12, 10))},
                          {"RECNO", num(pawnRow)}});
        rs->trx.feed = "FTTTTTTTTT";
        rs->trx.feesListed = listed;
        ASSERT_TRUE(makeBillValues(*rs, services).has_value());
        EXPECT_EQ(rs->trx.feed, listed ? "FTTTTTTTTT" : "TTTTTTTTTT");
    }
}

TEST_F(TrxBillTest, EveryLineStruckOutMakesNoBill) {
    const uint32_t line = addLine("Sale", {{"TRXVAL", money("1")}});
    ASSERT_TRUE(area("TRX").goTo(line).ok());
    ASSERT_TRUE(area("TRX").deleteRow().ok());
    EXPECT_FALSE(makeBillValues(*rs, services).has_value());
}

TEST_F(TrxBillTest, TextOnlyStyleFramesTheCustomerBlockAndSummary) {
    set("LOCAL", 1, {{"FORM", num(2)}});
    std::string name = "=Pawn title";
    name.resize(30, ' ');
    name[29] = '*';
    set("TRXPARAM", printTextsRow("Pawn"), {{"TRXNAME", text(name)}});
    addLine("Pawn", {{"VEND_NO", num(1234)}, {"COST", money("10")}, {"TRXVAL", money("10")}});
    const auto values = makeBillValues(*rs, services);
    ASSERT_TRUE(values.has_value());
    const std::string stars(92, '*');
    const std::string equals(94, '=');
    EXPECT_EQ(values->cusdat, stars +
                                  "\rTitle Pawn title\r\nName John Q Smith\r\nNo. 1234\r\n"
                                  "12 Oak Lane, Apt 3, Springfield, IL 62701\r" +
                                  stars);
    EXPECT_EQ(values->bv_str.substr(0, 95), equals + "\r");
    EXPECT_EQ(values->bv_str.substr(values->bv_str.size() - 95), "\r" + equals);
}

TEST_F(TrxBillTest, AnEmptiedTypeFormatUsesTheStandardOne) {
    set("TRXPARAM", printTextsRow("Sale"), {{"TITLE_STR", text("")}});
    addLine("Sale", {{"CUST_NO", num(1234)}, {"TRXVAL", money("1")}});
    const auto values = makeBillValues(*rs, services);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->cusdat, "Standard: John Q Smith");
}

TEST_F(TrxBillTest, ATypeWithoutItsRowPrintsOneCopyWithEmptyTexts) {
    area("TRXPARAM");
    ASSERT_TRUE(area("TRXPARAM").goTo(printTextsRow("Refund")).ok());
    ASSERT_TRUE(area("TRXPARAM").replace("TRX_TYPE", text("Gone  ")).ok());
    addLine("Refund", {{"CUST_NO", num(1234)}, {"TRXVAL", money("1")}});
    const auto values = makeBillValues(*rs, services);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->copies, 1);
    EXPECT_EQ(values->bv_str, "");
    EXPECT_EQ(values->lv_str, "");
    EXPECT_EQ(values->cusdat, "Standard: John Q Smith");
}

// Customer codes 01 to 30 of the fixture's customer, both year and colour forms, and of a house
// account.
TEST_F(TrxBillTest, CustomerCodesFromTheVendorsRow) {
    dbf::WorkArea& vendors = area("VENDORS");
    ASSERT_TRUE(vendors.goTo(1).ok());
    const auto longForm = customerCodeValues(vendors, false, "Pledgor");
    const std::vector<std::string> expected = {"ReCoVeR",
                                               "1234",
                                               "Smith",
                                               "John",
                                               "Q",
                                               "",
                                               "12 Oak Lane",
                                               "Apt 3",
                                               "Springfield",
                                               "IL",
                                               "62701",
                                               "555-0199",
                                               "",
                                               "DL S123-4567",
                                               "",
                                               billDay(1970, 3, 4),
                                               "",
                                               "M",
                                               "W",
                                               "5'11\"",
                                               "180",
                                               "BLACK",
                                               "BROWN",
                                               "scar left arm",
                                               "5.11",
                                               "Smith, John Q",
                                               "John Q Smith",
                                               "Springfield, IL 62701",
                                               "Pledgor",
                                               "12 Oak Lane, Apt 3, Springfield, IL 62701"};
    EXPECT_EQ(longForm, expected);
    const auto shortForm = customerCodeValues(vendors, true, "");
    EXPECT_EQ(shortForm[15], billDay(1970, 3, 4, true));
    EXPECT_EQ(shortForm[21], "BLA");
    EXPECT_EQ(shortForm[22], "BRO");
    ASSERT_TRUE(vendors
                    .replace({{"VEND_NO", num(12)},
                              {"HEIGHT", money("5.05")},
                              {"CITY", text("")},
                              {"ADDRESS2", text("")}})
                    .ok());
    const auto house = customerCodeValues(vendors, true, "");
    EXPECT_EQ(house[19], "5'05\"");
    EXPECT_EQ(house[21], "");
    EXPECT_EQ(house[22], "");
    EXPECT_EQ(house[27], "IL 62701");
    EXPECT_EQ(house[29], "12 Oak Lane, IL 62701");
    // The block as a text: a code before a CR, a short value padded.
    EXPECT_EQ(Bcode2Val("", longForm, "_05_|_02_\r_16_", 30), "Q   |1234\r" + billDay(1970, 3, 4));
}

// Hair and eye colours are codes whose 0 means Bald and Hazel; a colour never recorded is an empty
// field, which reads 0 but prints nothing.
TEST_F(TrxBillTest, AColourNeverRecordedPrintsNothingWhereCodeZeroPrintsItsName) {
    struct Case {
        std::vector<dbf::FieldAssignment> colours;
        const char *hair, *eyes;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{{"HAIR_CLR", num(0)}}, "BALD", ""},
        {{{"EYE_CLR", num(0)}}, "", "HAZEL"},
        {{{"HAIR_CLR", num(2)}, {"EYE_CLR", num(1)}}, "BLACK", "BROWN"},
    };
    dbf::WorkArea& vendors = area("VENDORS");
    for (const Case& c : cases) {
        std::vector<dbf::FieldAssignment> fields = {{"VEND_NO", num(2000)}};
        fields.insert(fields.end(), c.colours.begin(), c.colours.end());
        ASSERT_TRUE(vendors.goTo(addRow("VENDORS", fields)).ok());
        const auto codes = customerCodeValues(vendors, false, "");
        EXPECT_EQ(codes[21], c.hair) << c.hair;
        EXPECT_EQ(codes[22], c.eyes) << c.eyes;
    }
}

// Missing parts of a name or address leave no double blank and no stray comma.
TEST_F(TrxBillTest, CustomerNamesAndAddressWithMissingParts) {
    struct Case {
        std::vector<dbf::FieldAssignment> change;
        std::string lastFirst, firstLast, cityLine, address;
    };
    const std::vector<Case> cases = {
        {{{"MI", text("")}},
         "Smith, John",
         "John Smith",
         "Springfield, IL 62701",
         "12 Oak Lane, Apt 3, Springfield, IL 62701"},
        {{{"FNAME", text("")}, {"MI", text("")}},
         "Smith",
         "Smith",
         "Springfield, IL 62701",
         "12 Oak Lane, Apt 3, Springfield, IL 62701"},
        {{{"ADDRESS1", text("")}, {"ADDRESS2", text("")}},
         "Smith, John Q",
         "John Q Smith",
         "Springfield, IL 62701",
         "Springfield, IL 62701"},
        {{{"ADDRESS1", text("")},
          {"ADDRESS2", text("")},
          {"CITY", text("")},
          {"STATE_PROV", text("")},
          {"POSTAL_ZIP", text("")}},
         "Smith, John Q",
         "John Q Smith",
         "",
         ""},
        {{{"CITY", text("")}, {"STATE_PROV", text("")}},
         "Smith, John Q",
         "John Q Smith",
         "62701",
         "12 Oak Lane, Apt 3, 62701"},
    };
    dbf::WorkArea& vendors = area("VENDORS");
    for (const Case& c : cases) {
        ASSERT_TRUE(vendors.goTo(1).ok());
        std::vector<dbf::FieldAssignment> kept;
        for (const auto& change : c.change)
            kept.push_back({change.field, *vendors.field(change.field)});
        ASSERT_TRUE(vendors.replace(c.change).ok());
        const auto codes = customerCodeValues(vendors, false, "");
        EXPECT_EQ(codes[25], c.lastFirst);
        EXPECT_EQ(codes[26], c.firstLast);
        EXPECT_EQ(codes[27], c.cityLine);
        EXPECT_EQ(codes[29], c.address);
        ASSERT_TRUE(vendors.replace(kept).ok());
    }
}

}  // namespace
}  // namespace kelvora::transactions::billtest

namespace kelvora::transactions::billtest {
namespace {

// The sample fee set through the shop's own charge code: 20 % per 30 days or part of them,
// maturity 30 days, default 30 days and one more.
TEST_F(TrxBillTest, PawnWithTheSampleFeeSet) {
    ASSERT_TRUE(shoptest::createTable(folder(), config::feesTable()).ok());
    ASSERT_TRUE(config::fillSampleFees(db, folder()).ok());
    ShopBillCharges shopCharges;
    services.charges = &shopCharges;
    set("TRXPARAM", printTextsRow("Pawn"),
        {{"BVALUE_STR", text("_SM02_\r\n_SM05_\r\n_SM06_\r\n_SD02_\r\n_SD06_\r\n_FM10_")}});
    addLine("Pawn", {{"VEND_NO", num(1234)}, {"COST", money("100")}, {"TRXVAL", money("100")}});
    rs->trx.msetno = 1;
    const auto values = makeBillValues(*rs, services);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->bv_str, "   20.00\r\n  120.00\r\n" + billDay(2027, 1, 20) +
                                  "\r\n   40.00\r\n" + billDay(2027, 1, 21) + "\r\n    0.00");
    EXPECT_EQ(field("TRX", 1, "AMTDUE"), money("120.00"));
    EXPECT_EQ(field("TRX", 1, "DUEDATE"), Value::date(ymd(2027, 1, 21)));
}

}  // namespace
}  // namespace kelvora::transactions::billtest
