// firearm-bench [ROWS ...]: one disposition entry (item_no tag seek, record lock, write, flush)
// on a FALOG of ROWS rows (default 10000 and 1000000), half of them still open. Prints the median
// and the slowest of K entries that complete an open row and of K that append a row of their own.
// Then the reconciliation's selection over a HISTORY of 1,000,000 rows holding 10,000 firearm
// Buys: the time to its first question.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "reconcile_selection.h"
#include "records/falog_table.h"
#include "records/firearm_log.h"
#include "run_figures.h"
#include "shop_tables.h"

using namespace kelvora;

namespace {

constexpr int kEntries = 50;

std::string itemNo(long n) {
    char text[24];
    std::snprintf(text, sizeof text, "%07ld", n);
    return text;
}

// Half of the rows disposed of, half still open.
void buildLog(const std::string& folder, long rows) {
    bench::buildTable(folder, records::falogTable(), rows, [](long i, const bench::Put& put) {
        put("ITEM_NO", itemNo(100 + i));
        put("MANUFACT", "COLT");
        put("DATE_A", "20260105");
        put("TRXNO_A", "000010");
        put("NAME_A", "VENDOR, A");
        if (i % 2 == 0) {  // even rows are disposed of, odd rows still open
            put("DATE_D", "20260106");
            put("TRXNO_D", "000011");
            put("NAME_D", "BUYER, B");
        }
    });
}

struct Figures {
    double medianMs = 0;
    double slowestMs = 0;
    bool asExpected = true;
};

Figures entries(core::RunState& state, long firstItem, long step, bool expectCreated) {
    std::vector<double> ms;
    bool ok = true;
    dbf::Record row;
    for (int k = 0; k < kEntries; ++k) {
        row.set("ITEM_NO", dbf::Value::character(itemNo(firstItem + k * step)));
        row.set("DATE_D", dbf::Value::date(dbf::Date::fromYmd(2026, 12, 21)));
        row.set("TRXNO_D", dbf::Value::character("000099"));
        row.set("CUST_NO", dbf::Value::number(180));
        row.set("NAME_D", dbf::Value::character("DOE, JANE"));
        row.set("FFL_4473", dbf::Value::character("B123"));
        row.set("FFL_TYPE", dbf::Value::logical(false));
        const auto start = std::chrono::steady_clock::now();
        const records::FirearmWrite written =
            records::writeFirearmEntry(state, records::FirearmSide::Disposition, row);
        ms.push_back(bench::msSince(start));
        ok = ok && written.created == expectCreated;
    }
    const bench::Figures figures = bench::figuresOf(std::move(ms));
    return {figures.medianMs, figures.slowestMs, ok};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {10000, 1000000};
    bool allOk = true;
    for (const long rows : sizes) {
        if (rows < 2 * kEntries * 2 || rows > 9000000) {
            std::fprintf(stderr, "ROWS must lie between %d and 9000000\n", 4 * kEntries);
            return 2;
        }
        std::string root =
            (std::filesystem::temp_directory_path() / "kelvora-firearm-XXXXXX").string();
        if (::mkdtemp(root.data()) == nullptr) return 2;
        const auto built = std::chrono::steady_clock::now();
        buildLog(root, rows);
        const double buildSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count();

        ui::HotKeys keys;
        os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
        ui::ScriptedUi ui{keys, clock};
        dbf::Session db({root});
        core::RunState state(ui, clock, db);
        state.datapath = root + "/";
        state.localpath = root + "/";
        // Open rows are the odd ones (items 101, 103, ...), spread over the whole table.
        const long step = (rows / kEntries) & ~1L;  // even: every item reached is odd
        const Figures complete = entries(state, 101, step, false);
        const Figures create = entries(state, 100 + rows, 1, true);
        (void)db.closeAll();
        std::printf(
            "FALOG of %ld rows (built in %.1f s): completing an open row median %.3f ms, slowest "
            "%.3f ms; a row of its own median %.3f ms, slowest %.3f ms; as expected: %s\n",
            rows, buildSeconds, complete.medianMs, complete.slowestMs, create.medianMs,
            create.slowestMs, complete.asExpected && create.asExpected ? "yes" : "NO");
        allOk = allOk && complete.asExpected && create.asExpected;
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    bench::Figures reconcile;
    const bool asked = bench::reconcileSelection(1000000, 10000, 5, reconcile);
    std::printf(
        "reconciliation over a HISTORY of 1000000 rows, 10000 of them firearms: to the first "
        "question median %.1f ms, slowest %.1f ms; as expected: %s\n",
        reconcile.medianMs, reconcile.slowestMs, asked ? "yes" : "NO");
    return allOk && asked ? 0 : 1;
}
