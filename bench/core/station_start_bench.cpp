// station-start-bench: a station's whole start on a large shop, from the start-up's first step to
// where the main window would open (tables ordered and opened, this station's soft locks freed,
// the first user logged in), through the program's own wiring with a Ui that answers every box.
// Each start runs on a fresh run state and logs the station out again, untimed, so the next one
// starts clean.
//   station-start-bench DIR [ROWS [STARTS]]
// HISTORY holds ROWS rows (1,000,000 by default), MERCH, PAWN and LAYAWAY a tenth of that each;
// DIR/data and DIR/station1 are laid out once and reused by later runs. STARTS defaults to 7.
// The station's last page is HISTORY's, as a new program folder has it, so every start's ordering
// reindexes HISTORY: printed apart, with the clean-up, from the progress windows around them.
#include <QApplication>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "answering_ui.h"
#include "app/run_wiring.h"
#include "core/library_steps.h"
#include "core/run_state.h"
#include "core/soft_lock_cleanup.h"
#include "core/startup.h"
#include "core/startup_messages.h"
#include "core/statlog.h"
#include "history_fill.h"
#include "platform/dbf/session.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "run_figures.h"
#include "shop_catalog.h"
#include "shop_setup.h"
#include "shop_tables.h"
#include "transactions/tables/inventory_tables.h"
#include "value_tables.h"

namespace {

using namespace kelvora;
using dbf::Value;
using Clock = std::chrono::steady_clock;

constexpr int kStation = 1;
constexpr int kOtherStation = 2;
constexpr int kHeldRows = 25;  // by each of the two stations

dbf::Date day(int offset) {
    return dbf::Date{dbf::Date::fromYmd(2026, 12, 21).jd - offset};
}

// Drops the table's files the set-up made, so the bench can build it at size.
void removeTable(const std::string& folder, const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string stem = entry.path().stem().string();
        for (char& c : stem)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (stem == name) std::filesystem::remove(entry.path());
    }
}

void makeShop(const std::string& root, long long rows, const core::TableCatalog& catalog) {
    using namespace transactions;
    const std::string data = root + "/data";
    std::filesystem::create_directories(root);
    bench::check("data folder", shop::createDataFolder(QString::fromStdString(data), catalog,
                                                       QStringLiteral("Bench Pawn & Loan")));
    for (const char* table : {"HISTORY", "MERCH", "PAWN", "LAYAWAY"})
        removeTable(data, table);
    bench::check("HISTORY", bench::fillHistory(data, historyTable(), rows));
    const auto tenth = static_cast<uint32_t>(std::max(1LL, rows / 10));
    const bench::ValueTableOptions options{.program = "station-start-bench"};
    bool ok = bench::buildValueTable(
        data, merchTable(), tenth,
        [](uint32_t r, const bench::SetValue& set) {
            set("ITEM_NO", Value::character(bench::digits(100 + r, 7)));
            set("DESC0", Value::character("THING " + std::to_string(r)));
            set("QTY", Value::number(1 + r % 3));
            set("A_DATE", Value::date(day(static_cast<int>(r % 400))));
        },
        options);
    ok = ok && bench::buildValueTable(
                   data, pawnTable(), tenth,
                   [](uint32_t r, const bench::SetValue& set) {
                       set("ITEM_NO", Value::character(bench::digits(100 + r, 7)));
                       set("TRX_NO", Value::character(bench::digits((r + 1) / 2, 6)));
                       set("VEND_NO", Value::number(100 + r % 5000));
                       set("A_DATE", Value::date(day(static_cast<int>(r % 90))));
                       set("DUEDATE", Value::date(day(static_cast<int>(r % 90) - 30)));
                   },
                   options);
    ok = ok && bench::buildValueTable(
                   data, layawayTable(), tenth,
                   [](uint32_t r, const bench::SetValue& set) {
                       set("ITEM_NO", Value::character(bench::digits(100 + r, 7)));
                       set("TRX_NO", Value::character(bench::digits(r, 6)));
                       set("QTY", Value::number(1));
                       set("DUEDATE", Value::date(day(-static_cast<int>(r % 90))));
                   },
                   options);
    if (!ok) std::exit(2);
    bench::check("program folder",
                 shop::createProgramFolder(QString::fromStdString(root + "/station1"), kStation,
                                           QString::fromStdString(data),
                                           QStringLiteral(KELVORA_SOURCE_DIR)));
}

// Rows spread over HISTORY, the first half this station's, the second the other's.
std::vector<uint32_t> heldRows(uint32_t count) {
    std::vector<uint32_t> rows;
    for (int i = 0; i < 2 * kHeldRows; ++i)
        rows.push_back(1 + static_cast<uint32_t>((uint64_t{count} - 1) * i / (2 * kHeldRows)));
    return rows;
}

uint32_t historyRows(const std::string& data) {
    dbf::Session session({data});
    auto area = session.open("HISTORY");
    if (!area) bench::fail("open HISTORY", area.status());
    auto count = (*area)->recordCount();
    if (!count) bench::fail("count HISTORY", count.status());
    bench::check("close", session.closeAll());
    return *count;
}

void markHeld(const std::string& data, const std::vector<uint32_t>& rows) {
    dbf::Session session({data});
    auto area = session.open("HISTORY");
    if (!area) bench::fail("open HISTORY", area.status());
    for (size_t i = 0; i < rows.size(); ++i) {
        bench::check("go to", (*area)->goTo(rows[i]));
        const int holder = i < rows.size() / 2 ? kStation : kOtherStation;
        bench::check("mark held", (*area)->replace("TRXSTN", Value::number(holder)));
    }
    bench::check("close", session.closeAll());
}

int heldBy(const std::string& data, const std::vector<uint32_t>& rows, int station) {
    dbf::Session session({data});
    auto area = session.open("HISTORY");
    if (!area) bench::fail("open HISTORY", area.status());
    int held = 0;
    for (uint32_t r : rows) {
        bench::check("go to", (*area)->goTo(r));
        auto v = (*area)->field("TRXSTN");
        if (!v) bench::fail("read TRXSTN", v.status());
        if (static_cast<int>(v->number()) == station) ++held;
    }
    bench::check("close", session.closeAll());
    return held;
}

struct Start {
    double ms = 0;
    double cleanupMs = 0;
    double orderingMs = 0;
};

// One start of station 1 as main drives it, up to the main window; then logged out again.
Start startOnce(const QString& program, const core::TableCatalog& catalog) {
    os::SystemClock clock;
    ui::HotKeys keys;
    ui::ScriptedUi scripted(keys, clock);
    scripted.setFailureReporter(
        [](const QString& m) { std::fprintf(stderr, "unexpected: %s\n", qPrintable(m)); });
    bench::AnsweringUi ui(scripted);
    dbf::Session db;
    core::RunState state(ui, clock, db);
    state.catalog = &catalog;
    state.onProgramEnd = [&db](int) { (void)db.closeAll(); };
    Start start;
    const auto began = Clock::now();
    core::LibraryServices library(state);
    app::wireCoreHooks(state, library);
    core::Startup startup(state, program);
    startup.screenWidth = [] { return 1024; };
    core::StepOutcome outcome = core::StepOutcome::Stop;
    try {
        outcome = startup.run();
    } catch (const core::ProgramEnded& ended) {
        std::fprintf(stderr, "the start ended the program (%d)\n", ended.code());
    }
    start.ms = bench::msSince(began);
    if (outcome != core::StepOutcome::Continue || ui.boxes != 0) {
        std::fprintf(stderr, "the start did not run through cleanly\n");
        std::exit(1);
    }
    if (state.maccess != 5) {
        std::fprintf(stderr, "logged in at level %d, not 5: no soft-lock clean-up ran\n",
                     state.maccess);
        std::exit(1);
    }
    start.cleanupMs = ui.msByProgress[core::msg::kCheckingTrxLocks];
    start.orderingMs = ui.msByProgress[core::msg::kOrdering];
    core::lgout(state);
    bench::check("close", db.closeAll());
    return start;
}

void print(const char* what, std::vector<double> ms) {
    const bench::Figures f = bench::figuresOf(std::move(ms));
    std::printf("%s: median %.1f ms\n", what, f.medianMs);
    std::printf("%s: slowest %.1f ms\n", what, f.slowestMs);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: station-start-bench DIR [ROWS [STARTS]]\n", stderr);
        return 2;
    }
    const std::string root = std::filesystem::absolute(argv[1]).string();
    const long long rows = argc > 2 ? std::stoll(argv[2]) : 1000000;
    const int starts = argc > 3 ? std::max(1, std::stoi(argv[3])) : 7;
    const std::string data = root + "/data";
    const core::TableCatalog catalog = shop::shopCatalog();
    if (!std::filesystem::exists(root + "/station1")) {
        const auto began = Clock::now();
        makeShop(root, rows, catalog);
        std::printf("shop built (HISTORY %lld rows): %.1f s\n", rows,
                    bench::msSince(began) / 1000.0);
    }
    const std::vector<uint32_t> held = heldRows(historyRows(data));
    const QString program = QString::fromStdString(root + "/station1");
    std::vector<double> total, cleanup, ordering;
    for (int k = 0; k < starts; ++k) {
        markHeld(data, held);
        const Start s = startOnce(program, catalog);
        if (heldBy(data, held, kStation) != 0 || heldBy(data, held, kOtherStation) != kHeldRows) {
            std::fprintf(stderr, "the start freed the wrong rows\n");
            return 1;
        }
        total.push_back(s.ms);
        cleanup.push_back(s.cleanupMs);
        ordering.push_back(s.orderingMs);
    }
    std::printf("station start over %d starts, HISTORY %u rows, %d held here\n", starts,
                historyRows(data), kHeldRows);
    print("station start", total);
    print("soft-lock clean-up", cleanup);
    print("ordering", ordering);
    return bench::figuresOf(total).slowestMs < 2000 ? 0 : 1;
}
