// The reprint store: the reprint file's bytes, its lengths checked against the bytes there, the
// last bill printed again with the same values, and the bill of a history row with its checks.

#include "transactions/bills/reprint.h"

#include <gtest/gtest.h>

#include <QFile>

#include "bill_fixture.h"
#include "platform/dbf/record_vars.h"
#include "platform/os/program_error.h"
#include "support/fault_env.h"
#include "transactions/bills/bill_print.h"

namespace kelvora::transactions::billtest {
namespace {

BillValues sampleValues() {
    BillValues v;
    v.pbno = 17;
    v.origtrx = "000042";
    v.origdatec = "11/21/26";
    v.cusdat = "John Smith\r\n12 Oak Lane";
    v.itemdat = "0000101       1 Ring, 14k gold";
    v.bv_str = "Loan:   100.00";
    v.lv_str = "Footer";
    return v;
}

TEST(ReprintFile, BytesAreTheLinesAndLengthsInOrder) {
    EXPECT_EQ(reprintText(sampleValues()),
              "        17\r\n000042\r\n11/21/26\r\n        23\r\nJohn Smith\r\n12 Oak Lane\r\n"
              "        30\r\n0000101       1 Ring, 14k gold\r\n"
              "Loan:   100.00_LV_STR_Footer");
    const auto back = parseReprintText(reprintText(sampleValues()));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->pbno, 17);
    EXPECT_EQ(back->origtrx, "000042");
    EXPECT_EQ(back->origdatec, "11/21/26");
    EXPECT_EQ(back->cusdat, sampleValues().cusdat);
    EXPECT_EQ(back->itemdat, sampleValues().itemdat);
    EXPECT_EQ(back->bv_str, "Loan:   100.00");
    EXPECT_EQ(back->lv_str, "Footer");
}

TEST(ReprintFile, BlocksWithoutTheirLineEndsReadAsWell) {
    const auto back = parseReprintText(
        "        17\r\n000042\r\n11/21/26\r\n        11\r\n12 Oak Lane        30\r\n"
        "0000101       1 Ring, 14k goldLoan:   100.00_LV_STR_Footer");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->cusdat, "12 Oak Lane");
    EXPECT_EQ(back->itemdat, sampleValues().itemdat);
    EXPECT_EQ(back->bv_str, "Loan:   100.00");
}

TEST(ReprintFile, TruncatedOrMalformedTextsAreRefused) {
    const std::string good = reprintText(sampleValues());
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"empty", ""},
        {"cut inside cusdat", good.substr(0, 40)},
        {"cut inside itemdat", good.substr(0, good.find("Ring"))},
        {"cut before the footer mark", good.substr(0, good.find("_LV_STR_"))},
        {"cusdat longer than the file", "        17\r\n000042\r\n11/21/26\r\n 999999999\r\nJohn"},
        {"a length of ten digits", "0\r\n\r\n\r\n9999999999\r\nx"},
        {"a negative length", "0\r\n\r\n\r\n        -5\r\nx"},
        {"letters for a length", "0\r\n\r\n\r\n      12ab\r\nx"},
        {"letters for pbno", "  abc\r\n\r\n\r\n         0\r\n         0\r\n_LV_STR_"},
    };
    for (const auto& [name, text] : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(parseReprintText(text).has_value());
    }
    // Lengths of zero and a footer past 2000 bytes: read, the footer cut at 2000 further bytes.
    BillValues v = sampleValues();
    v.cusdat.clear();
    v.itemdat.clear();
    v.lv_str = std::string(3000, 'x');
    const auto cut = parseReprintText(reprintText(v));
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->lv_str.size(), 2000 - v.bv_str.size() - 8);
}

class ReprintTest : public BillFixture {
  protected:
    ReprintTest() {
        for (const char* name : {"TransGr", "TransTxt", "TransCu"})
            EXPECT_TRUE(QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/") +
                                        QLatin1String(name) + QStringLiteral(".kly"),
                                    dir.filePath(QLatin1String(name) + QStringLiteral(".kly"))));
    }
    // What posting leaves: TRX emptied (the bill kept its own copy of the lines).
    void postLines() { ASSERT_TRUE(area("TRX").zap().ok()); }
    void writeReprintFile(const std::string& bytes) {
        QFile file(dir.filePath(QStringLiteral("reprint")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // A posted two-line Sale (price 10 and 5.55) with its HISTORY rows and the current row on the
    // first of them, on the History page.
    void postedSale() {
        for (const char* price : {"10.00", "5.55"})
            addLine("Sale", {{"CUST_NO", num(1234)},
                             {"QTY", num(1)},
                             {"DESC0", text("Lamp")},
                             {"TRXVAL", money(price)},
                             {"PRICE", money(price)},
                             {"COST", money("1")},
                             {"TAXABLE", Value::logical(true)}});
        ASSERT_TRUE(TrxBill(*rs, services).has_value());
        postLines();
        first = addRow("HISTORY", {{"TRX_TYPE", text("Sale")},
                                   {"TRX_NO", text("000101")},
                                   {"ITEM_NO", text("0000201")},
                                   {"QTY", num(2)},
                                   {"PRICE", money("10.00")},
                                   {"COST", money("1")},
                                   {"CUST_NO", num(1234)},
                                   {"DATE", Value::date(ymd(2026, 12, 21))}});
        addRow("HISTORY", {{"TRX_TYPE", text("Sale")},
                           {"TRX_NO", text("000101")},
                           {"ITEM_NO", text("0000202")},
                           {"QTY", num(1)},
                           {"PRICE", money("5.55")},
                           {"COST", money("1")},
                           {"CUST_NO", num(1234)}});
        addRow("HISTORY", {{"TRX_TYPE", text("Sale")},
                           {"TRX_NO", text("000102")},
                           {"ITEM_NO", text("0000203")},
                           {"PRICE", money("99")}});
        ASSERT_TRUE(area("HISTORY").goTo(first).ok());
        rs->brno = 1;
        reports.jobs.clear();
    }
    uint32_t first = 0;
};

TEST_F(ReprintTest, TheLastBillPrintsAgainWithTheSameValues) {
    addLine("Pawn", {{"VEND_NO", num(1234)},
                     {"ITEM_NO", text("0000101")},
                     {"QTY", num(1)},
                     {"DESC0", text("Ring")},
                     {"COST", money("60.00")},
                     {"TRXVAL", money("60.00")}});
    setFlag(config::ParamsFlag::ExtraPawnBuyNumbers, true);
    ASSERT_TRUE(TrxBill(*rs, services).has_value());
    postLines();
    ReprintLast(*rs, services);
    ASSERT_EQ(reports.jobs.size(), 2u);
    EXPECT_EQ(reports.jobs[1].texts, reports.jobs[0].texts);
    EXPECT_TRUE(reports.jobs[1].texts.contains(QStringLiteral("No. 500")));
    EXPECT_EQ(area("TRX").recordCount().value(), 0u);
}

TEST_F(ReprintTest, ABrokenReprintFileIsRefusedAndNothingPrints) {
    addLine("Pawn", {{"VEND_NO", num(1234)}, {"COST", money("60.00")}, {"TRXVAL", money("60")}});
    ASSERT_TRUE(TrxBill(*rs, services).has_value());
    postLines();
    reports.jobs.clear();
    writeReprintFile("         0\r\n000101\r\n\r\n      5000\r\nshort");
    ui.expectBox(QStringLiteral("Reprint information not found for TRX: 000101"),
                 QStringLiteral("Reprint notice!"));
    ReprintLast(*rs, services);
    EXPECT_TRUE(reports.jobs.empty());
    EXPECT_TRUE(ui.verifyDone());
    // Without the file: silently nothing.
    QFile::remove(dir.filePath(QStringLiteral("reprint")));
    ReprintLast(*rs, services);
    EXPECT_TRUE(reports.jobs.empty());
}

// The reprint file is replaced whole: a write, sync or rename that fails is reported and the last
// bill's text stays for a reprint.
TEST_F(ReprintTest, AFailedWriteOfTheReprintFileIsReportedAndLeavesTheOldOne) {
    addLine("Pawn", {{"VEND_NO", num(1234)}, {"COST", money("60.00")}, {"TRXVAL", money("60")}});
    const std::string old = reprintText(sampleValues());
    writeReprintFile(old);
    const QString path = dir.filePath(QStringLiteral("reprint"));
    // Tables opened meanwhile keep the Env until the fixture closes them.
    static kelvora::testing::FaultEnv faults;
    int points = 0;
    {
        const dbf::ScopedEnv installed(faults);
        faults.watch("/reprint");
        BillValues values = sampleValues();
        SaveReprint(*rs, values);
        points = faults.points();
    }
    ASSERT_GE(points, 3);
    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE(n);
        writeReprintFile(old);
        const dbf::ScopedEnv installed(faults);
        faults.failAt(n);
        BillValues values = sampleValues();
        values.origtrx = "000999";
        try {
            SaveReprint(*rs, values);
            ADD_FAILURE() << "a failed write went unreported";
        } catch (const os::ProgramError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("reprint")))
                << e.message().toStdString();
        }
        EXPECT_TRUE(faults.failed());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), old);
    }
}

TEST_F(ReprintTest, AHistoryRowPrintsItsStoredBillAndRefillsTheBillsLines) {
    postedSale();
    // A fees row and a deleted row of another transaction never count.
    addRow("HISTORY", {{"TRX_TYPE", text("Fees")},
                       {"TRX_NO", text("000101")},
                       {"ITEM_NO", text("\xA0")},
                       {"PRICE", money("3")}});
    ASSERT_TRUE(area("HISTORY").goTo(first).ok());
    ReprintHist(*rs, services);
    ASSERT_EQ(reports.jobs.size(), 1u);
    EXPECT_TRUE(reports.jobs[0].texts.contains(QStringLiteral("Sale   TITLE")));
    ASSERT_EQ(area("REPRTRX").recordCount().value(), 2u);
    EXPECT_EQ(field("REPRTRX", 1, "TRX_COUNT"), num(1));
    EXPECT_EQ(field("REPRTRX", 2, "TRX_COUNT"), num(2));
    EXPECT_EQ(field("REPRTRX", 1, "PRICE_EA"), money("5.00"));
    EXPECT_EQ(field("REPRTRX", 1, "TRXVAL"), money("10.00"));
    EXPECT_EQ(field("REPRTRX", 2, "ITEM_NO"), text("0000202"));
    // The caller's HISTORY row stays current.
    EXPECT_EQ(area("HISTORY").recno(), first);
}

TEST_F(ReprintTest, HistoryReprintRefusals) {
    postedSale();
    struct Case {
        const char* name;
        std::function<void()> change;
        QString message;
        QString title;
    };
    const QString notFound = QStringLiteral("Reprint information not found for TRX: 000101");
    const QString incorrect = QStringLiteral("Incorrect reprint information for TRX: 000101");
    const QString reprintNotice = QStringLiteral("Reprint notice!");
    std::vector<Case> cases = {
        {"not the History page", [&] { rs->brno = 2; },
         QStringLiteral("Invalid TrxType for reprint."), QStringLiteral("Notice!")},
        {"a type without bills",
         [&] {
             set("HISTORY", first, {{"TRX_TYPE", text("Scrap")}});
         },
         QStringLiteral("Invalid TrxType for reprint."), QStringLiteral("Notice!")},
        {"no stored row",
         [&] {
             set("REPRINT", 1, {{"TRX_NO", text("")}});
         },
         notFound, reprintNotice},
        {"two stored rows",
         [&] {
             addRow("REPRINT", {{"TRX_NO", text("000101")}, {"REPRINT", text("x")}});
         },
         notFound, reprintNotice},
        {"over 5000 characters",
         [&] {
             set("REPRINT", 1, {{"REPRINT", text(std::string(5001, 'x'))}});
         },
         notFound, reprintNotice},
        {"count off",
         [&] {
             set("REPRINT", 1, {{"ITEMCOUNT", num(3)}});
         },
         incorrect, reprintNotice},
        {"sum off",
         [&] {
             set("REPRINT", 1, {{"TRXITEMTOT", money("15.56")}});
         },
         incorrect, reprintNotice},
        {"a deleted row of the bill counts",
         [&] {
             addRow("HISTORY",
                    {{"TRX_TYPE", text("Sale")},
                     {"TRX_NO", text("000101")},
                     {"ITEM_NO", text("0000204")},
                     {"PRICE", money("0")}},
                    true);
         },
         incorrect, reprintNotice},
    };
    const std::string stored = field("REPRINT", 1, "REPRINT").bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rs->brno = 1;
        for (uint32_t extra = 2; extra <= area("REPRINT").recordCount().value(); ++extra)
            set("REPRINT", extra, {{"TRX_NO", text("")}});
        set("REPRINT", 1,
            {{"TRX_NO", text("000101")},
             {"ITEMCOUNT", num(2)},
             {"TRXITEMTOT", money("15.55")},
             {"REPRINT", text(stored)}});
        set("HISTORY", first, {{"TRX_TYPE", text("Sale")}});
        c.change();
        ASSERT_TRUE(area("HISTORY").goTo(first).ok());
        ui.expectBox(c.message, c.title);
        ReprintHist(*rs, services);
        EXPECT_TRUE(ui.verifyDone());
        EXPECT_TRUE(reports.jobs.empty());
    }
}

}  // namespace
}  // namespace kelvora::transactions::billtest
