// numbering-bench N K: N workstation processes each draw K transaction numbers at once from the
// PARAMS counter of a fresh data folder (every draw: lock, re-read, skip over HISTORY, write
// through, release). Prints the numbers drawn per second and checks that all of them are different.
//
// numbering-bench extra [ROWS]: the workstation setup's extra pawn/buy numbers box ticked over a
// TrxPBnum of ROWS rows (default 1,000,000, written in shuffled order): the time from the click to
// the next number written, which comes from the bottom of the pawnbuy_no tag, never a scan.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "config/shop_print_flags.h"
#include "config/workstation_tables.h"
#include "core/run_state.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/index_binding.h"
#include "platform/dbf/session.h"
#include "platform/dbf/session_open.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "support/stations.h"
#include "transactions/numbering/next_numbers.h"
#include "transactions/tables/inventory_tables.h"

using namespace kelvora;

namespace {

// Does not return, so callers go on to use the checked result without another test.
void fail(const std::string& what, const dbf::Status& status) {
    std::fprintf(stderr, "%s: %s\n", what.c_str(), status.message().c_str());
    std::exit(2);
}

// Creates the table file first and then, if the definition has tags, its index through a temporary
// binding. The table is closed last, after the binding is closed and detached. The first failing
// step ends the program.
void createTable(const std::string& folder, const core::TableDefinition& def) {
    auto table = dbf::Table::create(folder + "/" + def.name, def.fields);
    if (!table) fail(def.name, table.status());
    if (!def.tags.empty()) {
        dbf::Session session({folder});
        const auto compiler = dbf::makeDefaultCompiler(session);
        auto binding = dbf::IndexBinding::createFor(*table, compiler.get());
        if (!binding) fail(def.name, binding.status());
        // The table gets a plain pointer here, while binding keeps ownership until the end of this
        // block.
        table->attachIndexHook(binding->get());
        for (const auto& tag : def.tags) {
            // The last flag is set for a tag of whatever kind other than None, not just for one
            // particular kind.
            const dbf::TagInfo info{tag.name, tag.key, tag.forCondition, tag.descending,
                                    tag.kind != dbf::CdxTagKind::None};
            if (dbf::Status s = (*binding)->createTag(info); !s) fail(def.name, s);
        }
        if (dbf::Status s = (*binding)->close(); !s) fail(def.name, s);
        // Detached before binding goes out of scope; otherwise the table would hold a pointer to a
        // destroyed object when it is closed below.
        table->attachIndexHook(nullptr);
    }
    if (dbf::Status s = table->close(); !s) fail(def.name, s);
}

// Appends a blank record and fills it field by field in a session of its own, which is closed
// before the stations start and open the same tables.
void addRow(const std::string& folder, const char* table,
            const std::vector<std::pair<const char*, dbf::Value>>& fields) {
    dbf::Session session({folder});
    auto area = session.open(table);
    if (!area) fail(table, area.status());
    if (auto added = (*area)->appendBlank(); !added) fail(table, added.status());
    for (const auto& [name, value] : fields)
        if (dbf::Status s = (*area)->replace(name, value); !s) fail(table, s);
    (void)session.closeAll();
}

// Monotonic and shared by all processes on the machine, so the children's times compare.
long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Body of one station. It builds its own session and run state, so stations meet only in the files
// of the data folder. A failed draw returns 1 at once and leaves the ".t" file with its start time
// alone, which main recognises by the line count.
int drawNumbers(const std::string& data, const std::string& program, int k,
                const std::string& out) {
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db({data, program});
    core::RunState rs(ui, clock, db);
    rs.datapath = data + "/";
    rs.localpath = program + "/";
    std::ofstream file(out);
    std::ofstream times(out + ".t");
    times << nowNs() << "\n";
    for (int i = 0; i < k; ++i) {
        auto number = transactions::NextTrxNo(rs);
        if (!number) return 1;
        file << *number << "\n";
    }
    // Taken before closeAll, so that closing the tables does not count as drawing time.
    times << nowNs() << "\n";
    (void)db.closeAll();
    return file ? 0 : 1;
}

// TrxPBnum of `rows` numbers 1..rows, appended out of order, then its two tags built.
void createPawnBuyNumbers(const std::string& folder, uint32_t rows) {
    auto table = dbf::Table::create(folder + "/TRXPBNUM",
                                    {{"TRX_NO", 'C', 6, 0}, {"PAWNBUY_NO", 'N', 10, 0}});
    if (!table) fail("TRXPBNUM", table.status());
    const dbf::TableHeader& h = table->header();
    std::string record = table->blankRecord();
    for (uint32_t r = 0; r < rows; ++r) {
        const uint32_t number = static_cast<uint32_t>((uint64_t{r} * 7919u) % rows) + 1;
        if (dbf::Status s =
                dbf::setFieldValue(h, h.fields[1], record.data(), dbf::Value::number(number));
            !s)
            fail("TRXPBNUM", s);
        if (auto added = table->appendRecord(record.data()); !added)
            fail("TRXPBNUM", added.status());
    }
    if (dbf::Status s = table->close(); !s) fail("TRXPBNUM", s);
    dbf::Session session({folder});
    auto area = session.open("TRXPBNUM", {"", true, 0});
    if (!area) fail("TRXPBNUM", area.status());
    for (const char* tag : {"trx_no", "pawnbuy_no"})
        if (dbf::Status s = (*area)->store().createTag({tag, tag, "", false, false}); !s)
            fail("TRXPBNUM", s);
    (void)session.closeAll();
}

int extraNumbers(uint32_t rows) {
    std::string root = (std::filesystem::temp_directory_path() / "kelvora-extra-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr) return 2;
    const std::string data = root + "/data";
    std::filesystem::create_directories(data);
    createTable(data, config::paramsTable());
    addRow(data, "PARAMS", {{"FLAGS", dbf::Value::character(config::noFlags())}});
    createPawnBuyNumbers(data, rows);

    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db({data});
    core::RunState rs(ui, clock, db);
    rs.datapath = data + "/";
    rs.localpath = root + "/";
    if (auto params = db.open("PARAMS"); !params) fail("PARAMS", params.status());
    const auto start = std::chrono::steady_clock::now();
    const long long next = config::setExtraPawnBuyNumbers(rs, true);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    (void)db.closeAll();
    const bool right = next == static_cast<long long>(rows) + 1;
    std::printf("extra numbers box ticked over %u TrxPBnum rows: %.2f ms, next number %lld (%s)\n",
                rows, ms, next, right ? "right" : "WRONG");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return right ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "extra") {
        const long rows = argc > 2 ? std::atol(argv[2]) : 1'000'000;
        if (rows < 1 || rows > 50'000'000) return 2;
        return extraNumbers(static_cast<uint32_t>(rows));
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: numbering-bench N K | numbering-bench extra [ROWS]\n");
        return 2;
    }
    const int n = std::atoi(argv[1]);
    const int k = std::atoi(argv[2]);
    if (n < 1 || k < 1 || static_cast<long>(n) * k > 999000) {
        std::fprintf(stderr, "N and K must be at least 1, N*K at most 999000\n");
        return 2;
    }
    std::string root =
        (std::filesystem::temp_directory_path() / "kelvora-numbering-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr) return 2;
    const std::string data = root + "/data";
    std::filesystem::create_directories(data);
    createTable(data, config::paramsTable());
    createTable(data, transactions::historyTable());
    addRow(data, "PARAMS",
           {{"LAST_ITEM", dbf::Value::character("0000099")},
            {"LAST_TRX", dbf::Value::character("000000")},
            {"FLAGS", dbf::Value::character(config::noFlags())}});
    for (int s = 1; s <= n; ++s) {
        const std::string program = root + "/station" + std::to_string(s);
        std::filesystem::create_directories(program);
        createTable(program, config::localTable());
        addRow(program, "LOCAL", {{"STATION_NO", dbf::Value::number(s)}});
    }

    const auto start = std::chrono::steady_clock::now();
    const auto codes = kelvora::testing::runStations(n, [&](int s) {
        return drawNumbers(data, root + "/station" + std::to_string(s), k,
                           root + "/out" + std::to_string(s));
    });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    bool ok = true;
    for (int code : codes)
        ok = ok && code == 0;
    std::set<std::string> distinct;
    size_t total = 0;
    for (int s = 1; s <= n; ++s)
        for (const auto& line : kelvora::testing::readLines(root + "/out" + std::to_string(s))) {
            distinct.insert(line);
            ++total;
        }
    // The drawing window: from the first station's first draw to the last station's last one
    // (process start and the closing write-through left out).
    long long first = 0, last = 0;
    for (int s = 1; s <= n; ++s) {
        const auto t = kelvora::testing::readLines(root + "/out" + std::to_string(s) + ".t");
        if (t.size() != 2) continue;
        const long long from = std::stoll(t[0]), to = std::stoll(t[1]);
        if (first == 0 || from < first) first = from;
        if (to > last) last = to;
    }
    const double drawing = static_cast<double>(last - first) / 1e9;
    const bool allDistinct = total == static_cast<size_t>(n) * k && distinct.size() == total;
    std::printf(
        "%d processes x %d numbers: %zu drawn; drawing %.3f s, %.0f numbers/s (whole run "
        "%.3f s, %.0f/s); all distinct: %s\n",
        n, k, total, drawing, static_cast<double>(total) / drawing, seconds,
        static_cast<double>(total) / seconds, allDistinct && ok ? "yes" : "NO");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return allDistinct && ok ? 0 : 1;
}
