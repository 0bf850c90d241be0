// Posting every transaction type end to end through EndTrx over small shop tables: what each
// writes into MERCH, PAWN, LAYAWAY and HISTORY, the counters, the labels and TrxBak, and what a
// cancel leaves.

#include <gtest/gtest.h>

#include "posting_fixture.h"

namespace kelvora::transactions::test {
namespace {

constexpr int kCustomer = 500;

// Charged other fees: fee number and amount ("5.00"); feetotal their sum.
void setFees(core::RunState& rs, std::vector<std::pair<int, const char*>> fees) {
    rs.trx.feedata = {};
    rs.trx.feetotal = {};
    for (auto [fee, text] : fees) {
        const dbf::Decimal amount = *dbf::Decimal::parse(text);
        rs.trx.feedata[static_cast<size_t>(fee - 1)] = {fee, false, amount, "Fee"};
        rs.trx.feetotal += amount;
    }
}

struct PostingCase {
    const char* name;
    std::function<void(PostingTest&)> arrange;
    std::function<void(PostingTest&)> check;
    int fintrx = 1;
};

void addCustomer(PostingTest& t, int active = 1) {
    t.add("VENDORS", {{"VEND_NO", num(kCustomer)},
                      {"LNAME", text("SMITH")},
                      {"FNAME", text("ANN")},
                      {"ACTIVE", num(active)}});
}
double counter(PostingTest& t, const char* name) {
    return t.number("VENDORS", 1, name);
}

// Every HISTORY row: the posting's station and time, free, dated as entered.
void expectPostedRows(PostingTest& t, const std::string& trxNo) {
    for (uint32_t r = 1; r <= t.rows("HISTORY"); ++r) {
        SCOPED_TRACE("HISTORY row " + std::to_string(r));
        EXPECT_EQ(t.bytes("HISTORY", r, "TRX_NO"), trxNo);
        EXPECT_EQ(t.number("HISTORY", r, "WRKSTN"), 1);
        EXPECT_EQ(t.number("HISTORY", r, "TRXSTN"), 0);
        EXPECT_EQ(t.bytes("HISTORY", r, "TIME"), "14:12:05");
        EXPECT_EQ(t.at("HISTORY", r, "DATE").date(), dbf::Date::fromYmd(2026, 12, 20));
        EXPECT_FALSE(t.at("HISTORY", r, "PBVOID").logical());
    }
}

const PostingCase kCases[] = {
    {"RedeemOfTwoItems",
     [](PostingTest& t) {
         addCustomer(t);
         for (const char* item : {"0000150", "0000151"})
             t.add("PAWN", {{"ITEM_NO", text(item)},
                            {"TRX_NO", text("000007")},
                            {"VEND_NO", num(kCustomer)},
                            {"QTY", num(1)},
                            {"COST", num(100)},
                            {"TRXSTN", num(1)}});
         t.rs().trx.platrx = "000007";
         t.line(TrxType::Redeem, {{"ITEM_NO", text("0000150")},
                                  {"RECNO", num(1)},
                                  {"VEND_NO", num(kCustomer)},
                                  {"COST", num(100)},
                                  {"PRINCIPAL", num(100)},
                                  {"AMOUNT", num(112.5)}});
         t.line(TrxType::Redeem, {{"ITEM_NO", text("0000151")},
                                  {"RECNO", num(2)},
                                  {"VEND_NO", num(kCustomer)},
                                  {"COST", num(50)},
                                  {"PRINCIPAL", num(50)},
                                  {"AMOUNT", num(56.25)}});
         setFees(t.rs(), {{1, "5.00"}, {3, "2.50"}});
     },
     [](PostingTest& t) {
         for (uint32_t r : {1u, 2u}) {
             EXPECT_TRUE(t.deletedAt("PAWN", r));
             EXPECT_EQ(t.number("PAWN", r, "TRXSTN"), 0);
         }
         ASSERT_EQ(t.rows("HISTORY"), 3u);
         EXPECT_EQ(t.trimmed("HISTORY", 1, "TRX_TYPE"), "Redeem");
         EXPECT_EQ(t.trimmed("HISTORY", 2, "TRX_TYPE"), "Redeem");
         EXPECT_EQ(t.trimmed("HISTORY", 3, "TRX_TYPE"), "Fees");
         EXPECT_EQ(t.at("HISTORY", 3, "AMOUNT").decimal(), *dbf::Decimal::parse("7.50"));
         EXPECT_EQ(t.at("HISTORY", 3, "COST").decimal(), dbf::Decimal(150));
         expectPostedRows(t, "000001");
         EXPECT_EQ(counter(t, "REDEEMED"), 1);
         EXPECT_EQ(counter(t, "ACTIVE"), 0);
         EXPECT_EQ(t.lastTrx(), "000001");
         EXPECT_EQ(t.rs().trx.platrx, "000000");
     }},
    {"PawnOfThreeItems",
     [](PostingTest& t) {
         addCustomer(t);
         t.setParams({{"PRINT_IL", dbf::Value::logical(true)}});
         for (const char* item : {"0000200", "0000201", "0000202"})
             t.line(TrxType::Pawn, {{"ITEM_NO", text(item)},
                                    {"VEND_NO", num(kCustomer)},
                                    {"QTY", num(1)},
                                    {"COST", num(100)},
                                    {"AMOUNT", num(100)},
                                    {"SET_NO", num(1)}});
         t.rs().trx.feed = "FTTTTTTTTT";
     },
     [](PostingTest& t) {
         ASSERT_EQ(t.rows("PAWN"), 3u);
         for (uint32_t r = 1; r <= 3; ++r) {
             EXPECT_EQ(t.bytes("PAWN", r, "TRX_NO"), "000001");
             EXPECT_EQ(t.bytes("PAWN", r, "FEES_COND"), "FTTTTTTTTT");
             EXPECT_EQ(t.number("PAWN", r, "TRXSTN"), 0);
         }
         EXPECT_EQ(t.rows("HISTORY"), 3u);
         expectPostedRows(t, "000001");
         ASSERT_EQ(t.sink.jobs.size(), 1u);
         EXPECT_EQ(t.sink.jobs[0].layout.toStdString(), "itemlbl");
         EXPECT_EQ(t.sink.jobs[0].printer.toStdString(), "Label printer");
         EXPECT_EQ(t.sink.jobs[0].copies, 1);
         EXPECT_EQ(t.sink.jobs[0].rows, 3);
         dbf::Session bak({t.programFolder()});
         auto copy = bak.open("TrxBak");
         ASSERT_TRUE(copy.ok());
         ASSERT_EQ(*(*copy)->recordCount(), 3u);
         for (uint32_t r = 1; r <= 3; ++r) {
             ASSERT_TRUE((*copy)->goTo(r).ok());
             EXPECT_EQ((*copy)->field("RECNO")->number(), r);
             EXPECT_EQ((*copy)->field("TRX_NO")->bytes(), "000001");
         }
         EXPECT_EQ(counter(t, "ACTIVE"), 2);
     }},
    {"BuyFromHouseAccount5",
     [](PostingTest& t) {
         t.setParams({{"PRINT_IL", dbf::Value::logical(true)}});
         t.line(TrxType::Buy, {{"ITEM_NO", text("0000300")},
                               {"VEND_NO", num(5)},
                               {"QTY", num(2)},
                               {"COST_EA", num(20)},
                               {"COST", num(40)},
                               {"DESC0", text("DRILL")}});
     },
     [](PostingTest& t) {
         ASSERT_EQ(t.rows("MERCH"), 1u);
         EXPECT_EQ(t.number("MERCH", 1, "QTY"), 2);
         EXPECT_EQ(t.trimmed("MERCH", 1, "DESC0"), "DRILL");
         EXPECT_EQ(t.number("MERCH", 1, "TRXSTN"), 0);
         EXPECT_EQ(t.rows("HISTORY"), 1u);
         expectPostedRows(t, "000001");
         ASSERT_EQ(t.sink.jobs.size(), 1u);
         EXPECT_EQ(t.sink.jobs[0].rows, 1);
     }},
    {"BuyOfAnItemInMerch",
     [](PostingTest& t) {
         t.add("MERCH", {{"ITEM_NO", text("0000310")},
                         {"QTY", num(3)},
                         {"DESC0", text("OLD")},
                         {"COST_EA", num(10)},
                         {"TRX_NO", text("000002")}});
         t.line(TrxType::Buy, {{"ITEM_NO", text("0000310")},
                               {"VEND_NO", num(5)},
                               {"QTY", num(2)},
                               {"COST_EA", num(12)},
                               {"COST", num(24)},
                               {"DESC0", text("NEW")}});
     },
     [](PostingTest& t) {
         ASSERT_EQ(t.rows("MERCH"), 1u);
         EXPECT_EQ(t.number("MERCH", 1, "QTY"), 5);
         EXPECT_EQ(t.trimmed("MERCH", 1, "DESC0"), "NEW");
         EXPECT_EQ(t.at("MERCH", 1, "COST_EA").decimal(), dbf::Decimal(12));
         EXPECT_EQ(t.bytes("MERCH", 1, "TRX_NO"), "000001");
     }},
    // Two lines of one new item: one MERCH row holding both, with the later line's fields.
    {"BuyOfOneNewItemOnTwoLines",
     [](PostingTest& t) {
         t.line(TrxType::Buy, {{"ITEM_NO", text("0000320")},
                               {"VEND_NO", num(5)},
                               {"QTY", num(2)},
                               {"DESC0", text("FIRST")}});
         t.line(TrxType::Buy, {{"ITEM_NO", text("0000320")},
                               {"VEND_NO", num(5)},
                               {"QTY", num(1)},
                               {"DESC0", text("SECOND")}});
     },
     [](PostingTest& t) {
         ASSERT_EQ(t.rows("MERCH"), 1u);
         EXPECT_EQ(t.number("MERCH", 1, "QTY"), 3);
         EXPECT_EQ(t.trimmed("MERCH", 1, "DESC0"), "SECOND");
         EXPECT_EQ(t.rows("HISTORY"), 2u);
     }},
    {"Payment",
     [](PostingTest& t) {
         addCustomer(t);
         t.add("PAWN", {{"ITEM_NO", text("0000400")},
                        {"TRX_NO", text("000005")},
                        {"A_DATE", day(2026, 11, 20)},
                        {"PREV_DATE", day(2026, 11, 20)},
                        {"DUEDATE", day(2026, 12, 20)},
                        {"SET_NO", num(1)},
                        {"FEES_COND", text("TTTTTTTTTF")},
                        {"COST", num(100)},
                        {"TRXSTN", num(1)}});
         t.rs().trx.msetno = 2;
         t.rs().trx.feed = "TFTTTTTTTT";
         t.line(TrxType::Paymt, {{"ITEM_NO", text("0000400")},
                                 {"RECNO", num(1)},
                                 {"VEND_NO", num(kCustomer)},
                                 {"COST", num(100)},
                                 {"PRINCIPAL", num(100)},
                                 {"PRIORAMT", num(4.5)},
                                 {"AMTDUE", num(134.5)},
                                 {"AMOUNT", num(30)}});
         setFees(t.rs(), {{2, "3.00"}});
     },
     [](PostingTest& t) {
         EXPECT_FALSE(t.deletedAt("PAWN", 1));
         EXPECT_EQ(t.at("PAWN", 1, "PREV_DATE").date(), dbf::Date::fromYmd(2027, 1, 20));
         EXPECT_EQ(t.at("PAWN", 1, "DUEDATE").date(), dbf::Date::fromYmd(2027, 2, 24));
         EXPECT_EQ(t.number("PAWN", 1, "SET_NO"), 2);
         EXPECT_EQ(t.at("PAWN", 1, "PRIORAMT").decimal(), *dbf::Decimal::parse("4.50"));
         EXPECT_EQ(t.at("PAWN", 1, "AMTDUE").decimal(), *dbf::Decimal::parse("134.50"));
         EXPECT_EQ(t.bytes("PAWN", 1, "FEES_COND"), "TFTTTTTTTT");
         EXPECT_EQ(t.number("PAWN", 1, "TRXSTN"), 0);
         ASSERT_EQ(t.rows("HISTORY"), 2u);
         EXPECT_EQ(t.trimmed("HISTORY", 1, "TRX_TYPE"), "Paymt");
         EXPECT_EQ(t.trimmed("HISTORY", 2, "TRX_TYPE"), "Fees");
         expectPostedRows(t, "000001");
         EXPECT_EQ(counter(t, "ACTIVE"), 1);  // a payment counts nothing
     }},
    {"Layaway",
     [](PostingTest& t) {
         addCustomer(t, 0);
         t.line(TrxType::LayAw, {{"ITEM_NO", text("0000500")},
                                 {"CUST_NO", num(kCustomer)},
                                 {"QTY", num(1)},
                                 {"PRICE", num(200)},
                                 {"DEPOSIT", num(50)},
                                 {"AMTDUE", num(150)},
                                 {"DUEDATE", day(2027, 3, 1)}});
     },
     [](PostingTest& t) {
         ASSERT_EQ(t.rows("LAYAWAY"), 1u);
         EXPECT_EQ(t.number("LAYAWAY", 1, "CUST_NO"), kCustomer);
         EXPECT_EQ(t.number("LAYAWAY", 1, "TRXSTN"), 0);
         EXPECT_EQ(t.at("LAYAWAY", 1, "AMTDUE").decimal(), dbf::Decimal(150));
         EXPECT_EQ(t.rows("HISTORY"), 1u);
         EXPECT_EQ(counter(t, "ACTIVE"), 1);
     }},
    {"LayawaySale",
     [](PostingTest& t) {
         addCustomer(t, 1);
         t.add("LAYAWAY", {{"ITEM_NO", text("0000510")},
                           {"QTY", num(0)},
                           {"CUST_NO", num(kCustomer)},
                           {"TRXSTN", num(1)}});
         t.line(TrxType::LaSale, {{"ITEM_NO", text("0000510")},
                                  {"RECNO", num(1)},
                                  {"CUST_NO", num(kCustomer)},
                                  {"QTY", num(1)},
                                  {"AMOUNT", num(80)}});
     },
     [](PostingTest& t) {
         EXPECT_EQ(t.number("LAYAWAY", 1, "TRXSTN"), 0);
         EXPECT_EQ(t.rows("HISTORY"), 1u);
         EXPECT_EQ(counter(t, "ACTIVE"), 0);
     }},
    {"LayawaySaleOfSomeLeavesTheRestPricedWithWhatIsLeftOfTheDeposit",
     [](PostingTest& t) {
         addCustomer(t, 1);
         // Two at 75 with 50 paid; one sold, counted down at entry.
         t.add("LAYAWAY", {{"ITEM_NO", text("0000511")},
                           {"QTY", num(1)},
                           {"PRICE_EA", num(75)},
                           {"PRICE", num(150)},
                           {"DEPOSIT", num(50)},
                           {"AMTDUE", num(100)},
                           {"CUST_NO", num(kCustomer)},
                           {"TRXSTN", num(1)}});
         t.line(TrxType::LaSale, {{"ITEM_NO", text("0000511")},
                                  {"RECNO", num(1)},
                                  {"CUST_NO", num(kCustomer)},
                                  {"QTY", num(1)},
                                  {"PRICE", num(75)},
                                  {"DEPOSIT", num(50)},
                                  {"AMTDUE", num(25)},
                                  {"AMOUNT", num(25)}});
     },
     [](PostingTest& t) {
         EXPECT_EQ(t.at("LAYAWAY", 1, "QTY").decimal(), dbf::Decimal(1));
         EXPECT_EQ(t.at("LAYAWAY", 1, "PRICE").decimal(), dbf::Decimal(75));
         EXPECT_TRUE(t.at("LAYAWAY", 1, "DEPOSIT").decimal().isZero());
         EXPECT_EQ(t.at("LAYAWAY", 1, "AMTDUE").decimal(), dbf::Decimal(75));
         EXPECT_EQ(t.number("LAYAWAY", 1, "TRXSTN"), 0);
     }},
    {"LayawayPayment",
     [](PostingTest& t) {
         t.add("LAYAWAY", {{"ITEM_NO", text("0000520")},
                           {"QTY", num(1)},
                           {"PRICE", num(200)},
                           {"DEPOSIT", num(50)},
                           {"AMTDUE", num(150)},
                           {"DUEDATE", day(2027, 1, 1)},
                           {"TRXSTN", num(1)}});
         t.line(TrxType::LaPmt, {{"ITEM_NO", text("0000520")},
                                 {"RECNO", num(1)},
                                 {"DEPOSIT", num(80)},
                                 {"AMTDUE", num(120)},
                                 {"DUEDATE", day(2027, 1, 31)},
                                 {"AMOUNT", num(30)}});
     },
     [](PostingTest& t) {
         EXPECT_EQ(t.at("LAYAWAY", 1, "DEPOSIT").decimal(), dbf::Decimal(80));
         EXPECT_EQ(t.at("LAYAWAY", 1, "AMTDUE").decimal(), dbf::Decimal(120));
         EXPECT_EQ(t.at("LAYAWAY", 1, "DUEDATE").date(), dbf::Date::fromYmd(2027, 1, 31));
         EXPECT_EQ(t.number("LAYAWAY", 1, "TRXSTN"), 0);
         EXPECT_EQ(t.rows("HISTORY"), 1u);
     }},
    {"CancelOfARedeem",
     [](PostingTest& t) {
         t.add("PAWN",
               {{"ITEM_NO", text("0000150")}, {"TRX_NO", text("000007")}, {"TRXSTN", num(1)}},
               /*deleted=*/true);
         t.line(TrxType::Redeem, {{"ITEM_NO", text("0000150")}, {"RECNO", num(1)}});
         t.setParams({{"PRINT_IL", dbf::Value::logical(true)}});
     },
     [](PostingTest& t) {
         EXPECT_FALSE(t.deletedAt("PAWN", 1));
         EXPECT_EQ(t.number("PAWN", 1, "TRXSTN"), 0);
         EXPECT_EQ(t.rows("HISTORY"), 0u);
         EXPECT_EQ(t.lastTrx(), "000000");
         EXPECT_TRUE(t.sink.jobs.empty());
     },
     2},
    {"RePawnFreesTheRedeemRow",
     [](PostingTest& t) {
         t.add("HISTORY", {{"ITEM_NO", text("0000600")},
                           {"TRX_TYPE", text("Redeem")},
                           {"TRX_NO", text("000003")},
                           {"TRXSTN", num(1)}});
         t.line(
             TrxType::Pawn,
             {{"ITEM_NO", text("0000600")}, {"RECNO", num(1)}, {"QTY", num(1)}, {"COST", num(70)}});
     },
     [](PostingTest& t) {
         EXPECT_EQ(t.number("HISTORY", 1, "TRXSTN"), 0);
         EXPECT_EQ(t.rows("HISTORY"), 2u);
         EXPECT_EQ(t.rows("PAWN"), 1u);
     }},
    {"RefundOfASale",
     [](PostingTest& t) {
         t.add("MERCH", {{"ITEM_NO", text("0000650")}, {"QTY", num(0)}});
         t.add("HISTORY", {{"ITEM_NO", text("0000650")},
                           {"TRX_TYPE", text("Sale")},
                           {"TRX_NO", text("000004")},
                           {"TRXSTN", num(1)}});
         t.line(TrxType::Refund, {{"ITEM_NO", text("0000650")},
                                  {"RECNO", num(1)},
                                  {"QTY", num(1)},
                                  {"PRICE", num(25)},
                                  {"AMOUNT", num(25)}});
     },
     [](PostingTest& t) {
         ASSERT_EQ(t.rows("MERCH"), 1u);
         EXPECT_EQ(t.number("MERCH", 1, "QTY"), 1);  // back in stock
         EXPECT_EQ(t.number("HISTORY", 1, "TRXSTN"), 0);
         ASSERT_EQ(t.rows("HISTORY"), 2u);
         EXPECT_EQ(t.trimmed("HISTORY", 2, "TRX_TYPE"), "Refund");
     }},
    {"StruckSaleLineIsGivenBack",
     [](PostingTest& t) {
         for (const char* item : {"0000700", "0000701", "0000702"}) {
             t.add("MERCH", {{"ITEM_NO", text(item)}, {"QTY", num(0)}});
             t.line(TrxType::Sale, {{"ITEM_NO", text(item)},
                                    {"RECNO", num(t.rows("MERCH"))},
                                    {"QTY", num(1)},
                                    {"PRICE", num(10)}});
         }
         ASSERT_TRUE(t.area("TRX").goTo(2).ok());
         ASSERT_TRUE(t.area("TRX").deleteRow().ok());
     },
     [](PostingTest& t) {
         EXPECT_EQ(t.number("MERCH", 2, "QTY"), 1);
         EXPECT_EQ(t.number("MERCH", 1, "QTY"), 0);
         ASSERT_EQ(t.rows("HISTORY"), 2u);
         EXPECT_EQ(t.trimmed("HISTORY", 1, "ITEM_NO"), "0000700");
         EXPECT_EQ(t.trimmed("HISTORY", 2, "ITEM_NO"), "0000702");
     }},
    {"FirearmBuyLogsEachFirearmAndPrints4473",
     [](PostingTest& t) {
         t.setParams({{"PRINT4473", dbf::Value::logical(true)}});
         t.line(TrxType::Buy, {{"ITEM_NO", text("0000800")},
                               {"CATEGORY", text("FIRE0001")},
                               {"QTY", num(1)},
                               {"VEND_NO", num(5)}});
         t.line(TrxType::Buy, {{"ITEM_NO", text("0000801")},
                               {"CATEGORY", text("JEWL0001")},
                               {"QTY", num(1)},
                               {"VEND_NO", num(5)}});
         t.line(TrxType::Buy, {{"ITEM_NO", text("0000802")},
                               {"CATEGORY", text("FIRE0002")},
                               {"QTY", num(1)},
                               {"VEND_NO", num(5)}});
     },
     [](PostingTest& t) {
         ASSERT_EQ(t.firearm.logged.size(), 2u);
         EXPECT_EQ(t.firearm.logged[0].item, "0000800");
         EXPECT_EQ(t.firearm.logged[1].item, "0000802");
         for (const auto& entry : t.firearm.logged) {
             EXPECT_FALSE(entry.faout);
             EXPECT_FALSE(entry.showcancel);
             EXPECT_EQ(entry.code, "FALOG     ");
         }
         EXPECT_EQ(t.firearm.begun, 1);
         EXPECT_EQ(t.firearm.fadOpened, 1);
         EXPECT_EQ(t.rows("MERCH"), 3u);
     }},
    {"FirearmSaleIsADisposition",
     [](PostingTest& t) {
         t.add("MERCH", {{"ITEM_NO", text("0000810")}, {"QTY", num(0)}});
         t.line(TrxType::Sale, {{"ITEM_NO", text("0000810")},
                                {"CATEGORY", text("FIRE0001")},
                                {"RECNO", num(1)},
                                {"QTY", num(1)},
                                {"CUST_NO", num(kCustomer)}});
     },
     [](PostingTest& t) {
         ASSERT_EQ(t.firearm.logged.size(), 1u);
         EXPECT_TRUE(t.firearm.logged[0].faout);
         EXPECT_EQ(t.firearm.fadOpened, 0);  // PARAMS.print4473 off
     }},
};

class PostingCases : public PostingTest, public ::testing::WithParamInterface<PostingCase> {};

TEST_P(PostingCases, PostsEndToEnd) {
    const PostingCase& c = GetParam();
    c.arrange(*this);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(post(c.fintrx), PostingOutcome::Ended);
    c.check(*this);
    // Whatever was posted, the workstation is ready for the next transaction.
    EXPECT_EQ(rows("TRX"), 0u);
    EXPECT_EQ(rs().trx.items, 0);
    EXPECT_EQ(rs().trx.trxtypeno, 0);
    EXPECT_EQ(rs().trx.feed, "TTTTTTTTTF");
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"hide", "resetPanel", "unbind", "show", "refresh"}));
    EXPECT_TRUE(st->ui.verifyDone());
}

INSTANTIATE_TEST_SUITE_P(EveryType, PostingCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvora::transactions::test
