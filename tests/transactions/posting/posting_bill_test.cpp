// The bill as posting step 4: a posted Pawn prints its ticket (into a PDF) with the shop's first
// print texts and sample fee set and reprints it, a Sale prints its receipt, and a reprint after a
// transaction that printed no bill shows the last bill whole.

#include <gtest/gtest.h>

#include <QFile>

#include "config/fee_sample.h"
#include "config/fee_tables.h"
#include "config/trxparam_table.h"
#include "platform/dbf/session.h"
#include "platform/print/page_painter.h"
#include "platform/print/raw_text_printer.h"
#include "posting_fixture.h"
#include "support/fields.h"
#include "transactions/bills/bill_tables.h"
#include "transactions/bills/fee_bill_charges.h"
#include "transactions/bills/reprint.h"
#include "transactions/bills/trx_bill.h"

namespace kelvora::transactions::test {
namespace {

using ::kelvora::testing::money;

// The bill's pages, rendered into a PDF and kept with their texts.
class PdfSink final : public core::ReportOutput {
  public:
    explicit PdfSink(QString folder) : folder_(std::move(folder)) {}
    os::Status print(const print::RenderPlan& plan, const print::PrintRequest& request) override {
        QStringList texts;
        for (const auto& page : plan.pages)
            for (const print::DrawItem& item : page.items)
                texts << item.text;
        jobs.push_back({request.documentName, request.printerName, texts});
        return print::renderToPdf(plan, folder_ + QStringLiteral("/bill%1.pdf").arg(jobs.size()),
                                  150);
    }
    void preview(const print::RenderPlan&, const QString&) override {}
    struct Job {
        QString layout;
        QString printer;
        QStringList texts;
    };
    std::vector<Job> jobs;

  private:
    QString folder_;
};

class PostingBillTest : public PostingTest {
  protected:
    PostingBillTest() {
        for (const auto& def : {config::trxparamTable(), reprintTable(), config::feesTable()})
            EXPECT_TRUE(shoptest::createTable(data(), def).ok()) << def.name;
        {
            dbf::Session session({data()});
            EXPECT_TRUE(config::fillFirstPrintTexts(session, data()).ok());
            EXPECT_TRUE(config::fillSampleFees(session, data()).ok());
        }
        QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/TransGr.kly"),
                    QString::fromStdString(program(1) + "/TransGr.kly"));
        setLocal({{"INV_PRT", text("Invoices")}, {"FORM", num(1)}});
        addRow(data(), "VENDORS",
               {{"VEND_NO", num(1234)}, {"LNAME", text("Smith")}, {"FNAME", text("John")}});
        bill.charges = &charges;
        bill.print = &billPrint;
        bill.receipts = &receipts;
        services.bill = [this](core::RunState& state) { (void)TrxBill(state, bill); };
    }

    PdfSink pdf{QString::fromStdString(program(1))};
    print::FixedPrinterCatalog billPrinters{
        {QStringLiteral("Invoices"), QStringLiteral("Generic_Text_Only")},
        QStringLiteral("Invoices")};
    core::PrintServices billPrint{billPrinters, pdf};
    ShopBillCharges charges;
    print::RecordingRawTextPrinter receipts;
    BillServices bill;
};

TEST_F(PostingBillTest, APostedPawnPrintsItsTicketToPdfAndReprintsIt) {
    rs().trx.msetno = 1;
    line(TrxType::Pawn, {{"VEND_NO", num(1234)},
                         {"ITEM_NO", text("0000100")},
                         {"QTY", num(1)},
                         {"DESC0", text("Ring")},
                         {"COST", money("100")},
                         {"TRXVAL", money("100")},
                         {"CATEGORY", text("JEWELRY ")}});
    EXPECT_EQ(post(), PostingOutcome::Ended);
    ASSERT_EQ(pdf.jobs.size(), 1u);
    EXPECT_EQ(pdf.jobs[0].layout, QStringLiteral("TransGr"));
    EXPECT_EQ(pdf.jobs[0].printer, QStringLiteral("Invoices"));
    EXPECT_TRUE(pdf.jobs[0].texts.contains(QStringLiteral("PAWN TICKET")));
    EXPECT_TRUE(pdf.jobs[0].texts.contains(QStringLiteral("Charge to maturity:    20.00")));
    EXPECT_TRUE(pdf.jobs[0].texts.contains(QStringLiteral("Licensed Pawnbroker")));
    QFile file(QString::fromStdString(program(1) + "/bill1.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    // The posted row carries what the bill wrote into its line.
    EXPECT_EQ(at("PAWN", 1, "AMTDUE"), money("120.00"));
    EXPECT_EQ(rows("REPRINT"), 1u);

    ReprintLast(rs(), bill);
    ASSERT_EQ(pdf.jobs.size(), 2u);
    EXPECT_EQ(pdf.jobs[1].texts, pdf.jobs[0].texts);
}

TEST_F(PostingBillTest, APostedSalePrintsItsReceipt) {
    std::string flags = config::noFlags();
    flags[1] =
        static_cast<char>(1 << (static_cast<int>(config::ParamsFlag::SmallReceiptPrinter) % 8));
    setParams({{"FLAGS", text(flags)}});
    const uint32_t merch = add("MERCH", {{"ITEM_NO", text("0000150")}, {"QTY", num(0)}});
    line(TrxType::Sale, {{"CUST_NO", num(1234)},
                         {"ITEM_NO", text("0000150")},
                         {"QTY", num(1)},
                         {"DESC0", text("Lamp")},
                         {"PRICE", money("25")},
                         {"TRXVAL", money("25")},
                         {"TAXABLE", dbf::Value::logical(true)},
                         {"RECNO", num(merch)}});
    EXPECT_EQ(post(), PostingOutcome::Ended);
    ASSERT_EQ(receipts.jobs.size(), 1u);
    const std::string bytes = receipts.jobs[0].bytes.toStdString();
    EXPECT_NE(bytes.find("CUSTOMER: John Smith      1234"), std::string::npos);
    EXPECT_NE(bytes.find("     1 Lamp," + std::string(25, ' ') + "25.00\r\n"), std::string::npos)
        << bytes;
    EXPECT_TRUE(pdf.jobs.empty());
}

// A house-account Buy prints no bill: the reprint still shows the Sale before it, its lines,
// customer and totals, while TrxBak (the labels' reprint) holds the Buy.
TEST_F(PostingBillTest, AReprintAfterABuyFromAHouseAccountShowsTheLastBillWhole) {
    const uint32_t merch = add("MERCH", {{"ITEM_NO", text("0000150")}, {"QTY", num(0)}});
    line(TrxType::Sale, {{"CUST_NO", num(1234)},
                         {"ITEM_NO", text("0000150")},
                         {"QTY", num(1)},
                         {"DESC0", text("Lamp")},
                         {"PRICE", money("25")},
                         {"TRXVAL", money("25")},
                         {"RECNO", num(merch)}});
    ASSERT_EQ(post(), PostingOutcome::Ended);
    ASSERT_EQ(pdf.jobs.size(), 1u);
    const QStringList sale = pdf.jobs[0].texts;
    ASSERT_TRUE(sale.join(QLatin1Char('\n')).contains(QStringLiteral("Lamp")));

    line(TrxType::Buy, {{"VEND_NO", num(12)},
                        {"ITEM_NO", text("0000160")},
                        {"QTY", num(1)},
                        {"DESC0", text("Drill")},
                        {"COST", money("7")},
                        {"TRXVAL", money("7")}});
    ASSERT_EQ(post(), PostingOutcome::Ended);
    ASSERT_EQ(pdf.jobs.size(), 1u);  // no bill for a house account

    ReprintLast(rs(), bill);
    ASSERT_EQ(pdf.jobs.size(), 2u);
    EXPECT_EQ(pdf.jobs[1].texts, sale);
    const QString reprinted = pdf.jobs[1].texts.join(QLatin1Char('\n'));
    EXPECT_FALSE(reprinted.contains(QStringLiteral("PURCHASE")));
    EXPECT_FALSE(reprinted.contains(QStringLiteral("Drill")));

    dbf::Session bak({programFolder()});
    auto copy = bak.open("TrxBak");
    ASSERT_TRUE(copy.ok());
    ASSERT_EQ(*(*copy)->recordCount(), 1u);
    ASSERT_TRUE((*copy)->goTo(1).ok());
    EXPECT_EQ((*copy)->field("ITEM_NO")->bytes(), "0000160");
}

}  // namespace
}  // namespace kelvora::transactions::test
