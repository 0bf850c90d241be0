// overdue-bench [PAWNS [TICKETS [LAYAWAYS [HISTORY_ROWS]]]]: the overdue list over PAWNS open pawn
// rows (100,000 by default) in TICKETS tickets (40,000; one in five overdue), LAYAWAYS layaway rows
// (20,000) and a HISTORY of HISTORY_ROWS rows (1,000,000): from opening to the list's first page,
// every overdue ticket priced as a redeem today. The figure is the median and the slowest of five
// runs; the target is 5 s.

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/fee_tables.h"
#include "config/workstation_tables.h"
#include "core/library_tables.h"
#include "core/run_state.h"
#include "history_fill.h"
#include "platform/dbf/session.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "records/vendors_table.h"
#include "reports/overdue_lines.h"
#include "reports/reppla_form.h"
#include "run_figures.h"
#include "shop_tables.h"
#include "transactions/tables/hold_table.h"
#include "transactions/tables/inventory_tables.h"

using namespace kelvora;

namespace {

constexpr int kRuns = 5;
constexpr int kFirstPage = 30;
constexpr int kCustomers = 10000;

class NoPrinters final : public print::PrinterCatalog {
  public:
    [[nodiscard]] QStringList installedPrinters() const override { return {}; }
    [[nodiscard]] QString defaultPrinter() const override { return {}; }
};

std::string dateField(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMMdd")).toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long pawns = argc > 1 ? std::atol(argv[1]) : 100000;
    const long tickets = argc > 2 ? std::atol(argv[2]) : 40000;
    const long layaways = argc > 3 ? std::atol(argv[3]) : 20000;
    const long historyRows = argc > 4 ? std::atol(argv[4]) : 1000000;
    const QDate today(2026, 12, 21);
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const auto built = std::chrono::steady_clock::now();
    bench::fillReportHistory(root, transactions::historyTable(), historyRows, kCustomers,
                             dbf::Date{static_cast<int32_t>(today.toJulianDay())});
    // Ticket t holds rows spread evenly; every fifth ticket is overdue, the others due ahead.
    const auto ticketOf = [&](long i) { return i * tickets / pawns; };
    bench::buildTable(root, transactions::pawnTable(), pawns, [&](long i, auto put) {
        const long t = ticketOf(i);
        const bool overdue = t % 5 == 0;
        put("ITEM_NO", bench::numbered("%07ld", 100 + i));
        put("TRX_NO", bench::numbered("%06ld", t + 1));
        put("VEND_NO", std::to_string(100 + t % kCustomers));
        put("VENDORNAME", bench::numbered("LAST%05ld, FIRST", t % kCustomers));
        put("DESC0", bench::numbered("ITEM %ld", i));
        put("QTY", "1");
        put("A_DATE", dateField(today.addDays(-60)));
        put("PREV_DATE", dateField(today.addDays(-60)));
        put("DUEDATE", dateField(today.addDays(overdue ? -(1 + t % 20) : 1 + t % 30)));
        put("COST", "50.00");
        put("PRINCIPAL", "50.00");
        put("SET_NO", "1");
        put("FEES_COND", "TTTTTTTTTF");
    });
    bench::buildTable(root, transactions::layawayTable(), layaways, [&](long i, auto put) {
        put("ITEM_NO", bench::numbered("%07ld", 100 + pawns + i));
        put("TRX_NO", bench::numbered("%06ld", tickets + 1 + i / 2));
        put("CUST_NO", std::to_string(100 + i % kCustomers));
        put("CUSTNAME", bench::numbered("LAST%05ld, FIRST", i % kCustomers));
        put("DESC0", bench::numbered("ITEM %ld", i));
        put("QTY", "1");
        put("DUEDATE", dateField(today.addDays(i % 5 == 0 ? -3 : 10)));
        put("PRICE_EA", "80.00");
        put("AMTDUE", "40.00");
    });
    bench::buildTable(root, records::vendorsTable(), kCustomers, [](long i, auto put) {
        put("VEND_NO", std::to_string(100 + i));
        put("LNAME", bench::numbered("LAST%05ld", i));
        put("FNAME", "FIRST");
        put("PHONE_NO1", bench::numbered("555-%04ld", i));
    });
    bench::buildTable(root, config::feesTable(), 1, [](long, auto put) {
        put("SET_NO", "1");
        put("FEETYPE", "1");
        put("FEE_NO", "1");
        put("PART_NO", "1");
        put("WHEN", std::to_string(config::kPaidEither));
        put("AFTER", std::to_string(config::kFollowsEither));
        put("DEF_DAYS", "30");
        put("MAT_DAYS", "30");
        put("REN_DAYS", "30");
        put("PERC1", "10.00");
        put("PERIOD", "30");
        put("PRORATE", "30");
        put("TIME_UNIT", std::to_string(config::kUnitDays));
    });
    bench::buildTable(root, config::paramsTable(), 1, [](long, auto put) { put("SKIPDAYS", "0"); });
    bench::buildTable(root, transactions::holdConTable(), 0, [](long, auto) {});
    bench::buildTable(root, config::localTable(), 1,
                      [](long, auto put) { put("STATION_NO", "1"); });
    std::printf("%ld pawns in %ld tickets, %ld layaways, HISTORY of %ld rows built in %.1f s\n",
                pawns, tickets, layaways, historyRows, bench::msSince(built) / 1000.0);

    ui::HotKeys keys;
    os::TestClock clock{QDateTime(today, QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    ui.setFailureReporter([](const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
    dbf::Session db({root});
    core::RunState rs(ui, clock, db);
    rs.datapath = rs.localpath = root + "/";
    for (const char* table :
         {"HISTORY", "PAWN", "LAYAWAY", "VENDORS", "FEES", "PARAMS", "HOLDCON", "LOCAL"})
        bench::check(std::string("open ") + table, db.open(table).status());
    bench::check("TRX", core::CreateTrxCursor(rs));
    bench::check("LCTemp", core::CreateLCTemp(rs));

    NoPrinters printers;
    core::SystemReportOutput output;
    core::PrintServices print{printers, output};
    std::chrono::steady_clock::time_point start;
    double firstPageMs = 0;
    long lines = 0, priced = 0;
    ui.onForm(QStringLiteral("RepPLA"), [&](ui::Form& form) {
        auto& list = dynamic_cast<reports::RepPlaForm&>(form);
        QString page;
        for (int i = 0; i < kFirstPage; ++i)
            page += list.cellAt(i, 1) + list.cellAt(i, 3);
        firstPageMs = bench::msSince(start);
        lines = static_cast<long>(db.area(reports::kPawnTemp)->recordCount().value());
        priced = static_cast<long>(db.area(reports::kPawnTemp2)->recordCount().value());
        form.done(0);
    });
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        start = std::chrono::steady_clock::now();
        reports::RepPLA(rs, print);
        ms.push_back(firstPageMs);
    }
    const bench::Figures f = bench::figuresOf(ms);
    std::printf(
        "opening (window 0): %ld lines, %ld tickets priced, first page in %.0f ms "
        "(median of %d; slowest %.0f ms)\n",
        lines, priced, f.medianMs, kRuns, f.slowestMs);
    return 0;
}
