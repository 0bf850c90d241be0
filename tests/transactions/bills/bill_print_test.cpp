// Printing the bill: the route as a table, DirectPrint through the program folder's hook, a Pawn
// ticket into a PDF, copies 0, the house-account Buy, and the 42-column receipt byte for byte.

#include "transactions/bills/bill_print.h"

#include <gtest/gtest.h>

#include <QFile>

#include "bill_fixture.h"
#include "transactions/bills/reprint.h"

namespace kelvora::transactions::billtest {
namespace {

BillRoute layout(const char* name, const char* printer, const char* words, int copies = 1) {
    return {BillRoute::Kind::Layout, QString::fromLatin1(name), QString::fromLatin1(printer),
            QString::fromLatin1(words), copies};
}

TEST(BillRouteRules, FirstRuleThatAppliesWins) {
    struct Case {
        const char* name;
        RouteFacts facts;
        BillRoute route;
    };
    auto facts = [](const char* type) {
        RouteFacts f;
        f.type = type;
        f.invPrinter = "Inv";
        f.programFolder = "/prog/";
        return f;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, RouteFacts f, BillRoute r) { cases.push_back({name, f, r}); };
    RouteFacts f = facts("Pawn");
    f.copies = 0;
    f.directPrinted = true;
    add("copies 0 before everything", f, BillRoute{});
    f = facts("Pawn");
    f.directPrinted = true;
    f.pcuLayout = true;
    f.pbPrinter = "PB";
    add("DirectPrint true", f, {BillRoute::Kind::Direct, {}, {}, {}, 1});
    f.directPrinted = false;
    add("Pawn with PCu and a pawn/buy printer", f, layout("PCu", "PB", "Pawn/Buy ticket"));
    f.pbcuLayout = true;
    add("PCu before PBCu", f, layout("PCu", "PB", "Pawn/Buy ticket"));
    f.type = "Buy";
    add("Buy with PCu and PBCu takes PBCu", f, layout("PBCu", "PB", "Pawn/Buy ticket"));
    f.pbcuLayout = false;
    add("Buy with PCu only: the invoice layout on the pawn/buy printer", f,
        layout("/prog/TransGr", "PB", "Invoice/ticket"));
    f = facts("Pawn");
    f.pcuLayout = true;
    add("PCu without a pawn/buy printer: the invoice printer", f,
        layout("/prog/TransGr", "Inv", "Invoice/ticket"));
    f = facts("Pawn");
    f.pbPrinter = "PB";
    f.form = 2;
    f.copies = 3;
    add("Pawn on the pawn/buy printer, text style", f,
        layout("/prog/TransTxt", "PB", "Invoice/ticket", 3));
    for (const char* type : {"Sale", "LaSale", "LayAw"}) {
        f = facts(type);
        f.smallReceipts = true;
        f.copies = 2;
        add(type, f, {BillRoute::Kind::Receipt, {}, {}, {}, 2});
    }
    f = facts("LaPmt");
    f.smallReceipts = true;
    f.form = 3;
    add("LaPmt never takes the receipt", f, layout("/prog/TransCu", "Inv", "Invoice/ticket"));
    f = facts("Sale");
    f.pbPrinter = "PB";
    add("Sale without bit 11: the invoice printer", f,
        layout("/prog/TransGr", "Inv", "Invoice/ticket"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(billRoute(c.facts) == c.route) << c.route.layout.toStdString();
    }
}

class BillPrintTest : public BillFixture {
  protected:
    BillPrintTest() {
        for (const char* name : {"TransGr", "TransTxt", "TransCu"})
            EXPECT_TRUE(QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/") +
                                        QLatin1String(name) + QStringLiteral(".kly"),
                                    dir.filePath(QLatin1String(name) + QStringLiteral(".kly"))));
    }
    void pawnLines() {
        addLine("Pawn", {{"VEND_NO", num(1234)},
                         {"ITEM_NO", text("0000101")},
                         {"QTY", num(1)},
                         {"DESC0", text("Ring")},
                         {"MEMO", text("14k gold")},
                         {"COST", money("60.00")},
                         {"TRXVAL", money("60.00")}});
    }
    void writeHook(const char* body) {
        const QString path = dir.filePath(QStringLiteral("DirectPrint"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("#!/bin/sh\ncat > /dev/null\n") + body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    uint32_t reprintRows() { return area("REPRINT").recordCount().value(); }
};

TEST_F(BillPrintTest, APostedPawnPrintsItsTicketToPdfWithTheBillValues) {
    pawnLines();
    reports.pdfPath = dir.filePath(QStringLiteral("ticket.pdf"));
    const auto values = TrxBill(*rs, services);
    ASSERT_TRUE(values.has_value());
    ASSERT_EQ(reports.jobs.size(), 1u);
    const auto& job = reports.jobs[0];
    EXPECT_EQ(job.printer, QStringLiteral("Invoices"));
    EXPECT_EQ(job.document, QStringLiteral("TransGr"));
    EXPECT_TRUE(job.texts.contains(QStringLiteral("Pawn   TITLE")));  // the type's title
    EXPECT_TRUE(job.texts.contains(QStringLiteral("Licensed Pawnbroker #7")));
    EXPECT_TRUE(job.texts.contains(QStringLiteral("Name John Q Smith")));
    EXPECT_TRUE(job.texts.contains(QStringLiteral("Ring 14k gold")));
    EXPECT_TRUE(job.texts.contains(QStringLiteral("FM     1.00|   45.00|     6.00|    90.00")));
    EXPECT_TRUE(job.texts.contains(QStringLiteral("Footer of Pawn")));
    QFile pdf(reports.pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    EXPECT_EQ(reprintRows(), 1u);
}

TEST_F(BillPrintTest, CopiesZeroPrintsNothingButStoresTheBill) {
    set("TRXPARAM", printTextsRow("Pawn"), {{"COPIES", num(0)}});
    pawnLines();
    ASSERT_TRUE(TrxBill(*rs, services).has_value());
    EXPECT_TRUE(reports.jobs.empty());
    EXPECT_EQ(reprintRows(), 1u);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("reprint"))));
}

TEST_F(BillPrintTest, ABuyFromAHouseAccountIsNeitherPrintedNorStored) {
    addLine("Buy", {{"VEND_NO", num(12)}, {"COST", money("5")}, {"TRXVAL", money("5")}});
    ASSERT_TRUE(TrxBill(*rs, services).has_value());
    EXPECT_TRUE(reports.jobs.empty());
    EXPECT_EQ(reprintRows(), 0u);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("reprint"))));
}

TEST_F(BillPrintTest, DirectPrintTrueIsDoneFalseOrFailingFallsThrough) {
    struct Case {
        const char* name;
        const char* hook;  // nullptr: none
        size_t jobs;
    };
    const Case cases[] = {{"true", "echo '{\"result\": true}'\n", 0},
                          {"false", "echo '{\"result\": false}'\n", 1},
                          {"failing", "exit 3\n", 1},
                          {"not JSON", "echo nonsense\n", 1},
                          {"missing", nullptr, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.filePath(QStringLiteral("DirectPrint")));
        if (c.hook) writeHook(c.hook);
        os::HookRunner hooks(dir.path(), {}, 10'000);
        services.hooks = &hooks;
        reports.jobs.clear();
        BillValues values;
        values.trxtype = "Sale";
        ASSERT_TRUE(core::ZapTable(*rs, "TRX").ok());
        addLine("Sale", {{"CUST_NO", num(1234)}, {"TRXVAL", money("1")}});
        TrxBillPrint(*rs, services, values);
        EXPECT_EQ(reports.jobs.size(), c.jobs);
    }
}

TEST_F(BillPrintTest, NoReceiptPrinterShowsTheNoticeAndPrintsNothing) {
    print::FixedPrinterCatalog none{{QStringLiteral("Invoices")}, QStringLiteral("Invoices")};
    core::PrintServices without{none, reports};
    services.print = &without;
    setFlag(config::ParamsFlag::SmallReceiptPrinter, true);
    addLine("Sale", {{"CUST_NO", num(1234)}, {"TRXVAL", money("1")}});
    ui.expectBox(QStringLiteral("Printing sales/LayAways with 'receipt printer' requires the "
                                "Windows \n\"Generic / Text Only\" printer driver to be installed"),
                 QStringLiteral("Notice!"));
    ASSERT_TRUE(TrxBill(*rs, services).has_value());
    EXPECT_TRUE(receipts.jobs.empty());
    EXPECT_TRUE(reports.jobs.empty());
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(BillPrintTest, ReceiptOfATwoLineSaleInTwoCopies) {
    setFlag(config::ParamsFlag::SmallReceiptPrinter, true);
    const std::string footer =
        "All sales are final. Goods may be exchanged within seven days with this receipt. Thank "
        "you, come aga";
    ASSERT_EQ(footer.size(), 100u);
    set("TRXPARAM", printTextsRow("Sale"),
        {{"BVALUE_STR", text("Subtotal: _SC01_\r\nTax: _SC09_\r\nTotal: _SC05_")},
         {"TRX_FNOTE", text(footer)},
         {"COPIES", num(2)}});
    addLine("Sale", {{"CUST_NO", num(1234)},
                     {"QTY", num(1)},
                     {"DESC0", text("Watch")},
                     {"MEMO", text("Gold Seiko Ser#A123;box")},
                     {"TRXVAL", money("10.00")},
                     {"PRICE", money("10.00")},
                     {"TAXABLE", Value::logical(true)}});
    addLine("Sale", {{"CUST_NO", num(1234)},
                     {"QTY", num(1)},
                     {"DESC0", text("Very long description of a chair")},
                     {"TRXVAL", money("5.55")},
                     {"PRICE", money("5.55")},
                     {"TAXABLE", Value::logical(false)}});
    ui.expectBox(QStringLiteral("Please tear off receipt."), QStringLiteral("Receipt copy ready"));
    ASSERT_TRUE(TrxBill(*rs, services).has_value());
    EXPECT_TRUE(ui.verifyDone());
    ASSERT_EQ(receipts.jobs.size(), 2u);
    const std::string title = "SALE RECEIPT - " + billDay(2026, 12, 21) + " - TRX 000101";
    const std::string dashes41(41, '-');
    const std::vector<std::string> lines = {
        std::string((42 - title.size()) / 2, ' ') + title,
        "",
        "Kelvora Pawn",
        "1 Main Street",
        "Springfield IL 62701",
        "555-0100",
        dashes41,
        "CUSTOMER: John Smith      1234",
        dashes41,
        "     1 Watch, Gold Seiko Ser#A1      10.00",
        "          Ser#A123",
        "     1 Very long description of       5.55",
        std::string(19, ' ') + std::string(23, '-'),
        std::string(24, ' ') + "Subtotal:    15.55",
        std::string(29, ' ') + "Tax:     0.80",
        std::string(27, ' ') + "Total:    16.35",
        "   " + std::string(39, '-'),
        footer.substr(0, 42),
        footer.substr(42, 42),
        footer.substr(84),
    };
    std::string expected;
    for (const std::string& line : lines)
        expected += line + "\r\n";
    expected += "\f";
    for (const auto& job : receipts.jobs) {
        EXPECT_EQ(job.queue, QStringLiteral("Generic_Text_Only"));
        EXPECT_EQ(job.bytes.toStdString(), expected);
    }
    EXPECT_EQ(reprintRows(), 1u);
}

TEST_F(BillPrintTest, LongSummaryAndCustomerLinesPrintWhole) {
    setFlag(config::ParamsFlag::SmallReceiptPrinter, true);
    set("VENDORS", 1,
        {{"FNAME", text("Maximilian Alexander")}, {"LNAME", text("Worthington-Smythe")}});
    const std::string summary = "A summary line that is much longer than the receipt: _SC01_";
    set("TRXPARAM", printTextsRow("Sale"), {{"BVALUE_STR", text(summary)}});
    addLine("Sale", {{"CUST_NO", num(1234)}, {"QTY", num(1)}, {"TRXVAL", money("1.00")}});
    ASSERT_TRUE(TrxBill(*rs, services).has_value());
    ASSERT_EQ(receipts.jobs.size(), 1u);
    const std::string bytes = receipts.jobs[0].bytes.toStdString();
    EXPECT_NE(bytes.find("\r\nCUSTOMER: Maximilian Alexander Worthington-Smythe      1234\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("\r\nA summary line that is much longer than the receipt:     1.00\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace kelvora::transactions::billtest
