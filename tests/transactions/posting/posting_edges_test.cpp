// The posting's edges: the "Fees" row byte for byte, the print question, a redeemed row taken by
// another station, a paid row freed by another station, a failed write and the resumed posting, the
// transfer-out file read back by an independent reader, photos, and the end of the transaction as
// the main window sees it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <type_traits>

#include "config/fee_sample.h"
#include "config/fee_tables.h"
#include "platform/dbf/env.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/os/paths.h"
#include "platform/os/program_error.h"
#include "posting_fixture.h"
#include "records/fad_form.h"
#include "records/faentry_form.h"
#include "records/falog_table.h"
#include "support/fault_env.h"
#include "support/fields.h"
#include "support/shop_tables.h"
#include "transactions/posting/posting_rows.h"
#include "transactions/posting/shop_firearm.h"
#include "transactions/posting/transfer_out.h"

namespace kelvora::transactions::test {
namespace {

constexpr int kCustomer = 500;

class PostingEdgesTest : public PostingTest {
  protected:
    void charge(int fee, const char* amount, std::string name, bool excluded = false) {
        const dbf::Decimal exact = *dbf::Decimal::parse(amount);
        rs().trx.feedata[static_cast<size_t>(fee - 1)] = {fee, excluded, exact, std::move(name)};
        if (!excluded) rs().trx.feetotal += exact;
    }
    // A held PAWN row and a Redeem line for it.
    void redeemLine(const char* item, double cost, int holder = 1) {
        const uint32_t row = add("PAWN", {{"ITEM_NO", text(item)},
                                          {"TRX_NO", text("000007")},
                                          {"VEND_NO", num(kCustomer)},
                                          {"QTY", num(1)},
                                          {"COST", num(cost)},
                                          {"TRXSTN", num(holder)}});
        line(TrxType::Redeem, {{"ITEM_NO", text(item)},
                               {"RECNO", num(row)},
                               {"VEND_NO", num(kCustomer)},
                               {"COST", num(cost)}});
    }
    std::string historyMemo(uint32_t recno) { return bytes("HISTORY", recno, "MEMO"); }
    // The rows not marked deleted (a posting undone leaves its new rows deleted).
    std::vector<uint32_t> liveRows(const std::string& alias) {
        std::vector<uint32_t> live;
        for (uint32_t r = 1; r <= rows(alias); ++r)
            if (!deletedAt(alias, r)) live.push_back(r);
        return live;
    }
};

TEST_F(PostingEdgesTest, TheFeesRowHoldsEachChargedFeeByteForByte) {
    redeemLine("0000150", 100);
    redeemLine("0000151", 60.5);
    charge(1, "5.00", "Storage                       ");
    charge(2, "0.00", "Lost ticket                   ");  // nothing charged
    charge(3, "12.25", "Insurance                     ", /*excluded=*/true);
    charge(4, "13.75", "Late   fee");  // a name shorter than stored is filled out
    ASSERT_EQ(post(), PostingOutcome::Ended);

    ASSERT_EQ(rows("HISTORY"), 3u);
    EXPECT_EQ(bytes("HISTORY", 3, "ITEM_NO"), std::string("\xA0      "));
    EXPECT_EQ(bytes("HISTORY", 3, "CATEGORY"), std::string(8, '\0'));
    EXPECT_EQ(trimmed("HISTORY", 3, "TRX_TYPE"), "Fees");
    EXPECT_EQ(bytes("HISTORY", 3, "TRX_NO"), "000001");
    EXPECT_EQ(number("HISTORY", 3, "QTY"), 0);
    EXPECT_EQ(trimmed("HISTORY", 3, "UNIT"), "");
    EXPECT_EQ(number("HISTORY", 3, "PRICE"), 0);
    EXPECT_EQ(number("HISTORY", 3, "TAX"), 0);
    EXPECT_EQ(number("HISTORY", 3, "VEND_NO"), kCustomer);  // copied from the first line
    EXPECT_EQ(at("HISTORY", 3, "COST").decimal(), *dbf::Decimal::parse("160.50"));
    EXPECT_EQ(at("HISTORY", 3, "AMOUNT").decimal(), *dbf::Decimal::parse("18.75"));
    EXPECT_EQ(historyMemo(3),
              "Pawn Redeem Fees:"
              "\r\nStorage                            5.00"
              "\r\nLate   fee                        13.75");
    EXPECT_EQ(feesMemo("Paymt", {}), "Pawn Paymt Fees:");
}

TEST_F(PostingEdgesTest, APaymentMovesItsLoanByTheChargesOwnRule) {
    ASSERT_TRUE(shoptest::createTable(dataFolder(), config::feesTable()).ok());
    {
        dbf::Session session({dataFolder()});
        ASSERT_TRUE(config::fillSampleFees(session, dataFolder()).ok());
        ASSERT_TRUE(session.closeAll().ok());
    }
    setParams({{"GRACE_DAYS", num(5)}});
    services.paymentPeriod = {};  // the shop's rule: 30-day maturity of set 1, 5 grace days
    for (int paid = 0; paid < 2; ++paid) {
        SCOPED_TRACE(paid == 0 ? "first payment" : "later payment");
        const uint32_t row =
            add("PAWN", {{"ITEM_NO", text("0000400")},
                         {"A_DATE", day(2026, 11, 20)},
                         {"PREV_DATE", paid == 0 ? day(2026, 11, 20) : day(2026, 12, 20)},
                         {"SET_NO", num(1)},
                         {"TRXSTN", num(1)}});
        rs().trx.msetno = 1;
        line(TrxType::Paymt, {{"ITEM_NO", text("0000400")}, {"RECNO", num(row)}});
        ASSERT_EQ(post(), PostingOutcome::Ended);
        // First: from the maturity of the pawn date; later: from the renewal of the last start.
        EXPECT_EQ(at("PAWN", row, "PREV_DATE").date(),
                  paid == 0 ? dbf::Date::fromYmd(2026, 12, 20) : dbf::Date::fromYmd(2027, 1, 19));
        EXPECT_EQ(at("PAWN", row, "DUEDATE").date(),
                  paid == 0 ? dbf::Date::fromYmd(2027, 1, 24) : dbf::Date::fromYmd(2027, 2, 23));
    }
}

// The program's own firearm steps: a firearm Sale goes through the entry form into FALOG with
// its 4473 serial, and the Form 4473 print form prints it.
TEST_F(PostingEdgesTest, AFirearmSaleIsLoggedThroughTheEntryFormAndPrintsItsForm4473) {
    ASSERT_TRUE(shoptest::createTable(dataFolder(), records::falogTable()).ok());
    QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/FAD.kly"),
                QString::fromStdString(programFolder() + "/FAD.kly"));
    setLocal({{"REP_PRT", text("Label printer")}});
    setParams({{"PRINT4473", dbf::Value::logical(true)}});
    add("VENDORS", {{"VEND_NO", num(kCustomer)}, {"LNAME", text("SMITH")}, {"FNAME", text("ANN")}});
    const uint32_t gun = add("MERCH", {{"ITEM_NO", text("0000810")}, {"QTY", num(0)}});
    line(TrxType::Sale, {{"ITEM_NO", text("0000810")},
                         {"CATEGORY", text("FIRE0001")},
                         {"RECNO", num(gun)},
                         {"QTY", num(1)},
                         {"CUST_NO", num(kCustomer)},
                         {"MEMO", text("Model:PYTHON; Ser#K123;")}});
    ShopFirearm shopFirearm(&print);
    services.firearm = &shopFirearm;
    int entries = 0;
    int forms4473 = 0;
    st->ui.onForm(QStringLiteral("faentry"), [&](ui::Form& form) {
        auto& entry = dynamic_cast<records::FaEntryForm&>(form);
        entry.form4473Box()->setText(QStringLiteral("B777"));
        entry.pressDone();
        ++entries;
    });
    st->ui.onForm(QStringLiteral("FAD"), [&](ui::Form& form) {
        dynamic_cast<records::FadForm&>(form).pressPrint();
        ++forms4473;
    });
    EXPECT_EQ(post(), PostingOutcome::Ended);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(forms4473, 1);
    EXPECT_EQ(shopFirearm.values().m4473i, 1);
    ASSERT_EQ(rows("FALOG"), 1u);
    EXPECT_EQ(trimmed("FALOG", 1, "ITEM_NO"), "0000810");
    EXPECT_EQ(trimmed("FALOG", 1, "TRXNO_D"), "000001");
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(sink.jobs[0].layout.toStdString(), "FAD");
    EXPECT_EQ(rows("HISTORY"), 1u);
}

// A firearm sold before its acquisition was logged: the Buy that brings it in completes that row
// and takes its dealer number back into the posting's Form 4473 values.
TEST_F(PostingEdgesTest, AnAcquisitionCompletesTheRowOfAnEarlierDisposition) {
    ASSERT_TRUE(shoptest::createTable(dataFolder(), records::falogTable()).ok());
    add("FALOG", {{"ITEM_NO", text("0000820")},
                  {"DATE_D", day(2026, 12, 1)},
                  {"TRXNO_D", text("000044")},
                  {"FFL_4473", text("9-99-999")},
                  {"FFL_TYPE", dbf::Value::logical(true)}});
    line(TrxType::Buy, {{"ITEM_NO", text("0000820")},
                        {"CATEGORY", text("FIRE0001")},
                        {"QTY", num(1)},
                        {"VEND_NO", num(5)}});
    ShopFirearm shopFirearm(nullptr);
    services.firearm = &shopFirearm;
    st->ui.onForm(QStringLiteral("faentry"),
                  [](ui::Form& form) { dynamic_cast<records::FaEntryForm&>(form).pressDone(); });
    EXPECT_EQ(post(), PostingOutcome::Ended);
    EXPECT_EQ(shopFirearm.values().mffl_d, "9-99-999");
    ASSERT_EQ(rows("FALOG"), 1u);
    EXPECT_EQ(trimmed("FALOG", 1, "TRXNO_A"), "000001");
    EXPECT_EQ(trimmed("FALOG", 1, "TRXNO_D"), "000044");
}

TEST_F(PostingEdgesTest, NoFeesRowWhenNothingWasCharged) {
    redeemLine("0000150", 100);
    ASSERT_EQ(post(), PostingOutcome::Ended);
    ASSERT_EQ(rows("HISTORY"), 1u);
    EXPECT_EQ(trimmed("HISTORY", 1, "TRX_TYPE"), "Redeem");
}

TEST_F(PostingEdgesTest, TicketRowsLeftOnThePageAreAskedAboutAndNoKeepsTheTransaction) {
    redeemLine("0000150", 100);
    rs().trx.platrx = "000007";
    window.rowsStillShown = 2;
    st->ui.expectBox(QStringLiteral("There are still 2 items in inventory list for this "
                                    "transaction. Do you want to exclude those and print now??"),
                     QStringLiteral("Notice:"), ui::Button::No);
    EXPECT_FALSE(FinTrxV(rs(), 1, services).has_value());
    EXPECT_EQ(window.calls, std::vector<std::string>{"returnToList"});
    EXPECT_EQ(rows("TRX"), 1u);
    EXPECT_EQ(rows("HISTORY"), 0u);
    EXPECT_EQ(lastTrx(), "000000");

    // Yes posts without the rows left on the page.
    st->ui.expectBox(QStringLiteral("There are still 2 items in inventory list for this "
                                    "transaction. Do you want to exclude those and print now??"),
                     QStringLiteral("Notice:"), ui::Button::Yes);
    EXPECT_EQ(post(), PostingOutcome::Ended);
    EXPECT_EQ(rows("HISTORY"), 1u);
    EXPECT_TRUE(st->ui.verifyDone());
}

TEST_F(PostingEdgesTest, ARedeemedRowHeldElsewhereStopsThePostingBeforeAnythingIsWritten) {
    setParams({{"PRINT_IL", dbf::Value::logical(true)}});
    redeemLine("0000150", 100);
    redeemLine("0000151", 50, /*holder=*/2);
    charge(1, "5.00", "Storage");
    st->ui.expectBox(QStringLiteral("DBF PAWN Trxmark ERROR: RecNum         2 for station         "
                                    "1 has station value         2"),
                     QStringLiteral("Notice!"));
    EXPECT_EQ(post(), PostingOutcome::RowTakenAway);
    EXPECT_TRUE(st->ui.verifyDone());
    EXPECT_EQ(rows("HISTORY"), 0u);
    EXPECT_FALSE(deletedAt("PAWN", 1));
    EXPECT_EQ(number("PAWN", 1, "TRXSTN"), 1);
    EXPECT_EQ(number("PAWN", 2, "TRXSTN"), 2);
    EXPECT_FALSE(area("PAWN").holdsRecordLock(1));
    EXPECT_FALSE(area("PAWN").holdsRecordLock(2));
    EXPECT_EQ(rows("TRX"), 2u);
    EXPECT_EQ(rs().trx.items, 2);  // the transaction stays open
    EXPECT_TRUE(sink.jobs.empty());
    EXPECT_EQ(window.calls, (std::vector<std::string>{"hide", "show", "refresh"}));

    // Esc then gives both rows back (the one held elsewhere is reported and left alone).
    st->ui.expectBox(QStringLiteral("DBF PAWN Trxmark ERROR: RecNum         2 for station         "
                                    "1 has station value         2"),
                     QStringLiteral("Notice!"));
    EXPECT_EQ(post(2), PostingOutcome::Ended);
    EXPECT_EQ(number("PAWN", 1, "TRXSTN"), 0);
    EXPECT_EQ(number("PAWN", 2, "TRXSTN"), 2);
    EXPECT_EQ(rows("HISTORY"), 0u);
    EXPECT_EQ(rows("TRX"), 0u);
}

// Another station frees a payment's or a layaway sale's reserved row, between the entry and F11
// or while the bill prints: the whole posting is refused with the row named, nothing reaches PAWN,
// LAYAWAY or HISTORY, and the transaction stays open until it is cancelled.
TEST_F(PostingEdgesTest, APaymentOnARowFreedElsewhereRefusesThePostingAndCanBeCancelled) {
    using ::kelvora::testing::money;
    const Fields loan = {{"PREV_DATE", day(2026, 11, 20)}, {"AMTDUE", money("90.00")}};
    const Fields layaway = {{"DEPOSIT", money("10.00")}, {"AMTDUE", money("90.00")}};
    // The unit left of a layaway of two, one of which this sale takes.
    const Fields layawayLeft = {{"PRICE_EA", money("75.00")},
                                {"PRICE", money("150.00")},
                                {"DEPOSIT", money("50.00")},
                                {"AMTDUE", money("100.00")}};
    struct Case {
        const char* name;
        TrxType type;
        const char* table;
        const Fields& kept;  // the row's values the payment would change
        bool whileBillPrints;
    };
    for (const Case& c :
         {Case{"Paymt, freed before F11", TrxType::Paymt, "PAWN", loan, false},
          Case{"Paymt, freed at the bill", TrxType::Paymt, "PAWN", loan, true},
          Case{"LaPmt, freed before F11", TrxType::LaPmt, "LAYAWAY", layaway, false},
          Case{"LaPmt, freed at the bill", TrxType::LaPmt, "LAYAWAY", layaway, true},
          Case{"LaSale, freed before F11", TrxType::LaSale, "LAYAWAY", layawayLeft, false},
          Case{"LaSale, freed at the bill", TrxType::LaSale, "LAYAWAY", layawayLeft, true}}) {
        SCOPED_TRACE(c.name);
        Fields fields = {{"ITEM_NO", text("0000400")},
                         {"TRX_NO", text("000007")},
                         {"QTY", num(1)},
                         {"A_DATE", day(2026, 11, 20)},
                         {"TRXSTN", num(1)}};
        fields.insert(fields.end(), c.kept.begin(), c.kept.end());
        const uint32_t row = add(c.table, fields);
        const uint32_t historyBefore = rows("HISTORY");
        line(c.type, {{"ITEM_NO", text("0000400")},
                      {"RECNO", num(row)},
                      {"VEND_NO", num(kCustomer)},
                      {"CUST_NO", num(kCustomer)},
                      {"DEPOSIT", money("40.00")},
                      {"AMTDUE", money("60.00")},
                      {"PRICE", num(30)},
                      {"COST", num(30)}});
        // The other station's own session on the shared table.
        auto freeElsewhere = [&] {
            dbf::Session other({dataFolder()});
            auto table = other.open(c.table);
            ASSERT_TRUE(table.ok());
            ASSERT_TRUE((*table)->goTo(row).ok());
            ASSERT_TRUE((*table)->replace("TRXSTN", num(0)).ok());
            ASSERT_TRUE((*table)->commit().ok());
            ASSERT_TRUE(other.closeAll().ok());
        };
        if (c.whileBillPrints)
            services.bill = [&](core::RunState&) { freeElsewhere(); };
        else
            freeElsewhere();
        const QString refused =
            QStringLiteral("DBF ") + QString::fromLatin1(c.table) +
            QStringLiteral(" Trxmark ERROR: RecNum") + QString::number(row).rightJustified(10) +
            QStringLiteral(" for station         1 has station value         0");
        st->ui.expectBox(refused, QStringLiteral("Notice!"));
        EXPECT_EQ(post(), PostingOutcome::RowTakenAway);
        EXPECT_TRUE(st->ui.verifyDone());
        services.bill = {};
        EXPECT_EQ(rows("HISTORY"), historyBefore);
        for (const auto& [name, value] : c.kept)
            EXPECT_EQ(at(c.table, row, name.c_str()), value) << name;
        EXPECT_FALSE(area(c.table).holdsRecordLock(row));
        EXPECT_EQ(rows("TRX"), 1u);
        EXPECT_EQ(rs().trx.items, 1);

        // Esc cancels it; the row freed elsewhere is reported again and left free.
        st->ui.expectBox(refused, QStringLiteral("Notice!"));
        EXPECT_EQ(post(2), PostingOutcome::Ended);
        EXPECT_TRUE(st->ui.verifyDone());
        EXPECT_EQ(rows("TRX"), 0u);
        EXPECT_EQ(rows("HISTORY"), historyBefore);
        EXPECT_EQ(number(c.table, row, "TRXSTN"), 0);
        for (const auto& [name, value] : c.kept)
            EXPECT_EQ(at(c.table, row, name.c_str()), value) << name;
        rs().trx.items = 0;
    }
}

// A table that can't be opened or written: its file moved aside and a folder put in its place.
class Blocked {
  public:
    Blocked(core::RunState& rs, const std::string& folder, const std::string& table)
        : rs_(rs), file_(folder + "/" + table + ".DBF") {
        if (rs_.db().area(table)) {
            EXPECT_TRUE(rs_.db().close(table).ok());
        }
        std::filesystem::rename(file_, file_ + ".aside");
        std::filesystem::create_directory(file_);
    }
    ~Blocked() {
        std::filesystem::remove(file_);
        std::filesystem::rename(file_ + ".aside", file_);
    }

  private:
    core::RunState& rs_;
    std::string file_;
};

TEST_F(PostingEdgesTest, AFailedWriteKeepsTheTransactionAndPostingAgainWritesEachLineOnce) {
    setParams({{"PRINT_IL", dbf::Value::logical(true)}});
    for (const char* item : {"0000200", "0000201", "0000202"})
        line(TrxType::Pawn, {{"ITEM_NO", text(item)}, {"QTY", num(1)}, {"COST", num(100)}});
    // The bill (step 4) is the last moment before the rows: HISTORY goes away there.
    std::unique_ptr<Blocked> history;
    services.bill = [&](core::RunState&) {
        if (!history) history = std::make_unique<Blocked>(rs(), dataFolder(), "HISTORY");
    };
    st->ui.expectBoxTitled(QStringLiteral("Program ERROR:"));
    EXPECT_EQ(post(), PostingOutcome::Failed);
    EXPECT_TRUE(st->ui.verifyDone());
    history.reset();
    services.bill = [](core::RunState&) { ADD_FAILURE() << "the bill was made again"; };
    // The inventory rows and the history rows are written together: none of them yet.
    EXPECT_EQ(rows("PAWN"), 0u);
    EXPECT_EQ(rows("HISTORY"), 0u);
    EXPECT_EQ(rows("TRX"), 3u);
    EXPECT_EQ(rs().trx.items, 3);
    EXPECT_TRUE(sink.jobs.empty());
    for (uint32_t r = 1; r <= 3; ++r)
        EXPECT_EQ(number("TRX", r, "TRXSTEP"), 4);

    // Blocking PAWN now stops it before HISTORY too.
    {
        Blocked pawn(rs(), dataFolder(), "PAWN");
        st->ui.expectBoxTitled(QStringLiteral("Program ERROR:"));
        EXPECT_EQ(post(), PostingOutcome::Failed);
    }
    EXPECT_EQ(rows("HISTORY"), 0u);
    EXPECT_EQ(post(), PostingOutcome::Ended);
    EXPECT_EQ(rows("PAWN"), 3u);
    EXPECT_EQ(rows("HISTORY"), 3u);
    for (uint32_t r = 1; r <= 3; ++r)
        EXPECT_EQ(bytes("HISTORY", r, "TRX_NO"), "000001");
    EXPECT_EQ(lastTrx(), "000001");  // the number was kept
    EXPECT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(rows("TRX"), 0u);
}

// The table a posting can't write goes away at the bill: MERCH for a Buy, or HISTORY for a Redeem
// with fees. Nothing of steps 5 and 6 is written; posting again writes every row exactly once.
TEST_F(PostingEdgesTest, AFailureAtStepFiveOrSixIsResumedWithoutWritingARowTwice) {
    struct Case {
        const char* name;
        const char* blocked;
        int stepReached;
    };
    for (const Case c :
         {Case{"Buy, MERCH blocked", "MERCH", 4}, Case{"Redeem, HISTORY blocked", "HISTORY", 4}}) {
        SCOPED_TRACE(c.name);
        const bool buy = std::string(c.blocked) == "MERCH";
        ASSERT_TRUE(area("TRX").zap().ok());
        rs().trx = {};
        const uint32_t stock = add("MERCH", {{"ITEM_NO", text("0000310")}, {"QTY", num(3)}});
        const uint32_t historyBefore = rows("HISTORY");
        uint32_t ticket = 0;
        if (buy) {
            line(TrxType::Buy,
                 {{"ITEM_NO", text("0000310")}, {"QTY", num(2)}, {"VEND_NO", num(5)}});
            line(TrxType::Buy,
                 {{"ITEM_NO", text("0000311")}, {"QTY", num(1)}, {"VEND_NO", num(5)}});
        } else {
            ticket = rows("PAWN") + 1;
            redeemLine("0000150", 100);
            charge(1, "5.00", "Storage");
        }
        std::unique_ptr<Blocked> blocked;
        services.bill = [&](core::RunState&) {
            if (!blocked) blocked = std::make_unique<Blocked>(rs(), dataFolder(), c.blocked);
        };
        st->ui.expectBoxTitled(QStringLiteral("Program ERROR:"));
        EXPECT_EQ(post(), PostingOutcome::Failed);
        blocked.reset();
        for (uint32_t r = 1; r <= rows("TRX"); ++r)
            EXPECT_EQ(number("TRX", r, "TRXSTEP"), c.stepReached);
        EXPECT_EQ(rows("HISTORY"), historyBefore);
        if (buy) {
            EXPECT_EQ(number("MERCH", stock, "QTY"), 3);
        }
        if (!buy) {
            EXPECT_FALSE(deletedAt("PAWN", ticket));
            EXPECT_EQ(number("PAWN", ticket, "TRXSTN"), 1);
        }

        services.bill = {};
        EXPECT_EQ(post(), PostingOutcome::Ended);
        EXPECT_TRUE(st->ui.verifyDone());
        EXPECT_EQ(rows("HISTORY"), historyBefore + 2);  // two Buy lines, or the Redeem and Fees
        if (buy) {
            EXPECT_EQ(number("MERCH", stock, "QTY"), 5);
            EXPECT_EQ(rows("MERCH"), stock + 1);
        } else {
            EXPECT_TRUE(deletedAt("PAWN", ticket));
            EXPECT_EQ(number("PAWN", ticket, "TRXSTN"), 0);
            EXPECT_EQ(trimmed("HISTORY", historyBefore + 2, "TRX_TYPE"), "Fees");
        }
    }
}

// The main window arms the error handler; the tables the posting borrows disarm it, so the
// failure is still reported by the posting's own box and the window comes back.
TEST_F(PostingEdgesTest, WithTheErrorHandlerArmedAFailureIsReportedAndTheWindowComesBack) {
    line(TrxType::Pawn, {{"ITEM_NO", text("0000200")}, {"QTY", num(1)}});
    std::unique_ptr<Blocked> blocked;
    services.bill = [&](core::RunState&) {
        if (!blocked) blocked = std::make_unique<Blocked>(rs(), dataFolder(), "PAWN");
    };
    os::ErrorHandler before = os::setErrorHandler([](const os::FailureReport&) {});
    st->ui.expectBoxTitled(QStringLiteral("Program ERROR:"));
    std::optional<PostingOutcome> outcome;
    try {
        outcome = FinTrxV(rs(), 1, services);
    } catch (...) {
        ADD_FAILURE() << "the failure left the posting";
    }
    os::setErrorHandler(std::move(before));
    blocked.reset();
    EXPECT_EQ(outcome, PostingOutcome::Failed);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"hide", "show", "refresh"}));
    EXPECT_FALSE(st->ui.progressShown());
    EXPECT_EQ(rows("TRX"), 1u);
    EXPECT_EQ(rs().trx.items, 1);
}

// Every write of step 5 (PAWN) and of step 6 (HISTORY) of a three-line Pawn into the record and
// memo files fails in turn, as a full disk or a lost share would: the posting stops with its locks
// released, TRX kept and none of its rows left, and posting again leaves exactly one row per line
// in each table, under the number drawn first.
TEST_F(PostingEdgesTest, AWriteFailureInjectedAtStepFiveOrSixIsResumedWithOneRowPerLine) {
    kelvora::testing::FaultEnv env;
    const dbf::ScopedEnv scoped(env);
    // Files keep the Env they were opened through: every table is opened again through the fault
    // seam here, and closed before the seam goes, however the test ends.
    struct ClosedAtEnd {
        dbf::Session& db;
        ~ClosedAtEnd() { (void)db.closeAll(); }
    } closedAtEnd{rs().db()};
    ASSERT_TRUE(rs().db().closeAll().ok());
    ASSERT_TRUE(core::CreateTrxCursor(rs()).ok());
    ASSERT_TRUE(core::CreateLCTemp(rs()).ok());
    int transaction = 0;
    auto pawnOfThree = [&] {
        ++transaction;
        for (int i = 0; i < 3; ++i)
            line(TrxType::Pawn,
                 {{"ITEM_NO", text("0" + std::to_string(100000 + transaction * 10 + i))},
                  {"QTY", num(1)},
                  {"COST", num(100)}});
    };
    // The record and memo files. A failed index page write is the engine's to detect (its write
    // mark) and repair at the next start; its own fault tests cover that.
    for (const char* table : {"PAWN.DBF", "PAWN.FPT", "HISTORY.DBF", "HISTORY.FPT"}) {
        SCOPED_TRACE(table);
        // Point by point until a posting goes through all of the table's writes without meeting
        // the failing one (the count of points varies a little with the index pages).
        int failedPoints = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE("point " + std::to_string(n));
            const size_t pawnBefore = liveRows("PAWN").size();
            const size_t historyBefore = liveRows("HISTORY").size();
            pawnOfThree();
            env.watch(table);
            env.failAt(n);
            st->ui.expectBoxTitled(QStringLiteral("Program ERROR:"));
            const PostingOutcome outcome = post();
            if (!env.failed()) {
                ASSERT_EQ(outcome, PostingOutcome::Ended);
                (void)st->ui.box({}, QStringLiteral("Program ERROR:"));  // the box not needed
                EXPECT_EQ(liveRows("PAWN").size(), pawnBefore + 3);
                EXPECT_EQ(liveRows("HISTORY").size(), historyBefore + 3);
                break;
            }
            ++failedPoints;
            ASSERT_EQ(outcome, PostingOutcome::Failed);
            EXPECT_TRUE(st->ui.verifyDone());
            EXPECT_EQ(rows("TRX"), 3u);
            EXPECT_EQ(rs().trx.items, 3);
            for (uint32_t r = 1; r <= rows("PAWN"); ++r)
                EXPECT_FALSE(area("PAWN").holdsRecordLock(r));
            // All of the transaction's rows or none.
            EXPECT_EQ(liveRows("PAWN").size(), pawnBefore);
            EXPECT_EQ(liveRows("HISTORY").size(), historyBefore);
            const std::string number = bytes("TRX", 1, "TRX_NO");
            env.failAt(0);
            ASSERT_EQ(post(), PostingOutcome::Ended);
            const std::vector<uint32_t> pawn = liveRows("PAWN");
            const std::vector<uint32_t> history = liveRows("HISTORY");
            ASSERT_EQ(pawn.size(), pawnBefore + 3);
            ASSERT_EQ(history.size(), historyBefore + 3);
            for (size_t r = 0; r < 3; ++r) {
                EXPECT_EQ(bytes("PAWN", pawn[pawnBefore + r], "TRX_NO"), number);
                EXPECT_EQ(bytes("HISTORY", history[historyBefore + r], "TRX_NO"), number);
            }
        }
        EXPECT_GE(failedPoints, 1);
    }
}

// After a failure the clerk may strike lines before posting again: a line not yet written is
// given back, a written one is finished.
TEST_F(PostingEdgesTest, LinesStruckAfterAFailureAreGivenBackOrFinished) {
    const uint32_t sold = add("MERCH", {{"ITEM_NO", text("0000700")}, {"QTY", num(0)}});
    line(TrxType::Sale, {{"ITEM_NO", text("0000700")}, {"RECNO", num(sold)}, {"QTY", num(1)}});
    line(TrxType::Pawn, {{"ITEM_NO", text("0000701")}, {"QTY", num(1)}});
    // The station's copy of the lines (step 7) cannot be made: a folder stands at its name.
    const std::string trxBak = programFolder() + "/TRXBAK.DBF";
    services.bill = [&](core::RunState&) {
        std::filesystem::remove(trxBak);
        std::filesystem::create_directory(trxBak);
        std::ofstream(trxBak + "/in the way") << "x";
    };
    st->ui.expectBoxTitled(QStringLiteral("Program ERROR:"));
    ASSERT_EQ(post(), PostingOutcome::Failed);
    std::filesystem::remove_all(trxBak);
    services.bill = {};
    // Both lines are written (step 6) now; a third line, never posted, is added and struck with
    // them.
    const uint32_t other = add("MERCH", {{"ITEM_NO", text("0000702")}, {"QTY", num(0)}});
    line(TrxType::Sale, {{"ITEM_NO", text("0000702")}, {"RECNO", num(other)}, {"QTY", num(1)}});
    ASSERT_TRUE(area("TRX").goTo(3).ok());
    ASSERT_TRUE(area("TRX").replace("TRXSTEP", num(4)).ok());
    for (uint32_t r : {1u, 3u}) {
        ASSERT_TRUE(area("TRX").goTo(r).ok());
        ASSERT_TRUE(area("TRX").deleteRow().ok());
    }
    EXPECT_EQ(post(), PostingOutcome::Ended);
    EXPECT_TRUE(st->ui.verifyDone());
    ASSERT_EQ(rows("HISTORY"), 2u);  // the two written lines, finished
    EXPECT_EQ(trimmed("HISTORY", 1, "ITEM_NO"), "0000700");
    EXPECT_EQ(trimmed("HISTORY", 2, "ITEM_NO"), "0000701");
    EXPECT_EQ(number("MERCH", other, "QTY"), 1);  // given back
    EXPECT_EQ(number("MERCH", sold, "QTY"), 0);
}

TEST_F(PostingEdgesTest, ATickedSaleWritesTheTransferFileReadBackByAnIndependentReader) {
    const std::string folder = dataFolder() + "/out";
    std::filesystem::create_directory(folder);
    const char* items[] = {"0000900", "0000901", "0000902"};
    for (int i = 0; i < 3; ++i) {
        add("MERCH", {{"ITEM_NO", text(items[i])}, {"QTY", num(0)}});
        line(TrxType::Sale, {{"ITEM_NO", text(items[i])},
                             {"RECNO", num(i + 1)},
                             {"QTY", num(i + 1)},
                             {"COST", num(10.5 * (i + 1))},
                             {"PRICE", num(10.5 * (i + 1))},
                             {"A_DATE", day(2026, 1, 2 + i)},
                             {"DESC0", text("RING " + std::to_string(i))},
                             {"MEMO", text("Ser#" + std::to_string(i) + "\r\nsecond line")}});
    }
    rs().storeTransfer = true;
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 12, 40));
    EXPECT_EQ(transferFileDefaultName(when).toStdString(), "Transfer_2024-03-05_1412");
    const QString bad = QString::fromStdString(dataFolder() + "/missing/Transfer_2024-03-05_1412");
    const QString good = QString::fromStdString(folder + "/Transfer_2024-03-05_1412");
    const QString title = QStringLiteral("Transfer files name:");
    st->ui
        .expectDialog(ui::Interaction::SaveFile, title, std::nullopt)  // no name: asked again
        .expectDialog(ui::Interaction::SaveFile, title, bad)
        .expectBox(QStringLiteral("The transfer files could not be written to ") + bad +
                       QStringLiteral(".\rPlease choose another place for them."),
                   QStringLiteral("Transfer-Out notice."))
        .expectDialog(ui::Interaction::SaveFile, title, good + QStringLiteral(".DBF"))
        .expectBox(QStringLiteral("Now you can take the ") +
                       QString::fromStdString(folder + "/TRANSFER_2024-03-05_1412") +
                       QStringLiteral(".DBF and .FPT transfer files to the other store for "
                                      "transfer-in\rThe other store must also be using same "
                                      "version of Kelvora."),
                   QStringLiteral("Transfer-Out notice."));
    EXPECT_EQ(transferFileDialog(rs()).folder.toStdString(), rs().datapath);
    EXPECT_EQ(post(1, when), PostingOutcome::Ended);
    EXPECT_TRUE(st->ui.verifyDone());
    EXPECT_FALSE(rs().storeTransfer);
    EXPECT_EQ(rows("HISTORY"), 3u);  // posted once, whatever the dialog went through
    for (uint32_t r = 1; r <= 3; ++r)
        EXPECT_EQ(number("MERCH", r, "QTY"), 0);

    // The engine names the tables it creates in capitals; the shop's file systems ignore case.
    const auto found = os::findFileCI(QString::fromStdString(folder),
                                      QStringLiteral("Transfer_2024-03-05_1412.DBF"));
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(os::fileExistsCI(QString::fromStdString(folder),
                                 QStringLiteral("Transfer_2024-03-05_1412.FPT")));
    const std::string path = found->toStdString();
    std::vector<dbf::FieldSpec> layout;
    for (const auto& c : core::trxColumns())
        layout.push_back({c.name, c.type, c.width, c.decimals});
    EXPECT_EQ(shoptest::pythonLayout(path), shoptest::layoutText(layout));
    int exitCode = -1;
    const std::string read = shoptest::runCommand(
        "/usr/bin/python3 '" KELVORA_SOURCE_DIR "/tests/transactions/table_rows.py' '" + path +
            "' TRX_TYPE TRX_NO ITEM_NO QTY PRICE A_DATE DESC0 MEMO",
        exitCode);
    ASSERT_EQ(exitCode, 0) << read;
    std::string expected = "rows 3\n";
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        expected += n + " TRX_TYPE Sale\n" + n + " TRX_NO 000001\n" + n + " ITEM_NO " + items[i] +
                    "\n" + n + " QTY " + n + "\n" + n + " PRICE " +
                    (i == 0   ? "10.5"
                     : i == 1 ? "21.0"
                              : "31.5") +
                    "\n" + n + " A_DATE 2026010" + std::to_string(2 + i) + "\n" + n +
                    " DESC0 RING " + std::to_string(i) + "\n" + n + " MEMO Ser#" +
                    std::to_string(i) + "\\r\\nsecond line\n";
    }
    EXPECT_EQ(read, expected);
}

TEST_F(PostingEdgesTest, ASoldItemsPhotoGoesOnlyWithItsLastOpenRow) {
    const std::string photos = dataFolder() + "/photos";
    std::filesystem::create_directory(photos);
    setLocal({{"PICT_PATH", text(photos)}});
    for (const char* item : {"0000950", "0000951"}) {
        QFile photo(QString::fromStdString(photos + "/I" + item + ".jpg"));
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        add("MERCH", {{"ITEM_NO", text(item)}, {"QTY", num(0)}});
        line(TrxType::Sale,
             {{"ITEM_NO", text(item)}, {"RECNO", num(rows("MERCH"))}, {"QTY", num(1)}});
    }
    // 0000951 is also pledged on an open loan.
    add("PAWN", {{"ITEM_NO", text("0000951")}, {"QTY", num(1)}});
    EXPECT_EQ(post(), PostingOutcome::Ended);
    EXPECT_FALSE(std::filesystem::exists(photos + "/I0000950.jpg"));
    EXPECT_TRUE(std::filesystem::exists(photos + "/I0000951.jpg"));
}

TEST_F(PostingEdgesTest, TheEndRunsTheLoginsCheckAndAnEmptyTransactionOnlyResets) {
    std::vector<std::string> checks;
    rs().hooks.logcheck = [&](core::RunState&, const std::string& m) { checks.push_back(m); };
    rs().trx.items = 0;
    rs().trx.platrx = "000123";
    rs().storeTransfer = true;
    EXPECT_EQ(EndTrx(rs(), services), PostingOutcome::Ended);
    EXPECT_EQ(checks, std::vector<std::string>{"System logins violation!"});
    EXPECT_EQ(rs().trx.platrx, "000000");
    EXPECT_FALSE(rs().storeTransfer);
    EXPECT_EQ(lastTrx(), "000000");
    EXPECT_EQ(window.calls, (std::vector<std::string>{"hide", "resetPanel", "unbind", "show"}));
}

}  // namespace
}  // namespace kelvora::transactions::test
