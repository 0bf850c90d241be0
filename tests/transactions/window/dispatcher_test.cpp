// The action dispatcher over the real main window: the refusals of every page in their order, the
// void checks, and what the first line of a transaction sets (the cancelling entries cancel at
// once, so every path comes back to the page as it was).

#include <gtest/gtest.h>

#include <map>

#include "core/library_text.h"
#include "dispatch_fixture.h"
#include "platform/ui/date_format.h"

namespace kelvora::transactions::testing {
namespace {

constexpr int kHistory = 1, kMerch = 2, kPawn = 3, kLayAway = 4;

class DispatcherTest : public DispatchFixture {
  protected:
    DispatcherTest() {
        dbf::WorkArea& params = area("PARAMS");
        EXPECT_TRUE(params.goTop().ok());
        EXPECT_TRUE(params.replace("HOLD_DAYS", num(30)).ok());
        const dbf::Value today = dbf::Value::date(daysAgo(clock, 0));
        const dbf::Value old = dbf::Value::date(daysAgo(clock, 40));
        auto pawn = [&](const char* key, const char* item, const char* trx, double vend) {
            rows[key] = addRow("PAWN", {{"ITEM_NO", text(item)},
                                        {"TRX_NO", text(trx)},
                                        {"VEND_NO", num(vend)},
                                        {"VENDORNAME", text(key)},
                                        {"A_DATE", old},
                                        {"PRINCIPAL", num(100)}});
        };
        pawn("A", "0000201", "000010", 150);
        pawn("B", "0000202", "000010", 150);
        pawn("C", "0000203", "000011", 160);
        pawn("H", "0000204", "000012", 150);
        pawn("HC", "0000205", "000013", 160);
        rows["PD"] = addRow("PAWN", {{"ITEM_NO", text("0000405")}, {"VEND_NO", num(150)}}, true);
        auto merch = [&](const char* key, const char* item, double vend,
                         const dbf::Value& acquired) {
            rows[key] = addRow("MERCH", {{"ITEM_NO", text(item)},
                                         {"DESC0", text(key)},
                                         {"QTY", num(3)},
                                         {"VEND_NO", num(vend)},
                                         {"A_DATE", acquired},
                                         {"COST_EA", num(10)}});
        };
        merch("M1", "0000301", 50, old);
        merch("MH", "0000302", 50, old);
        merch("MB", "0000303", 150, today);
        merch("MS", "0000304", 5, today);
        merch("MBH", "0000305", 150, today);
        auto history = [&](const char* key, const char* item, const char* type, double cust,
                           double vend) {
            rows[key] =
                addRow("HISTORY", {{"TRX_NO", text("0000" + std::to_string(20 + rows.size()))},
                                   {"ITEM_NO", text(item)},
                                   {"TRX_TYPE", text(type)},
                                   {"CUST_NO", num(cust)},
                                   {"VEND_NO", num(vend)},
                                   {"DATE", today}});
        };
        history("S", "0000401", "Sale", 150, 0);
        history("S2", "0000402", "Sale", 170, 0);
        history("R", "0000403", "Redeem", 150, 150);
        history("R2", "0000404", "Redeem", 160, 160);
        history("RP", "0000201", "Redeem", 150, 150);
        history("RD", "0000405", "Redeem", 150, 150);
        history("BU", "0000406", "Buy", 0, 150);
        auto layaway = [&](const char* key, const char* item, const char* trx, double cust) {
            rows[key] = addRow("LAYAWAY", {{"ITEM_NO", text(item)},
                                           {"TRX_NO", text(trx)},
                                           {"CUST_NO", num(cust)},
                                           {"CUSTNAME", text(key)},
                                           {"QTY", num(1)},
                                           {"DATE", old}});
        };
        layaway("L1", "0000501", "000030", 150);
        layaway("L2", "0000502", "000031", 170);
        layaway("LH", "0000503", "000032", 150);
        for (const char* item : {"0000204", "0000205", "0000302", "0000305", "0000503"})
            hold(item);
    }

    std::map<std::string, uint32_t> rows;
};

const char* tableOf(int page) {
    static const char* names[] = {"", "HISTORY", "MERCH", "PAWN", "LAYAWAY"};
    return names[page];
}

struct OpenLine {
    TrxType type;
    int button;
    const char* item;
    double vend;
    double cust;
    bool struck = false;
};

struct RefusalCase {
    const char* name;
    int page;
    int button;
    int level;
    const char* row;  // the page's current row; "" none shown
    std::optional<OpenLine> open;
    const char* message;  // "" no box
    const char* entry;    // the entry that ran, "" none
};

const RefusalCase kRefusals[] = {
    // Pawn page.
    {"PawnNeedsLevel3", kPawn, 1, 2, "A", {}, "Requires Level 3 Access", ""},
    {"PaymentNeedsLevel2", kPawn, 2, 1, "A", {}, "Requires Level 2 Access", ""},
    {"PaymentOfAnotherCustomer", kPawn, 2, 5, "C", OpenLine{TrxType::Paymt, 2, "0000201", 150, 0},
     "Selected item belongs to another Customer", ""},
    {"PaymentOnSameItem", kPawn, 2, 5, "A", OpenLine{TrxType::Paymt, 2, "0000201", 150, 0},
     "Cannot make payment on same item again!", ""},
    {"PaymentOnSameItemStruckOut", kPawn, 2, 5, "A",
     OpenLine{TrxType::Paymt, 2, "0000201", 150, 0, true},
     "Cannot make payment on same item again!", ""},
    {"RedeemSameItem", kPawn, 3, 5, "A", OpenLine{TrxType::Redeem, 3, "0000201", 150, 0},
     "Cannot Redeem same item again!", ""},
    {"PaymentOnHeldItem", kPawn, 2, 5, "H", {}, "Item is On Hold/Confiscate!", ""},
    {"RedeemHeldItem", kPawn, 3, 5, "H", {}, "Item is On Hold/Confiscate!", ""},
    {"PawnWithHeldRowShown", kPawn, 1, 5, "H", {}, "", "invget(2)"},
    {"LevelBeforeHold", kPawn, 2, 1, "H", {}, "Requires Level 2 Access", ""},
    {"CustomerBeforeHold", kPawn, 2, 5, "HC", OpenLine{TrxType::Paymt, 2, "0000201", 150, 0},
     "Selected item belongs to another Customer", ""},
    {"SecondPaymentOfTheTicket", kPawn, 2, 5, "B", OpenLine{TrxType::Paymt, 2, "0000201", 150, 0},
     "", "invget(6)"},
    {"PrPmtWithoutBit8", kPawn, 4, 5, "A", {}, "", ""},
    {"PaymentWithNoRowShown", kPawn, 2, 5, "", {}, "", ""},
    {"PawnWithNoRowShown", kPawn, 1, 5, "", {}, "", "invget(2)"},
    {"NobodyLoggedIn", kPawn, 1, 0, "A", {}, "", ""},
    // Merch page.
    {"BuyNeedsLevel3", kMerch, 1, 2, "M1", {}, "Requires Level 3 Access", ""},
    {"LayAwayAtLevel2", kMerch, 3, 2, "M1", {}, "", "invgo(2)"},
    {"ScrapNeedsLevel4", kMerch, 4, 2, "M1", {}, "Requires Level 4 Access", ""},
    {"SellHeldItem", kMerch, 2, 5, "MH", {}, "Item is On Hold/Confiscate!", ""},
    {"SellInsideBuyHold", kMerch, 2, 5, "MB", {}, "buy hold", ""},
    {"LayAwayInsideBuyHold", kMerch, 3, 5, "MB", {}, "buy hold", ""},
    {"ScrapInsideBuyHold", kMerch, 4, 5, "MB", {}, "buy hold", ""},
    {"StoreAccountSellsAtOnce", kMerch, 2, 5, "MS", {}, "", "invgo(1)"},
    {"HoldBeforeBuyHold", kMerch, 4, 5, "MBH", {}, "Item is On Hold/Confiscate!", ""},
    {"BuyOfHeldRow", kMerch, 1, 5, "MH", {}, "", "invget(1)"},
    {"SellWithNoRowShown", kMerch, 2, 5, "", {}, "", ""},
    // History page.
    {"RefundNeedsLevel4", kHistory, 1, 3, "S", {}, "Requires Level 4 Access", ""},
    {"VoidNeedsLevel4", kHistory, 3, 3, "S", {}, "Requires Level 4 Access", ""},
    {"RefundSoldToAnother", kHistory, 1, 5, "S2", OpenLine{TrxType::Refund, 1, "0000401", 0, 150},
     "Selected refund item was sold to another customer!", ""},
    {"RefundSameItem", kHistory, 1, 5, "S", OpenLine{TrxType::Refund, 1, "0000401", 0, 150},
     "Cannot refund same item again!", ""},
    {"SpecialRefundTakenAgain", kHistory, 1, 5, "BU",
     OpenLine{TrxType::Refund, 1, "0000406", 0, 150}, "", "invget(4)"},
    {"RefundWithNoRowShown", kHistory, 1, 5, "", {}, "", "invget(4)"},
    {"RePawnSameItem", kHistory, 2, 5, "R", OpenLine{TrxType::Pawn, 2, "0000403", 150, 0},
     "Cannot RePawn same item again!", ""},
    {"RePawnNeedsLevel2", kHistory, 2, 1, "R", {}, "Requires Level 2 Access", ""},
    {"RePawnOfASale", kHistory, 2, 5, "S", {}, "Item was not a Redeem", ""},
    {"RePawnOfAnotherCustomer", kHistory, 2, 5, "R2", OpenLine{TrxType::Pawn, 2, "0000403", 150, 0},
     "Selected item belongs to another Customer", ""},
    {"RePawnOfAnItemInPawn", kHistory, 2, 5, "RP", {}, "Item is already in pawn!", ""},
    {"RePawnAfterTheDeletedPawn", kHistory, 2, 5, "RD", {}, "", "invget(3)"},
    {"HistoryHasNoButton4", kHistory, 4, 5, "S", {}, "", ""},
    {"RePawnWithNoRowShown", kHistory, 2, 5, "", {}, "", ""},
    // LayAway page.
    {"LaSaleOfAnotherCustomer", kLayAway, 1, 5, "L2",
     OpenLine{TrxType::LaSale, 1, "0000501", 0, 150}, "Selected item belongs to another customer",
     ""},
    {"PartPaymentSameItem", kLayAway, 2, 5, "L1", OpenLine{TrxType::LaPmt, 2, "0000501", 0, 150},
     "Cannot make payment on same item again!", ""},
    {"LaSaleHeld", kLayAway, 1, 5, "LH", {}, "Item is On Hold/Confiscate!", ""},
    {"PartPaymentHeld", kLayAway, 2, 5, "LH", {}, "Item is On Hold/Confiscate!", ""},
    {"LaSale", kLayAway, 1, 1, "L1", {}, "", "invgo(3)"},
    {"LayAwayHasNoButton3", kLayAway, 3, 5, "L1", {}, "", ""},
};

class Refusals : public DispatcherTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, FirstFailingCheckSpeaksAndNothingChanges) {
    const RefusalCase& c = GetParam();
    openDispatcher(c.page);
    if (c.open)
        openTrx(c.open->type, c.open->button, c.open->item, c.open->vend, c.open->cust,
                c.open->struck);
    if (*c.row != '\0')
        onRow(tableOf(c.page), rows.at(c.row));
    else
        offRows(tableOf(c.page));
    const std::string before = stateNow();
    rs->maccess = c.level;
    QString message = QString::fromLatin1(c.message);
    if (message == QStringLiteral("buy hold"))
        message = QStringLiteral("Item is on required 30 day hold until ") +
                  ui::DateFormat::fromLocale().text(clock.today().addDays(30));
    if (!message.isEmpty()) ui.expectBox(message, QStringLiteral("Notice!"));
    dispatcher->transx(c.button);
    EXPECT_TRUE(ui.verifyDone());
    const std::vector<std::string> expectedEntries =
        *c.entry ? std::vector<std::string>{c.entry} : std::vector<std::string>{};
    EXPECT_EQ(entryCalls, expectedEntries);
    // A cancelling entry cancels at once, so an accepted action comes back to the same state too.
    EXPECT_EQ(stateNow(), before);
    EXPECT_EQ(boxesAndBeeps().size(), message.isEmpty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Pages, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the void checks ----

struct VoidCase {
    const char* name;
    const char* type;
    int age;  // days before today
    bool held;
    bool pbvoid;
    const char* outcome;  // "box <text>", "beep", "box+beep", "beep+box", "ask"
};

const VoidCase kVoids[] = {
    {"HeldItemsConfisRowPasses", "Confis", 0, true, false, "ask"},
    {"HeldItemsSaleRow", "Sale", 0, true, false, "box Item is On Hold/Confiscate!"},
    {"HeldItemsPawnRow", "Pawn", 0, true, false, "box Item is On Hold/Confiscate!"},
    {"FeesBeepsOnly", "Fees", 0, false, false, "beep"},
    {"DelinqBeepsOnly", "Delinq", 0, false, false, "beep"},
    {"RefundBeepsOnly", "Refund", 0, false, false, "beep"},
    {"VoidedPawnKeptForPolice", "Pawn", 0, false, true, "box+beep"},
    {"VoidedBuyKeptForPolice", "Buy", 0, false, true, "box+beep"},
    {"VoidedSaleIsAsked", "Sale", 0, false, true, "ask"},
    {"FourDaysOldPasses", "Buy", 4, false, false, "ask"},
    {"FiveDaysOld", "Buy", 5, false, false, "beep+box"},
    {"OldScrapIsAsked", "Scrap", 30, false, false, "ask"},
};

class VoidChecks : public DispatcherTest, public ::testing::WithParamInterface<VoidCase> {};

TEST_P(VoidChecks, BoxBeepOrTheQuestion) {
    const VoidCase& c = GetParam();
    const uint32_t row = addRow("HISTORY", {{"TRX_NO", text("000090")},
                                            {"ITEM_NO", text("0000901")},
                                            {"TRX_TYPE", text(c.type)},
                                            {"DATE", dbf::Value::date(daysAgo(clock, c.age))},
                                            {"PBVOID", dbf::Value::logical(c.pbvoid)}});
    if (c.held) hold("0000901");
    openDispatcher(kHistory);
    onRow("HISTORY", row);
    const std::string before = stateNow();
    const std::string outcome = c.outcome;
    const QString notice = QStringLiteral("Notice!");
    if (outcome.rfind("box ", 0) == 0) {
        ui.expectBox(QString::fromStdString(outcome.substr(4)), notice);
    } else if (outcome == "box+beep") {
        ui.expectBox(QStringLiteral("This Pawn/Buy transaction has already been voided and is kept "
                                    "for police records only!"),
                     notice);
    } else if (outcome == "beep+box") {
        ui.expectBox(QStringLiteral("Transaction is over 4 days old!"), notice);
    } else if (outcome == "ask") {
        ui.expectBox(QStringLiteral("Void transaction at history cursor?"),
                     QStringLiteral("Notice:"), ui::Button::No,
                     ui::box::kYesNo + ui::box::kDefaultSecond);
    }
    dispatcher->transx(3);
    EXPECT_TRUE(ui.verifyDone());
    std::vector<std::string> kinds;
    for (const std::string& line : boxesAndBeeps())
        kinds.push_back(line.substr(0, line.find(' ')));
    const std::map<std::string, std::vector<std::string>> order = {{"beep", {"beep"}},
                                                                   {"box+beep", {"box", "beep"}},
                                                                   {"beep+box", {"beep", "box"}},
                                                                   {"ask", {"box"}}};
    if (outcome.rfind("box ", 0) == 0)
        EXPECT_EQ(kinds, std::vector<std::string>{"box"});
    else
        EXPECT_EQ(kinds, order.at(outcome));
    // No: nothing changes and no transaction opens.
    EXPECT_TRUE(entryCalls.empty());
    EXPECT_EQ(stateNow(), before);
    EXPECT_EQ(rs->trx.trxtypeno, 0);
}

INSTANTIATE_TEST_SUITE_P(History, VoidChecks, ::testing::ValuesIn(kVoids),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatcherTest, YesRunsTheVoidWithoutOpeningATransaction) {
    openDispatcher(kHistory);
    onRow("HISTORY", rows.at("S"));
    rs->maccess = 4;
    ui.expectBox(QStringLiteral("Void transaction at history cursor?"), QStringLiteral("Notice:"),
                 ui::Button::Yes);
    dispatcher->transx(3);
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_EQ(entryCalls, std::vector<std::string>{"void"});
    EXPECT_EQ(rs->trx.items, 0);
    EXPECT_EQ(count("TRX"), 0u);
    EXPECT_EQ(endTrxCalls, 0);
}

// ---- the first line ----

struct FirstLineCase {
    const char* name;
    int page;
    int button;
    const char* row;
    const char* type;     // LOCAL.trx_type and the panel's title
    const char* platrx;   // while the entry runs
    const char* origtrx;  // "" unchanged
    int origAgo;          // the pawn's a_date / the layaway's date, days ago; -1 unchanged
    bool brrecSet;
};

const FirstLineCase kFirstLines[] = {
    {"NewPawn", kPawn, 1, "A", "Pawn", "000000", "000010", 40, false},
    {"NewPawnOnAnEmptyPage", kPawn, 1, "", "Pawn", "000000", "", -1, false},
    {"Payment", kPawn, 2, "A", "Paymt", "000010", "000010", 40, true},
    {"Redeem", kPawn, 3, "C", "Redeem", "000011", "000011", 40, true},
    {"PrPmt", kPawn, 4, "A", "PrPmt", "000010", "000010", 40, true},
    {"Buy", kMerch, 1, "M1", "Buy", "000000", "", -1, false},
    {"Sell", kMerch, 2, "M1", "Sale", "000000", "", -1, false},
    {"LayAway", kMerch, 3, "M1", "LayAw", "000000", "", -1, false},
    {"Refund", kHistory, 1, "S", "Refund", "000000", "", -1, false},
    {"RePawn", kHistory, 2, "R", "Pawn", "000000", "", -1, false},
    {"LaSale", kLayAway, 1, "L1", "LaSale", "000030", "000030", 40, true},
    {"PartPayment", kLayAway, 2, "L2", "LaPmt", "000031", "000031", 40, true},
};

class FirstLine : public DispatcherTest, public ::testing::WithParamInterface<FirstLineCase> {};

TEST_P(FirstLine, OpensTheTransactionOfTheButtonAndComesBackAfterTheCancel) {
    const FirstLineCase& c = GetParam();
    setBit8(true);
    openDispatcher(c.page);
    if (*c.row != '\0')
        onRow(tableOf(c.page), rows.at(c.row));
    else
        offRows(tableOf(c.page));
    rs->trx.origtrx = {"OLD"};
    rs->trx.origdatec = {dbf::Date{1}};
    rs->brrec[static_cast<size_t>(c.page)] = 0;
    const std::string before = stateNow();
    std::string seenPlatrx, seenButtons, seenKeys;
    int seenItems = 0;
    bool seenTransfer = true;
    uint32_t seenBrrec = 0;
    QString seenTitle;
    entryRuns = [&] {
        seenItems = rs->trx.items;
        seenPlatrx = rs->trx.platrx;
        seenButtons = shownButtons();
        seenKeys = fkeyNames();
        seenTransfer = child<QCheckBox>("Transfer")->isEnabled();
        seenBrrec = rs->brrec[static_cast<size_t>(c.page)];
        seenTitle = child<QGroupBox>("TrxWin")->title();
    };
    rs->maccess = 5;
    dispatcher->transx(c.button);
    EXPECT_TRUE(ui.verifyDone());
    ASSERT_EQ(entryCalls.size(), 1u);
    EXPECT_EQ(seenItems, 1);
    EXPECT_EQ(seenPlatrx, c.platrx);
    EXPECT_EQ(seenButtons, std::to_string(c.button));
    // Only the pressed button's key among F2..F5.
    std::string actionKeys;
    for (int n = 1; n <= 4; ++n)
        actionKeys += n == c.button ? "transx(" + std::to_string(n) + ") " : std::string("- ");
    EXPECT_EQ(seenKeys.substr(0, actionKeys.size()), actionKeys) << seenKeys;
    EXPECT_EQ(seenTransfer, c.page != kMerch);
    EXPECT_EQ(seenTitle.toStdString(), std::string(c.type) + " List");
    EXPECT_EQ(localNumber("CTRL_NO"), c.button);
    EXPECT_EQ(localText("TRX_TYPE"), c.type);
    if (*c.origtrx != '\0') {
        EXPECT_EQ(rs->trx.origtrx.front(), c.origtrx);
        EXPECT_EQ(rs->trx.origdatec.front(), daysAgo(clock, c.origAgo));
    } else {
        EXPECT_EQ(rs->trx.origtrx.front(), "OLD");
        EXPECT_EQ(rs->trx.origdatec.front(), dbf::Date{1});
    }
    if (c.brrecSet) {
        EXPECT_EQ(seenBrrec, rows.at(c.row));
    }
    // The cancelling entry cancelled: the page's buttons and keys are back, the ticket let go.
    EXPECT_EQ(endTrxCalls, 1);
    EXPECT_EQ(rs->trx.platrx, "000000");
    EXPECT_EQ(stateNow(), before);
}

INSTANTIATE_TEST_SUITE_P(Pages, FirstLine, ::testing::ValuesIn(kFirstLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatcherTest, ThePagesOnlyTicketRowsWhileThePaymentRuns) {
    openDispatcher(kPawn);
    onRow("PAWN", rows.at("A"));
    rs->maccess = 5;
    std::vector<std::string> shown;
    entryRuns = [&] { shown = shownItems(kPawn); };
    dispatcher->transx(2);
    EXPECT_EQ(shown, (std::vector<std::string>{"0000201", "0000202"}));
}

TEST_F(DispatcherTest, TheButtonGoesWhenThePageHasNoRowLeftForIt) {
    openDispatcher(kLayAway);
    onRow("LAYAWAY", rows.at("L1"));
    rs->maccess = 5;
    // An entry that takes the ticket's only row and keeps its line.
    dispatcher->entries().invgo = [this](int) {
        ASSERT_TRUE(area("LAYAWAY").goTo(rows.at("L1")).ok());
        ASSERT_TRUE(area("LAYAWAY").replace("TRXSTN", num(kStation)).ok());
        rs->vars.set("item_no", text("0000501"));
        ASSERT_TRUE(SaveResetTrx(*rs, window.get()).ok());
    };
    dispatcher->transx(1);
    EXPECT_EQ(rs->trx.items, 1);
    EXPECT_EQ(shownButtons(), "");
    EXPECT_EQ(fkeyNames().substr(0, 1), "-");
}

// A payment or redemption line claims its row, which the page then hides.
class NextKey : public DispatcherTest, public ::testing::WithParamInterface<int> {};

TEST_P(NextKey, ActsOnAListedRowNotTheOneTheLineHid) {
    const int button = GetParam();
    openDispatcher(kPawn);
    onRow("PAWN", rows.at("A"));
    rs->maccess = 5;
    // An entry that claims the current row and keeps its line, as the real one does.
    std::vector<std::string> entered;
    dispatcher->entries().invget = [this, &entered](int) {
        dbf::WorkArea& pawn = area("PAWN");
        entered.push_back(core::trimBoth(pawn.field("ITEM_NO")->bytes()));
        ASSERT_TRUE(pawn.replace("TRXSTN", num(kStation)).ok());
        rs->vars.set("item_no", text(entered.back()));
        rs->vars.set("vend_no", num(150));
        ASSERT_TRUE(SaveResetTrx(*rs, window.get()).ok());
    };
    dispatcher->transx(button);
    EXPECT_EQ(area("PAWN").recno(), rows.at("B"));
    const QModelIndex current = window->grid(kPawn)->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(shownItems(kPawn).at(static_cast<size_t>(current.row())), "0000202");
    dispatcher->transx(button);
    EXPECT_EQ(entered, (std::vector<std::string>{"0000201", "0000202"}));
    EXPECT_TRUE(boxesAndBeeps().empty());
    EXPECT_EQ(shownButtons(), "");  // the ticket has no row left
}

INSTANTIATE_TEST_SUITE_P(PaymentAndRedeem, NextKey, ::testing::Values(2, 3));

TEST_F(DispatcherTest, AfterAPrincipalPaymentEveryButtonIsBack) {
    setBit8(true);
    openDispatcher(kPawn);
    onRow("PAWN", rows.at("A"));
    rs->maccess = 5;
    // The principal payment ends its own transaction, without the pipeline.
    dispatcher->entries().PrPmt = [this] {
        rs->trx.items = 0;
        window->endTrxPanel();
    };
    dispatcher->transx(4);
    EXPECT_EQ(rs->trx.platrx, "000000");
    EXPECT_EQ(shownButtons(), "1 2 3 4");
    EXPECT_EQ(fkeyNames(),
              "transx(1) transx(2) transx(3) transx(4) stat(6) stat(7) stat(8) stat(9)");
}

TEST_F(DispatcherTest, ItemDoneCountsStruckLinesAndItemInStockItsTables) {
    openDispatcher(kPawn);
    openTrx(TrxType::Paymt, 2, "0000201", 150, 0, true);
    EXPECT_TRUE(ItemDone(*rs, "0000201"));
    EXPECT_FALSE(ItemDone(*rs, "0000202"));
    EXPECT_TRUE(ItemInStock(*rs, "0000201", "PAWN"));
    EXPECT_FALSE(ItemInStock(*rs, "0000405", "PAWN"));  // its one row is deleted
    EXPECT_TRUE(ItemInStock(*rs, "0000501", "LAYAWAY"));
    ASSERT_TRUE(area("LAYAWAY").goTo(rows.at("L1")).ok());
    ASSERT_TRUE(area("LAYAWAY").replace("QTY", num(0)).ok());
    EXPECT_FALSE(ItemInStock(*rs, "0000501", "LAYAWAY"));
    EXPECT_FALSE(ItemInStock(*rs, "0000201", "MERCH"));
}

}  // namespace
}  // namespace kelvora::transactions::testing
