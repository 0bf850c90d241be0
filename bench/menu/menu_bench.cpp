// menu-bench [HISTORY_ROWS [PHOTOS]]: the history export of HISTORY_ROWS rows (1,000,000 by
// default: 16 sheets) into an .xls file, with its wall time and the process's peak memory; then
// the erase of orphaned photos over PHOTOS files (10,000 by default) with MERCH, LAYAWAY and PAWN
// of HISTORY_ROWS rows each (one photo in ten is an orphan).

#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/category_tables.h"
#include "config/workstation_tables.h"
#include "core/run_state.h"
#include "menu/history_export.h"
#include "menu/menu_commands.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "shop_tables.h"
#include "transactions/tables/inventory_tables.h"

using namespace kelvora;

namespace {

// Pads on the left with zeros up to width and leaves longer text uncut: number(100, 7) gives
// "0000100".
std::string number(long n, int width) {
    std::string text = std::to_string(n);
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
    return text;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, because Qt picks its platform plugin there; a value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const long photos = argc > 2 ? std::atol(argv[2]) : 10000;
    // Removes the folder with its tables, photos and export when main returns, so root must not be
    // used past that point.
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const auto built = std::chrono::steady_clock::now();
    bench::buildTable(root, transactions::historyTable(), rows, [](long i, auto put) {
        // Three consecutive rows share a transaction: i = 0, 1, 2 give 000001 and i = 3 gives
        // 000002. A million rows end near 333334, still six digits.
        put("TRX_NO", number(i / 3 + 1, 6));
        put("TRX_TYPE", "Sale  ");
        put("ITEM_NO", number(100 + i, 7));
        put("DATE", "20261221");
        put("QTY", "1");
        put("PRICE", "10.00");
        put("COST", "1.00");
        put("CUST_NO", "1234");
    });
    // The three stock tables repeat the ITEM_NO sequence of HISTORY, so a photo of an item in that
    // range has a matching row in each of them.
    for (const auto& def :
         {transactions::merchTable(), transactions::layawayTable(), transactions::pawnTable()})
        bench::buildTable(root, def, rows, [](long i, auto put) {
            put("ITEM_NO", number(100 + i, 7));
            put("QTY", "1");
        });
    bench::buildTable(root, config::categoryTable(), 0, [](long, auto) {});
    bench::buildTable(root, config::localTable(), 1,
                      [&](long, auto put) { put("PICT_PATH", root + "/photos/"); });
    QDir().mkpath(QString::fromStdString(root + "/photos"));
    // Photos of items 100.. in steps of ten rows; every tenth photo names an item past the tables.
    for (long p = 0; p < photos; ++p) {
        // Photo 9 of a run with 1,000,000 rows names item 1000109, past the last table item
        // 1000099. The other photos move on by seven rows, 100, 107, 114, and wrap within the
        // tables; max keeps the modulo from dividing by zero when rows is 0.
        const long item = p % 10 == 9 ? 100 + rows + p : 100 + (p * 7) % std::max(rows, 1L);
        QFile f(QString::fromStdString(root + "/photos/I" + number(item, 7) + ".JPG"));
        (void)f.open(QIODevice::WriteOnly);
    }
    std::printf("tables of %ld rows and %ld photos built in %.1f s\n", rows, photos,
                seconds(built));

    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db({root});
    core::RunState rs(ui, clock, db);
    // Both paths end in a slash, as PICT_PATH does, and point to the one folder that holds the
    // shop's and the station's tables.
    rs.datapath = rs.localpath = root + "/";

    const auto exportStart = std::chrono::steady_clock::now();
    QString error;
    if (!menu::writeHistoryXls(rs, QString::fromStdString(root + "/Account.xls"), error)) {
        std::fprintf(stderr, "export: %s\n", error.toUtf8().constData());
        return 2;
    }
    const double exportSeconds = seconds(exportStart);
    // Read before the photo pass, so the peak leaves that pass out. It is the peak of the whole
    // process so far, table building included, and Linux reports it in kilobytes, hence the
    // division by 1024.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "export of %ld rows: %.1f s, file %.1f MB, peak memory %.0f MB\n", rows, exportSeconds,
        static_cast<double>(QFileInfo(QString::fromStdString(root + "/Account.xls")).size()) / 1e6,
        static_cast<double>(usage.ru_maxrss) / 1024.0);

    const auto photoStart = std::chrono::steady_clock::now();
    // With 10,000 photos, 1,000 carry an item number past the tables; compare the printed count
    // with that.
    const int erased = menu::deleteorphanphotos(rs);
    std::printf("deleteorphanphotos over %ld files: %.2f s, %d erased\n", photos,
                seconds(photoStart), erased);
    return 0;
}
