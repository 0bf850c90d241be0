// labels-bench [CUSTOMERS [RUNS]]: the customer list screen over a VENDORS of CUSTOMERS rows
// (100,000 by default) beside a HISTORY of 1,000,000 rows: from the list's opening (filter and
// order set, the form made and shown) to its first screen painted; the median and slowest of RUNS.

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "config/workstation_tables.h"
#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "records/vendors_table.h"
#include "reports/maillbls_form.h"
#include "run_figures.h"
#include "shop_tables.h"
#include "transactions/tables/inventory_tables.h"

using namespace kelvora;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long customers = argc > 1 ? std::atol(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    bench::buildTable(root, transactions::historyTable(), 1000000, [](long i, auto put) {
        put("TRX_NO", bench::numbered("%06ld", i / 3 + 1));
        put("TRX_TYPE", "Sale  ");
        put("ITEM_NO", bench::numbered("%07ld", 100 + i));
        put("DATE", "20261221");
    });
    bench::buildTable(root, records::vendorsTable(), customers, [](long i, auto put) {
        put("VEND_NO", bench::numbered("%ld", i + 1));
        put("LNAME", bench::numbered("NAME%06ld", (i * 7919) % 1000003));
        put("FNAME", "ANN");
        put("PHONE_NO1", bench::numbered("555-%07ld", i));
        put("ACTIVE", "2");
        put("LAST_DATE", "20261221");
        put("LAST_TTYPE", "Pawn  ");
    });
    bench::buildTable(root, config::localTable(), 1,
                      [](long, auto put) { put("LABELS_PG", "30"); });

    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    ui.setFailureReporter([](const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
    dbf::Session db({root});
    core::RunState rs(ui, clock, db);
    rs.datapath = rs.localpath = root + "/";
    for (const char* table : {"HISTORY", "LOCAL", "VENDORS"})
        bench::check(std::string("open ") + table, db.open(table).status());
    dbf::WorkArea& vendors = *db.area("VENDORS");

    std::vector<double> ms;
    QString first;
    for (int k = 0; k < runs; ++k) {
        bench::check("order", vendors.setOrder(""));
        bench::check("filter", vendors.setFilter(""));
        const auto start = std::chrono::steady_clock::now();
        bench::check("filter", vendors.setFilter("VEND_NO > 99"));
        bench::check("order", vendors.setOrder("lname"));
        reports::MaillblsForm form(rs, vendors, reports::CustomerListMode::Labels, nullptr);
        form.show();
        QApplication::processEvents();
        first = form.lineAt(0);
        ms.push_back(bench::msSince(start));
        form.hide();
    }
    const bench::Figures figures = bench::figuresOf(ms);
    std::printf("first line: %s\n", qPrintable(first));
    std::printf(
        "customer list's first screen, VENDORS of %ld rows, HISTORY of 1,000,000 rows: median "
        "%.2f ms, slowest %.2f ms over %d runs\n",
        customers, figures.medianMs, figures.slowestMs, runs);
    return 0;
}
