// params-bench [HISTORY_ROWS [RUNS]]: the shop parameters form's OK with both print positions
// changed (three layouts rewritten, PARAMS committed and flushed), beside a HISTORY of
// HISTORY_ROWS rows (1,000,000 by default) in the data folder; the median and slowest of RUNS.

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "config/params_form.h"
#include "config/workstation_tables.h"
#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "run_figures.h"
#include "shop_tables.h"
#include "transactions/tables/inventory_tables.h"

using namespace kelvora;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    bench::buildTable(root, transactions::historyTable(), rows, [](long i, auto put) {
        put("TRX_NO", bench::numbered("%06ld", i / 3 + 1));
        put("TRX_TYPE", "Sale  ");
        put("ITEM_NO", bench::numbered("%07ld", 100 + i));
        put("DATE", "20261221");
    });
    bench::buildTable(root, config::paramsTable(), 1, [](long, auto put) {
        put("FLAGS", config::noFlags());
        put("HOLD_DAYS", "10");
    });
    bench::buildTable(root, config::localTable(), 1, [](long, auto put) {
        put("LABELS_PG", "30");
        put("REP_PRT", "Office");
    });
    for (const char* name : {"itemlbl", "addrslbl", "itemlbl1", "addrslb1", "FAD"}) {
        const QString file = QString::fromLatin1(name) + QStringLiteral(".kly");
        if (!QFile::copy(QStringLiteral(KELVORA_LAYOUTS_DIR "/") + file,
                         QString::fromStdString(root + "/") + file)) {
            std::fprintf(stderr, "cannot copy %s\n", name);
            return 2;
        }
    }

    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    ui.setFailureReporter([](const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
    dbf::Session db({root});
    core::RunState rs(ui, clock, db);
    rs.datapath = rs.localpath = root + "/";
    for (const char* table : {"HISTORY", "LOCAL", "PARAMS"})
        bench::check(std::string("open ") + table, db.open(table).status());
    auto history = db.area("HISTORY")->recordCount();
    bench::check("count HISTORY", history.status());
    std::printf("HISTORY holds %u rows\n", *history);

    ui.onForm(QStringLiteral("params"), [&](ui::Form& form) {
        auto& f = dynamic_cast<config::ParamsForm&>(form);
        static int k = 0;
        ++k;
        f.positionBox->setValue(k % 2 ? 0.6 : 0.5);
        f.fadPositionBox->setValue(k % 2 ? 10.5 : 10.0);
        f.holdDaysBox->setValue(10 + k);
        const auto start = std::chrono::steady_clock::now();
        f.okButton->click();
        static std::vector<double> ms;
        ms.push_back(bench::msSince(start));
        if (static_cast<int>(ms.size()) == runs) {
            const bench::Figures figures = bench::figuresOf(ms);
            std::printf(
                "OK with both positions changed, HISTORY of %ld rows: median %.2f ms, "
                "slowest %.2f ms over %d runs\n",
                rows, figures.medianMs, figures.slowestMs, runs);
        }
    });
    for (int k = 0; k < runs; ++k)
        config::params(rs, {});
    return 0;
}
