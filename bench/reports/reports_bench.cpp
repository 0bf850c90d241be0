// reports-bench [HISTORY_ROWS [CUSTOMERS]]: the transaction report over a HISTORY of HISTORY_ROWS
// rows (1,000,000 by default; every type, ten years, some rows deleted or voided) and CUSTOMERS
// customers (10,000): from View to the viewer's first page, for the detail and the summary
// report of "All", of one day and of one customer, and the cash-drawer report of the last day
// (about 300 rows). Each figure is the median and the slowest of five runs; the targets are 2 s
// for the detail report of "All" and 200 ms for the cash-drawer report. The police report first:
// a 30-day range (target 1 s) and "All", with the process's peak memory after it.

#include <sys/resource.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/category_tables.h"
#include "config/workstation_tables.h"
#include "core/run_state.h"
#include "core/users_table.h"
#include "history_fill.h"
#include "platform/dbf/session.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "records/vendors_table.h"
#include "reports/police_lines.h"
#include "reports/repcash.h"
#include "reports/report_pattern.h"
#include "reports/reppol.h"
#include "reports/repshow.h"
#include "reports/reptrx.h"
#include "run_figures.h"
#include "shop_tables.h"
#include "transactions/tables/inventory_tables.h"

using namespace kelvora;

namespace {

constexpr int kRuns = 5;
constexpr int kFirstPage = 30;

// No printer is used: the runs only view.
class NoPrinters final : public print::PrinterCatalog {
  public:
    [[nodiscard]] QStringList installedPrinters() const override { return {}; }
    [[nodiscard]] QString defaultPrinter() const override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int customers = argc > 2 ? std::atoi(argv[2]) : 10000;
    const QDate today(2026, 12, 21);
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const auto built = std::chrono::steady_clock::now();
    bench::fillReportHistory(root, transactions::historyTable(), rows, customers,
                             dbf::Date{static_cast<int32_t>(today.toJulianDay())});
    bench::buildTable(root, records::vendorsTable(), customers, [](long i, auto put) {
        put("VEND_NO", std::to_string(i + 1));
        put("LNAME", bench::numbered("LAST%05ld", i + 1));
        put("FNAME", bench::numbered("FIRST%05ld", i + 1));
    });
    bench::buildTable(root, config::categoryTable(), 0, [](long, auto) {});
    bench::buildTable(root, config::localTable(), 1,
                      [](long, auto put) { put("STATION_NO", "1"); });
    bench::buildTable(root, core::usersDefinition(), 9, [](long i, auto put) {
        put("USER_NO", std::to_string(i + 1));
        put("NAME", bench::numbered("USER%02ld", i + 1));
    });
    std::printf("HISTORY of %ld rows and %d customers built in %.1f s\n", rows, customers,
                bench::msSince(built) / 1000.0);

    ui::HotKeys keys;
    os::TestClock clock{QDateTime(today, QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    ui.setFailureReporter([](const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
    dbf::Session db({root});
    core::RunState rs(ui, clock, db);
    rs.datapath = rs.localpath = root + "/";
    for (const char* table : {"HISTORY", "VENDORS", "LOCAL", "CATEGORY"})
        bench::check(std::string("open ") + table, db.open(table).status());

    NoPrinters printers;
    core::SystemReportOutput output;
    core::PrintServices print{printers, output};
    // The clock stops once the viewer has read its first page.
    std::chrono::steady_clock::time_point start;
    double firstPageMs = 0;
    int lines = 0;
    ui.onForm(QStringLiteral("Repshow"), [&](ui::Form& form) {
        auto& viewer = dynamic_cast<reports::RepshowForm&>(form);
        QString page;
        for (int i = 0; i < kFirstPage; ++i)
            page += viewer.lineAt(i);
        firstPageMs = bench::msSince(start);
        lines = static_cast<int>(db.area(reports::kPawnTemp)->recordCount().value());
        form.done(0);
    });

    struct PoliceCase {
        const char* name;
        QDate first, last;
    };
    const PoliceCase policeCases[] = {{"30 days", today.addDays(-29), today},
                                      {"All", QDate(2017, 1, 1), today}};
    for (const PoliceCase& c : policeCases) {
        std::vector<double> ms;
        for (int run = 0; run < kRuns; ++run) {
            reports::PawnTemp temp(rs, {}, reports::kPoliceLineWidth);
            start = std::chrono::steady_clock::now();
            (void)reports::policeOutput(rs, print, reports::PoliceOutput::View,
                                        {c.first, c.last, 1, false});
            ms.push_back(firstPageMs);
            ui.clearTranscript();
        }
        const bench::Figures f = bench::figuresOf(ms);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf(
            "police  report, %-12s: %d lines, first page in %.0f ms (slowest %.0f ms), "
            "peak memory %.0f MB\n",
            c.name, lines, f.medianMs, f.slowestMs, static_cast<double>(usage.ru_maxrss) / 1024.0);
    }

    struct Case {
        const char* name;
        int showdate;
        QDate first, last;
        int customer;
    };
    const Case cases[] = {
        {"All", 3, QDate(2017, 1, 1), today, 0},
        {"one day", 1, today, today, 0},
        {"one customer", 3, QDate(2017, 1, 1), today, 1234},
    };
    for (const Case& c : cases) {
        for (const int sumdet : {2, 1}) {
            reports::RepTrx choices;
            choices.showdate = c.showdate;
            choices.mdate1 = c.first;
            choices.mdate2 = c.last;
            choices.sumdet = sumdet;
            choices.cust = c.customer ? 2 : 1;
            choices.viewprint = 1;
            std::vector<double> ms;
            for (int run = 0; run < kRuns; ++run) {
                reports::PawnTemp temp(rs, {{"RECNO", 'N', 10, 0}});
                start = std::chrono::steady_clock::now();
                reports::ViewPrintV(rs, print, choices, c.customer);
                ms.push_back(firstPageMs);
            }
            const bench::Figures f = bench::figuresOf(ms);
            std::printf("%-7s report, %-12s: %d lines, first page in %.0f ms (slowest %.0f ms)\n",
                        sumdet == 2 ? "detail" : "summary", c.name, lines, f.medianMs, f.slowestMs);
        }
    }
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        start = std::chrono::steady_clock::now();
        reports::repcash_program::ViewPrintV(rs, print, 1, 1, today);
        ms.push_back(firstPageMs);
    }
    const bench::Figures f = bench::figuresOf(ms);
    std::printf("cash-drawer report, one day: %d lines, first page in %.0f ms (slowest %.0f ms)\n",
                lines, f.medianMs, f.slowestMs);
    return 0;
}
