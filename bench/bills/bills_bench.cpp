// bills-bench [REPRINT_ROWS HISTORY_ROWS]: a Pawn bill of three lines (charges from the sample fee
// set, the reprint store, TransGr planned into a print sink) and a ReprintHist of a stored bill,
// with REPRINT at 100,000 and HISTORY at 1,000,000 rows by default. Prints the median and the
// slowest of K runs of each.

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/category_tables.h"
#include "config/fee_sample.h"
#include "config/fee_tables.h"
#include "config/trxparam_table.h"
#include "config/workstation_tables.h"
#include "core/library_tables.h"
#include "core/print_report.h"
#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/print/printers.h"
#include "platform/print/raw_text_printer.h"
#include "platform/ui/form.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "records/vendors_table.h"
#include "run_figures.h"
#include "shop_tables.h"
#include "transactions/bills/bill_tables.h"
#include "transactions/bills/fee_bill_charges.h"
#include "transactions/bills/reprint.h"
#include "transactions/bills/trx_bill.h"
#include "transactions/tables/inventory_tables.h"

using namespace kelvora;
using bench::check;
using bench::fail;

namespace {

// Both measurements use this count, and the targets vector gets the same number of entries,
// because the ReprintHist runs read targets[k] with no bounds test.
constexpr int kRuns = 20;

// Pads on the left with zeros, so number(42, 6) gives "000042" and the text sorts in numeric order
// in a character key. A number longer than width keeps all its digits.
std::string number(long n, int width) {
    std::string text = std::to_string(n);
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
    return text;
}

// Pages planned and counted, nothing sent anywhere.
class PrintSink final : public core::ReportOutput {
  public:
    os::Status print(const print::RenderPlan& plan, const print::PrintRequest&) override {
        pages += static_cast<int>(plan.pages.size());
        return {};
    }
    void preview(const print::RenderPlan& plan, const QString&) override {
        pages += static_cast<int>(plan.pages.size());
    }
    // A running total that is not reset between measurements: main copies it after the Pawn bills
    // and compares it before and after each reprint.
    int pages = 0;
};

template <typename Run>
bench::Figures timed(Run run) {
    return bench::timed(kRuns, run);
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed; offscreen lets the forms run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atol gives 0 for an argument that is not a number, and the range test below then refuses it.
    const long reprints = argc > 1 ? std::atol(argv[1]) : 100000;
    const long history = argc > 2 ? std::atol(argv[2]) : 1000000;
    // HISTORY needs two rows for each REPRINT row before its filler rows begin. The upper limit
    // keeps ITEM_NO within seven digits: the last of 9,000,000 rows gets 100 + 8,999,999 =
    // 9,000,099.
    if (reprints < 100 || history < 2 * reprints || history > 9000000) {
        std::fprintf(stderr, "usage: bills-bench [REPRINT_ROWS >= 100] [HISTORY_ROWS >= 2x]\n");
        return 2;
    }
    std::string root = (std::filesystem::temp_directory_path() / "kelvora-bills-XXXXXX").string();
    // mkdtemp overwrites the X letters in place, so root holds the real folder name only once this
    // call has succeeded.
    if (::mkdtemp(root.data()) == nullptr) return 2;
    const auto built = std::chrono::steady_clock::now();

    // Built with zero rows, so the fill callback has nothing to do; PARAMS, LOCAL and VENDORS get
    // their single row through the session below.
    for (const auto& def : {config::paramsTable(), config::localTable(), config::trxparamTable(),
                            config::feesTable(), config::categoryTable(), records::vendorsTable()})
        bench::buildTable(root, def, 0, [](long, const bench::Put&) {});
    {
        // The session has its own block so that its tables are closed before the large ones are
        // built and before db opens the same folder.
        dbf::Session session({root});
        check("texts", config::fillFirstPrintTexts(session, root));
        check("fees", config::fillSampleFees(session, root));
        auto params = session.open("PARAMS");
        check("params", params.status());
        check("row", (*params)->appendBlank().status());
        check("flags", (*params)->replace({{"FLAGS", dbf::Value::character(config::noFlags())},
                                           {"LAST_TRX", dbf::Value::character("000000")}}));
        auto local = session.open("LOCAL");
        check("local", local.status());
        check("row", (*local)->appendBlank().status());
        // INV_PRT has the name of the one printer in the FixedPrinterCatalog further down; change
        // both together.
        check("local", (*local)->replace({{"STATION_NO", dbf::Value::number(1)},
                                          {"FORM", dbf::Value::number(1)},
                                          {"INV_PRT", dbf::Value::character("Bench")}}));
        auto vendors = session.open("VENDORS");
        check("vendors", vendors.status());
        check("row", (*vendors)->appendBlank().status());
        // Customer 1234 is the one the pawn lines name in VEND_NO and the HISTORY rows in CUST_NO.
        check("vendor", (*vendors)->replace({{"VEND_NO", dbf::Value::number(1234)},
                                             {"LNAME", dbf::Value::character("Smith")}}));
        check("close", session.closeAll());
    }
    // REPRINT: one row per transaction 1..reprints, each of two lines of 10.00 and 5.55 (the
    // memo filled below for the bills reprinted); HISTORY: those two lines per transaction, then
    // rows of later transactions up to the size asked for.
    bench::buildTable(root, transactions::reprintTable(), reprints, [](long i, auto put) {
        // i counts from 0, so record i + 1 holds transaction i + 1. The memo fill relies on this
        // when it passes a transaction number straight to goTo.
        put("TRX_NO", number(i + 1, 6));
        put("ITEMCOUNT", "2");
        put("TRXITEMTOT", "15.55");
    });
    bench::buildTable(root, transactions::historyTable(), history, [&](long i, auto put) {
        // With 100,000 reprints, rows 0 and 1 belong to transaction 1 and row 199,999 to
        // transaction 100,000; from row 200,000 on, three rows share a number, starting at
        // 100,001. TRX_NO therefore never falls from one row to the next.
        const long trx = i < 2 * reprints ? i / 2 + 1 : reprints + (i - 2 * reprints) / 3 + 1;
        put("TRX_NO", number(trx, 6));
        put("TRX_TYPE", "Sale  ");
        put("ITEM_NO", number(100 + i, 7));
        put("QTY", "1");
        // The even row of a pair is 10.00 and the odd one 5.55, which gives the total of 15.55 and
        // the count of 2 stored in REPRINT.
        put("PRICE", i < 2 * reprints ? (i % 2 == 0 ? "10.00" : "5.55") : "1.00");
        put("COST", "1.00");
        put("CUST_NO", "1234");
    });
    QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/TransGr.kly"),
                QString::fromStdString(root + "/TransGr.kly"));
    const double buildSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count();

    ui::HotKeys keys;
    // Set to the same day that pawnLines writes into DATE.
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    // A print gives the focus back through GetFocus; the restorer closes at once here.
    ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& form) { form.done(0); });
    dbf::Session db({root});
    core::RunState rs(ui, clock, db);
    rs.datapath = rs.localpath = root + "/";
    rs.thecompany = "Bench Pawn";
    rs.trx.msetno = 1;
    // Has to run before pawnLines, which zaps TRX and looks up its area in db.
    check("trx", core::CreateTrxCursor(rs));
    check("lc", core::CreateLCTemp(rs));
    PrintSink sink;
    print::FixedPrinterCatalog printers{{QStringLiteral("Bench")}, QStringLiteral("Bench")};
    core::PrintServices print{printers, sink};
    transactions::ShopBillCharges charges;
    print::RecordingRawTextPrinter receipts;
    // Holds plain pointers to charges, print and receipts, so those objects must outlive both
    // measurements.
    transactions::BillServices services;
    services.charges = &charges;
    services.print = &print;
    services.receipts = &receipts;

    // Empties TRX and fills it with the three lines of bill k. Numbers don't repeat between runs:
    // run 2 uses transaction 900002 and items 0000006 to 0000008.
    auto pawnLines = [&](int k) {
        check("zap", core::ZapTable(rs, "TRX"));
        dbf::WorkArea* trx = db.area("TRX");
        for (int line = 0; line < 3; ++line) {
            check("line", trx->appendBlank().status());
            check("line",
                  trx->replace({{"TRX_TYPE", dbf::Value::character("Pawn")},
                                {"TRX_NO", dbf::Value::character(number(900000 + k, 6))},
                                {"VEND_NO", dbf::Value::number(1234)},
                                {"ITEM_NO", dbf::Value::character(number(k * 3 + line, 7))},
                                {"QTY", dbf::Value::number(1)},
                                {"DESC0", dbf::Value::character("Ring")},
                                {"DATE", dbf::Value::date(dbf::Date::fromYmd(2026, 12, 21))},
                                {"COST", dbf::Value::number(100)},
                                {"TRXVAL", dbf::Value::number(100)}}));
        }
    };
    // pawnLines runs inside the timed call, so the Pawn figures include the zap and the three
    // appends as well as TrxBill itself.
    const bench::Figures pawn = timed([&](int k) {
        pawnLines(k);
        if (!transactions::TrxBill(rs, services)) fail("bill", {});
    });
    const int pawnPages = sink.pages;

    // The bills to reprint: their stored text, one transaction spread over the table per run.
    std::vector<long> targets;
    // Spreads the targets evenly from transaction 1 up: with 100,000 reprints they are 1, 5000 and
    // so on to 95,000. With the minimum of 100 rows the step is still above 4, so no transaction
    // is picked twice.
    for (int k = 0; k < kRuns; ++k)
        targets.push_back(1 + (reprints - 1) * k / kRuns);
    {
        transactions::BillValues v;
        v.trxtype = "Sale";
        v.cusdat = "John Smith";
        v.itemdat = "0000100       1 Lamp";
        v.bv_str = "Total:    15.55";
        const std::string text = transactions::reprintText(v);
        // The area is expected to be open already from the Pawn bills, so this block has to stay
        // after that measurement.
        dbf::WorkArea* reprint = db.area("REPRINT");
        if (reprint == nullptr) fail("REPRINT not open after the bills", {});
        for (long trx : targets) {
            check("goto", reprint->goTo(static_cast<uint32_t>(trx)));
            check("memo", reprint->replace("REPRINT", dbf::Value::character(text)));
        }
        check("flush", reprint->flush());
    }
    // Uses the area if an earlier step left HISTORY open and opens the table otherwise.
    dbf::WorkArea* historyArea = db.area("HISTORY");
    if (historyArea == nullptr) {
        auto opened = db.open("HISTORY");
        check("history", opened.status());
        historyArea = *opened;
    }
    // The seek in each run looks up a six-digit TRX_NO, so this order must be active before the
    // runs start.
    check("order", historyArea->setOrder("trx_no"));
    rs.brno = 1;
    const bench::Figures hist = timed([&](int k) {
        // ReprintHist is passed no transaction number: the selected area and the row found by the
        // seek are what changes from run to run, so both steps must come before the call.
        check("select", db.select(historyArea->number()));
        auto found = historyArea->seek(dbf::Value::character(number(targets[k], 6)));
        if (!found || !*found) fail("seek", {});
        // Without this comparison a reprint that planned no page would be counted as a very fast
        // run.
        const int before = sink.pages;
        transactions::ReprintHist(rs, services);
        if (sink.pages == before) fail("reprint printed nothing", {});
    });
    (void)db.closeAll();
    std::printf("REPRINT %ld rows, HISTORY %ld rows (built in %.1f s)\n", reprints, history,
                buildSeconds);
    // The page count is the total over all the bills of the Pawn measurement, not the pages of one
    // bill.
    std::printf(
        "Pawn bill of 3 lines (fees, reprint store, TransGr into the sink, %d pages): "
        "median %.2f ms, slowest %.2f ms\n",
        pawnPages, pawn.medianMs, pawn.slowestMs);
    std::printf("ReprintHist of a 2-line Sale: median %.2f ms, slowest %.2f ms\n", hist.medianMs,
                hist.slowestMs);
    // With an error_code, remove_all reports a failure there instead of throwing, so a leftover
    // folder does not change the exit code.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
