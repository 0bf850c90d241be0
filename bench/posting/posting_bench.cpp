// posting-bench [ROWS ...]: posts a three-line Pawn and a two-line Redeem (labels into a print
// sink) through EndTrx on a shop whose HISTORY holds ROWS rows (default 10000, 100000 and
// 1000000) and PAWN a tenth of that. Prints the median and the slowest of K postings of each,
// with labels and, with item labels off, the table work alone.
// posting-bench prpmt [ROWS ...]: K principal payments on three PAWN rows each, from the amounts
// the grid returns to the bill handed to the print sink (default 1000000 HISTORY rows).

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "config/trxparam_table.h"
#include "config/workstation_tables.h"
#include "core/library_tables.h"
#include "core/print_report.h"
#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/print/printers.h"
#include "platform/ui/form.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "records/vendors_table.h"
#include "shop_tables.h"
#include "transactions/bills/bill_tables.h"
#include "transactions/goods_in/principal_split.h"
#include "transactions/goods_in/prpmt.h"
#include "transactions/numbering/trxmark.h"
#include "transactions/posting/posting.h"
#include "transactions/tables/inventory_tables.h"

using namespace kelvora;
using bench::fail;
using bench::numbered;
using bench::Put;

namespace {

// Postings of each kind per round. A size runs two rounds of 20 Redeems with two rows each, so it
// uses up 80 PAWN rows; as PAWN has a tenth of HISTORY, ROWS must be at least 800.
constexpr int kPostings = 20;
// Links the VENDORS row, the PAWN rows and the posted lines, which must all carry the same number.
constexpr int kCustomer = 500;

struct Shop {
    std::string data;
    std::string program;
    // Also the record number of the last PAWN row, from which the Redeems count down.
    long pawnRows = 0;
};

Shop buildShop(const std::string& root, long historyRows) {
    Shop shop{root + "/data", root + "/station1", historyRows / 10};
    std::filesystem::create_directories(shop.data);
    std::filesystem::create_directories(shop.program);
    const long lastTrx = historyRows / 2 + 1;
    bench::buildTable(shop.data, config::paramsTable(), 1, [&](long, const Put& put) {
        put("LAST_ITEM", "0000099");
        put("LAST_TRX", numbered("%06ld", lastTrx));
        put("FLAGS", std::string(config::kFlagsWidth, '\0'));
        put("PRINT_IL", "T");
    });
    bench::buildTable(shop.data, transactions::historyTable(), historyRows,
                      [](long i, const Put& put) {
                          put("TRX_NO", numbered("%06ld", i / 2 + 1));
                          put("ITEM_NO", numbered("%07ld", 100 + i));
                          put("TRX_TYPE", "Sale  ");
                          put("DATE", "20260105");
                          put("CUST_NO", std::to_string(1000 + i % 5000));
                          put("QTY", "1");
                      });
    bench::buildTable(shop.data, transactions::pawnTable(), shop.pawnRows,
                      [](long i, const Put& put) {
                          put("ITEM_NO", numbered("%07ld", 5000000 + i));
                          put("TRX_NO", numbered("P%05ld", i / 2));
                          put("VENDORNAME", "DOE, JOHN");
                          put("VEND_NO", std::to_string(kCustomer));
                          put("QTY", "1");
                          put("COST", "50.00");
                          put("PRINCIPAL", "50.00");
                          put("A_DATE", "20260105");
                      });
    bench::buildTable(shop.data, transactions::merchTable(), 0, [](long, const Put&) {});
    bench::buildTable(shop.data, transactions::layawayTable(), 0, [](long, const Put&) {});
    bench::buildTable(shop.data, records::vendorsTable(), 1, [](long, const Put& put) {
        put("VEND_NO", std::to_string(kCustomer));
        put("LNAME", "DOE");
        put("ACTIVE", "5000");
    });
    bench::buildTable(shop.program, config::localTable(), 1, [](long, const Put& put) {
        put("STATION_NO", "1");
        put("LBL_PRT", "Label printer");
    });
    for (const char* layout : {"itemlbl.kly", "itemlbl1.kly"})
        QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/") + QLatin1String(layout),
                    QString::fromStdString(shop.program + "/" + layout));
    return shop;
}

// Takes the place of a printer: it counts the jobs and drops the plans, so the timings hold no
// device output.
class Sink final : public core::ReportOutput {
  public:
    os::Status print(const print::RenderPlan&, const print::PrintRequest&) override {
        ++jobs;
        return {};
    }
    void preview(const print::RenderPlan&, const QString&) override { ++jobs; }
    int jobs = 0;
};

struct Figures {
    double medianMs = 0;
    double slowestMs = 0;
    double cpuMedianMs = 0;  // the process's own time: the work without the waits for the disk
};

// Processor time of the whole process, in milliseconds. Waiting for the disk does not add to it,
// so a wide gap to the wall time points to waits.
double cpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Works on its own copies, which must not be empty. With 20 values index 10 is the eleventh
// smallest, the upper of the two middle ones. Wall and processor times are sorted apart, so their
// medians may come from different postings.
Figures figuresOf(std::vector<double> ms, std::vector<double> cpu) {
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    return {ms[ms.size() / 2], ms.back(), cpu[cpu.size() / 2]};
}

// Appends one line to the TRX cursor, which must be open already because the area is used without
// a null test.
void addLine(core::RunState& rs, const std::vector<std::pair<const char*, dbf::Value>>& fields) {
    dbf::WorkArea& trx = *rs.db().area("TRX");
    if (auto added = trx.appendBlank(); !added) fail("TRX", added.status());
    for (const auto& [name, value] : fields)
        if (dbf::Status s = trx.replace(name, value); !s) fail(name, s);
    if (dbf::Status s = trx.replace("TRX_NO", dbf::Value::character("000000")); !s) fail("TRX", s);
    // Kept in step with the rows appended to TRX.
    ++rs.trx.items;
}

// Switches item labels in the one PARAMS row. It uses the area that is already open if there is
// one, and otherwise opens the table.
void setPrintIl(core::RunState& rs, bool on) {
    dbf::WorkArea* params = rs.db().area("PARAMS");
    if (params == nullptr) {
        auto opened = rs.db().open("PARAMS");
        if (!opened) fail("PARAMS", opened.status());
        params = *opened;
    }
    if (dbf::Status s = params->goTo(1); !s) fail("PARAMS", s);
    if (dbf::Status s = params->replace("PRINT_IL", dbf::Value::logical(on)); !s) fail("PARAMS", s);
}

// K Pawns of three new items and K Redeems of two PAWN rows taken from the far end of the table.
std::pair<Figures, Figures> postAll(core::RunState& rs, transactions::PostingServices& services,
                                    long& nextItem, long& nextTicketRow, Sink& sink) {
    std::vector<double> pawns, redeems, pawnsCpu, redeemsCpu;
    for (int k = 0; k < kPostings; ++k) {
        for (int i = 0; i < 3; ++i)
            addLine(rs, {{"TRX_TYPE", dbf::Value::character("Pawn")},
                         {"ITEM_NO", dbf::Value::character(numbered("%07ld", nextItem++))},
                         {"QTY", dbf::Value::number(1)},
                         {"VEND_NO", dbf::Value::number(kCustomer)},
                         {"COST", dbf::Value::number(100)}});
        // The clocks start after the lines are entered, so the figures cover EndTrx and not the
        // filling of TRX.
        double cpu = cpuMs();
        auto start = std::chrono::steady_clock::now();
        // A posting that does not end normally stops the program, since its time would distort the
        // median.
        if (transactions::EndTrx(rs, services) != transactions::PostingOutcome::Ended)
            fail("Pawn", {dbf::ErrorCode::IoError, "not posted"});
        pawnsCpu.push_back(cpuMs() - cpu);
        pawns.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        for (int i = 0; i < 2; ++i) {
            // Counts down from the end of the table: with 1,000 rows the first Redeem takes 1000
            // and 999, the second 998 and 997.
            const uint32_t row = static_cast<uint32_t>(nextTicketRow--);
            dbf::WorkArea& pawn = *rs.db().area("PAWN");
            if (dbf::Status s = pawn.goTo(row); !s) fail("PAWN", s);
            (void)rs.db().select("PAWN");
            // trxmark gets no table or row, so PAWN is positioned and selected first. The row is
            // claimed before its line is entered.
            if (!transactions::trxmark(rs, transactions::MarkAction::Claim))
                fail("claim", {dbf::ErrorCode::IoError, "refused"});
            // ITEM_NO is read while PAWN still stands on the claimed row, and RECNO carries that
            // row's number into the line.
            addLine(rs, {{"TRX_TYPE", dbf::Value::character("Redeem")},
                         {"ITEM_NO", *pawn.field("ITEM_NO")},
                         {"RECNO", dbf::Value::number(row)},
                         {"QTY", dbf::Value::number(1)},
                         {"VEND_NO", dbf::Value::number(kCustomer)},
                         {"COST", dbf::Value::number(50)}});
        }
        // Set afresh for each Redeem: the array is cleared, one fee of 3 is entered, and feetotal
        // must equal the sum of the entries.
        rs.trx.feedata = {};
        rs.trx.feedata[0] = {1, false, dbf::Decimal(3), "Storage"};
        rs.trx.feetotal = dbf::Decimal(3);
        cpu = cpuMs();
        start = std::chrono::steady_clock::now();
        if (transactions::EndTrx(rs, services) != transactions::PostingOutcome::Ended)
            fail("Redeem", {dbf::ErrorCode::IoError, "not posted"});
        redeemsCpu.push_back(cpuMs() - cpu);
        redeems.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    (void)sink;
    return {figuresOf(pawns, pawnsCpu), figuresOf(redeems, redeemsCpu)};
}

// The bill's print texts, its reprint store and layout, and the station's invoice printer.
void addBillTables(const Shop& shop) {
    bench::buildTable(shop.data, config::trxparamTable(), 0, [](long, const Put&) {});
    bench::buildTable(shop.data, transactions::reprintTable(), 0, [](long, const Put&) {});
    dbf::Session session({shop.data, shop.program});
    if (dbf::Status s = config::fillFirstPrintTexts(session, shop.data); !s) fail("texts", s);
    auto local = session.open("LOCAL");
    if (!local) fail("LOCAL", local.status());
    if (dbf::Status s = (*local)->goTo(1); !s) fail("LOCAL", s);
    if (dbf::Status s = (*local)->replace(
            {{"FORM", dbf::Value::number(1)}, {"INV_PRT", dbf::Value::character("Label printer")}});
        !s)
        fail("LOCAL", s);
    if (dbf::Status s = session.closeAll(); !s) fail("close", s);
    QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/TransGr.kly"),
                QString::fromStdString(shop.program + "/TransGr.kly"));
}

// K payments of 10, 10 and 10 typed per item on three rows from the far end of PAWN.
Figures payAll(core::RunState& rs, transactions::BillServices& bill, long& nextRow, Sink& sink) {
    std::vector<double> ms, cpuTimes;
    for (int k = 0; k < kPostings; ++k) {
        std::vector<uint32_t> rows;
        std::vector<dbf::Decimal> principals;
        dbf::WorkArea& pawn = *rs.db().area("PAWN");
        for (int i = 0; i < 3; ++i) {
            rows.push_back(static_cast<uint32_t>(nextRow--));
            if (dbf::Status s = pawn.goTo(rows.back()); !s) fail("PAWN", s);
            principals.push_back(pawn.field("PRINCIPAL")->decimal());
        }
        const int jobsBefore = sink.jobs;
        const double cpu = cpuMs();
        const auto start = std::chrono::steady_clock::now();
        const transactions::PrincipalSplit split =
            transactions::splitPrincipalPayment(principals, {10, 10, 10}, 0);
        if (split.refusal) fail("split", {dbf::ErrorCode::IoError, "refused"});
        std::vector<transactions::PrincipalItem> items;
        for (size_t i = 0; i < rows.size(); ++i)
            items.push_back({rows[i], split.payments[i]});
        if (transactions::postPrincipalPayment(rs, items, &bill) !=
            transactions::PrincipalPosted::Posted)
            fail("PrPmt", {dbf::ErrorCode::IoError, "not posted"});
        cpuTimes.push_back(cpuMs() - cpu);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        if (sink.jobs != jobsBefore + 1) fail("bill", {dbf::ErrorCode::IoError, "not printed"});
    }
    return figuresOf(ms, cpuTimes);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool principal = argc > 1 && std::strcmp(argv[1], "prpmt") == 0;
    std::vector<long> sizes;
    for (int i = principal ? 2 : 1; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    if (sizes.empty() && principal) sizes = {1000000};
    if (sizes.empty()) sizes = {10000, 100000, 1000000};
    if (principal)
        std::printf("%-10s %-8s %s\n", "HISTORY", "PAWN", "PrPmt of 3: median / slowest");
    else
        std::printf("%-10s %-8s %-34s %-34s\n", "HISTORY", "PAWN", "Pawn of 3: median / slowest",
                    "Redeem of 2: median / slowest");
    for (long rows : sizes) {
        std::string root =
            (std::filesystem::temp_directory_path() / "kelvora-posting-XXXXXX").string();
        if (::mkdtemp(root.data()) == nullptr) return 2;
        const Shop shop = buildShop(root, rows);
        if (principal) addBillTables(shop);
        {
            ui::HotKeys keys;
            os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
            ui::ScriptedUi ui{keys, clock};
            // A print gives the focus back through GetFocus; the restorer closes at once here.
            ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& form) { form.done(0); });
            // One label for each line, as the quantity prompt proposes.
            ui.onForm(QStringLiteral("qcheck"), [](ui::Form& form) { form.accept(); });
            dbf::Session db({shop.data, shop.program});
            core::RunState rs(ui, clock, db);
            rs.datapath = shop.data + "/";
            rs.localpath = shop.program + "/";
            rs.curdate = clock.today();
            for (const char* table : {"MERCH", "PAWN", "LAYAWAY", "HISTORY", "VENDORS", "PARAMS"})
                if (auto opened = db.open(table); !opened) fail(table, opened.status());
            if (dbf::Status s = core::CreateTrxCursor(rs); !s) fail("TRX", s);
            if (dbf::Status s = core::CreateLCTemp(rs); !s) fail("LCTemp", s);
            Sink sink;
            print::FixedPrinterCatalog printers{{QStringLiteral("Label printer")},
                                                QStringLiteral("Label printer")};
            core::PrintServices print{printers, sink};
            transactions::PostingServices services;
            services.print = &print;
            services.specialCode = [](core::RunState&, std::string_view) {
                return std::string(10, ' ');
            };
            if (principal) {
                for (const char* table : {"TRXPARAM", "REPRINT", "LOCAL"})
                    if (auto opened = db.open(table); !opened) fail(table, opened.status());
                transactions::BillServices bill;
                bill.print = &print;
                long nextRow = shop.pawnRows;
                const Figures f = payAll(rs, bill, nextRow, sink);
                std::printf("%-10ld %-8ld %6.2f / %6.2f ms (cpu %5.2f)\n", rows, shop.pawnRows,
                            f.medianMs, f.slowestMs, f.cpuMedianMs);
                std::fflush(stdout);
                (void)db.closeAll();
                std::error_code ec;
                std::filesystem::remove_all(root, ec);
                continue;
            }
            long nextItem = 9000000;
            long nextTicket = shop.pawnRows;
            const auto withLabels = postAll(rs, services, nextItem, nextTicket, sink);
            setPrintIl(rs, false);
            const auto tablesOnly = postAll(rs, services, nextItem, nextTicket, sink);
            const auto show = [](const std::string& rowsText, const std::string& pawnText,
                                 const std::pair<Figures, Figures>& f, const char* what) {
                std::printf(
                    "%-10s %-8s %6.2f / %6.2f ms (cpu %5.2f)   %6.2f / %6.2f ms (cpu %5.2f)"
                    "   %s\n",
                    rowsText.c_str(), pawnText.c_str(), f.first.medianMs, f.first.slowestMs,
                    f.first.cpuMedianMs, f.second.medianMs, f.second.slowestMs,
                    f.second.cpuMedianMs, what);
            };
            show(std::to_string(rows), std::to_string(shop.pawnRows), withLabels, "with labels");
            show("", "", tablesOnly, "tables only");
            std::fflush(stdout);
            (void)db.closeAll();
        }
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    return 0;
}
