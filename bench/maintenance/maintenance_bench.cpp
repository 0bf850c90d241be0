// maintenance-bench [HISTORY_ROWS [RUNS]]: the purge of old history over a HISTORY of
// HISTORY_ROWS rows (1,000,000 by default), every other row dated before the chosen day, so it
// marks half of them; the marks are recalled between runs. The median and slowest of RUNS.

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "run_figures.h"
#include "shop_tables.h"
#include "transactions/maintenance/histdel.h"
#include "transactions/tables/inventory_tables.h"

using namespace kelvora;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    bench::buildTable(root, transactions::historyTable(), rows, [](long i, auto put) {
        put("TRX_NO", bench::numbered("%06ld", i / 3 + 1));
        put("TRX_TYPE", "Sale  ");
        put("ITEM_NO", bench::numbered("%07ld", 100 + i));
        put("DATE", i % 2 ? "20261201" : "20261101");
    });

    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    ui.setFailureReporter([](const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
    dbf::Session db({root});
    core::RunState rs(ui, clock, db);
    rs.datapath = rs.localpath = root + "/";
    bench::check("open HISTORY", db.open("HISTORY").status());

    std::vector<double> ms;
    uint32_t marked = 0;
    for (int k = 0; k < runs; ++k) {
        const auto start = std::chrono::steady_clock::now();
        marked = transactions::purgeHistory(rs, QDate(2026, 11, 15));
        ms.push_back(bench::msSince(start));
        db.settings().hideDeleted = false;
        bench::check("recall", db.area("HISTORY")->recallFor().status());
        db.settings().hideDeleted = true;
    }
    const bench::Figures figures = bench::figuresOf(ms);
    std::printf(
        "purge marking %u of %ld HISTORY rows: median %.0f ms, slowest %.0f ms over %d runs\n",
        marked, rows, figures.medianMs, figures.slowestMs, runs);
    return 0;
}
