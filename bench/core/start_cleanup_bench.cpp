// A station start's soft-lock clean-up on a large HISTORY (its full set of tags): a few dozen rows
// held by this station and by another among many free ones, freed as the start frees them. Each
// round marks the rows held again, then times clearStationSoftLocks alone.
//   core-start-cleanup-bench DIR [ROWS [without-tag]]
// 1,000,000 rows by default; DIR is made and filled once. "without-tag" fills it without the
// HELDBY tag, as a folder is until its first start alone orders it: the rows are then read one by
// one.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "core/soft_lock_cleanup.h"
#include "history_fill.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "transactions/tables/inventory_tables.h"

namespace {

using namespace kelvora;

constexpr int kStation = 1;
constexpr int kOtherStation = 2;
constexpr int kHeldRows = 25;  // by each of the two stations
constexpr int kRounds = 5;

// Rows spread over the table, the first half this station's, the second the other's.
std::vector<uint32_t> heldRows(uint32_t count) {
    std::vector<uint32_t> rows;
    for (int i = 0; i < 2 * kHeldRows; ++i)
        rows.push_back(1 + static_cast<uint32_t>((uint64_t{count} - 1) * i / (2 * kHeldRows)));
    return rows;
}

dbf::Status markHeld(const std::string& dir, const std::vector<uint32_t>& rows) {
    dbf::Session session({dir});
    auto area = session.open("HISTORY");
    if (!area) return area.status();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (dbf::Status s = (*area)->goTo(rows[i]); !s) return s;
        const int holder = i < rows.size() / 2 ? kStation : kOtherStation;
        if (dbf::Status s = (*area)->replace("TRXSTN", dbf::Value::number(holder)); !s) return s;
    }
    return session.closeAll();
}

// How many of the rows are still held by `station`.
dbf::Result<int> stillHeld(const std::string& dir, const std::vector<uint32_t>& rows, int station) {
    dbf::Session session({dir});
    auto area = session.open("HISTORY");
    if (!area) return area.status();
    int held = 0;
    for (uint32_t r : rows) {
        if (dbf::Status s = (*area)->goTo(r); !s) return s;
        auto v = (*area)->field("TRXSTN");
        if (!v) return v.status();
        if (static_cast<int>(v->number()) == station) ++held;
    }
    return held;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: core-start-cleanup-bench DIR [ROWS]\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    const long long rows = argc > 2 ? std::stoll(argv[2]) : 1000000;
    const bool withoutTag = argc > 3 && std::string(argv[3]) == "without-tag";
    std::filesystem::create_directories(dir);
    if (!std::filesystem::exists(dir + "/HISTORY.DBF")) {
        const auto start = std::chrono::steady_clock::now();
        const dbf::Status s = bench::fillHistory(dir, transactions::historyTable(), rows,
                                                 withoutTag ? core::kSoftLockTag : nullptr);
        if (!s) {
            std::fprintf(stderr, "fill failed: %s\n", s.message().c_str());
            return 1;
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        std::printf("filled HISTORY with %lld rows in %.2f s\n", rows, spent.count());
    }
    uint32_t count = 0;
    {
        auto t = dbf::Table::open(dir + "/HISTORY.DBF", {.withoutIndex = true});
        if (!t) {
            std::fprintf(stderr, "open failed: %s\n", t.status().message().c_str());
            return 1;
        }
        count = t->header().recordCount;
    }
    const std::vector<uint32_t> held = heldRows(count);
    std::vector<double> seconds;
    for (int round = 0; round < kRounds; ++round) {
        if (dbf::Status s = markHeld(dir, held); !s) {
            std::fprintf(stderr, "marking failed: %s\n", s.message().c_str());
            return 1;
        }
        ui::HotKeys keys;
        os::SystemClock clock;
        ui::ScriptedUi ui(keys, clock);
        dbf::Session db({dir});
        core::RunState rs(ui, clock, db);
        rs.datapath = dir + "/";
        const auto start = std::chrono::steady_clock::now();
        try {
            core::clearStationSoftLocks(rs, kStation);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "clean-up failed: %s\n", e.what());
            return 1;
        }
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!db.closeAll()) return 1;
        auto mine = stillHeld(dir, held, kStation);
        auto others = stillHeld(dir, held, kOtherStation);
        if (!mine || !others || *mine != 0 || *others != kHeldRows) {
            std::fprintf(stderr, "the clean-up freed the wrong rows\n");
            return 1;
        }
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf(
        "start clean-up of HISTORY: %u rows, %d held here and %d elsewhere: median %.3f s, "
        "slowest %.3f s over %d rounds\n",
        count, kHeldRows, kHeldRows, seconds[seconds.size() / 2], seconds.back(), kRounds);
    return seconds.back() < 2.0 ? 0 : 1;
}
