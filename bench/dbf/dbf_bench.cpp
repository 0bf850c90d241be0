// dbf-bench: writes, verifies and times the BENCH table.
//   dbf-bench create DIR ROWS [--no-tags | --maintained]
//                                write DIR/BENCH by the recipe and print the time it took; the six
//                                tags are built after the rows, kept in step by every append
//                                (--maintained) or left out (--no-tags)
//   dbf-bench verify DIR ROWS    check a BENCH table written by any conforming tool; exit 0 when
//                                all match
//   dbf-bench compare ROWS [--ours] [PHASE...]
//                                time our engine against SQLite, one "phase" line per phase; named
//                                phases run only the groups that hold them (the shared phases need
//                                the indexed group's table); --ours leaves SQLite out (to profile)
//   dbf-bench posting [ROWS]     time the table work of posting a 3-line pawn in shared mode on a
//                                HISTORY of ROWS rows (1,000,000 unless given) and a PAWN of a
//                                tenth as many; prints the median and the 99th percentile

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench_timer.h"
#include "engine_side.h"
#include "posting_side.h"
#include "sqlite_side.h"

namespace {

using namespace kelvora::bench;

// Returns 2, so a script can tell a bad command line from exit code 1, which means a failed run or
// a mismatch.
int usage() {
    std::fprintf(stderr,
                 "usage: dbf-bench create DIR ROWS [--no-tags | --maintained] | verify DIR ROWS | "
                 "compare ROWS [--ours] [PHASE...] | posting [ROWS]\n");
    return 2;
}

// Accepts a whole decimal number from 0 to 50,000,000 and leaves rows untouched otherwise. "12x"
// fails because parsing stops at the x, and a number too big for long long is clamped by strtoll
// and then fails the upper limit. That limit also keeps later casts of row numbers to uint32_t
// lossless.
bool parseRows(const char* text, int64_t& rows) {
    char* end = nullptr;
    long long n = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || n < 0 || n > 50'000'000) return false;
    rows = n;
    return true;
}

// Draws record numbers from 1 to rows, with repeats possible. The seed fixes the sequence, so both
// engines are given the same picks and a rerun repeats them. An empty table gives no picks, since
// a distribution from 1 to 0 would be invalid.
std::vector<uint32_t> randomPicks(int64_t rows, size_t count, uint64_t seed) {
    std::vector<uint32_t> picks;
    if (rows == 0) return picks;
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<uint32_t> dist(1, static_cast<uint32_t>(rows));
    picks.reserve(count);
    for (size_t i = 0; i < count; ++i)
        picks.push_back(dist(rng));
    return picks;
}

// A phase without a time of ours prints nothing, and one without a SQLite time prints ours alone.
// The ratio is ours divided by SQLite's, so 0.5 s against 2.0 s prints 0.250 and values below 1
// mean ours was faster.
void printPhase(const std::string& name, const PhaseSeconds& ours, const PhaseSeconds& sqlite) {
    auto o = ours.find(name);
    if (o == ours.end()) return;
    auto s = sqlite.find(name);
    if (s == sqlite.end()) {
        std::printf("phase %s ours %.4f\n", name.c_str(), o->second);
        return;
    }
    std::printf("phase %s ours %.4f sqlite %.4f ratio %.3f\n", name.c_str(), o->second, s->second,
                s->second > 0 ? o->second / s->second : 0.0);
}

// These names double as command line arguments and as keys into the timing maps. A name that
// differs from the key set by the run is silently left out of the output.
const std::vector<std::string> kPlainPhases = {"append", "scan", "read", "replace"};
const std::vector<std::string> kIndexedPhases = {"append-tags", "seek", "ordered-scan", "reindex"};
const std::vector<std::string> kSharedPhases = {"shared-append", "shared-replace", "shared-seek"};

struct CompareChoice {
    std::set<std::string> phases;  // empty: all
    bool withSqlite = true;
    // One named phase is enough to want its whole group, because a group's phases are timed
    // together in a single run.
    [[nodiscard]] bool wants(const std::vector<std::string>& group) const {
        if (phases.empty()) return true;
        return std::any_of(group.begin(), group.end(),
                           [&](const std::string& p) { return phases.count(p) != 0; });
    }
};

// Runs the wanted groups, ours before SQLite in each, and prints only after all of them have
// finished. An exception from any run therefore loses the results so far and gives exit code 1.
int compare(int64_t rows, const CompareChoice& choice) {
    namespace fs = std::filesystem;
    // The process id keeps two benchmarks running at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("dbf-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Reads and seeks use different seeds, so the seeks do not simply revisit the rows in the
    // order of the random reads.
    const auto picks = randomPicks(rows, 100'000, 42);
    const auto seekPicks = randomPicks(rows, 100'000, 7);
    const bool plain = choice.wants(kPlainPhases);
    const bool shared = choice.wants(kSharedPhases);
    // The shared run opens the table that the indexed run leaves behind, so wanting shared phases
    // forces the indexed group even when none of its own phases was named.
    const bool indexed = shared || choice.wants(kIndexedPhases);
    int rc = 0;
    try {
        PhaseSeconds ours, sqlite;
        // Each side starts with the files written before it on disk, so neither pays for the
        // write-back of the other's.
        auto add = [&](PhaseSeconds& to, auto run) {
            ::sync();
            const PhaseSeconds more = run();
            // insert keeps an entry that is already there, so a phase name must be unique across
            // the groups or the later time is dropped.
            to.insert(more.begin(), more.end());
        };
        if (plain) {
            add(ours, [&] { return runEngine(dir.string(), rows, picks); });
            if (choice.withSqlite)
                add(sqlite, [&] { return runSqlite(dir.string(), rows, picks, seekPicks, false); });
        }
        if (indexed) {
            add(ours, [&] { return runEngineIndexed(dir.string(), rows, seekPicks); });
            if (choice.withSqlite)
                add(sqlite, [&] { return runSqlite(dir.string(), rows, picks, seekPicks, true); });
        }
        if (shared) {
            add(ours, [&] { return runEngineShared(dir.string(), rows, picks, seekPicks); });
            if (choice.withSqlite)
                add(sqlite, [&] {
                    return runSqliteShared(dir.string(), rows, kSharedRows, picks, seekPicks);
                });
        }
        // A group can run more phases than were asked for, so the choice is applied again here.
        // With only "shared-seek" named, the indexed group still runs but its times are not
        // printed.
        for (const auto* group : {&kPlainPhases, &kIndexedPhases, &kSharedPhases})
            for (const std::string& phase : *group)
                if (choice.phases.empty() || choice.phases.count(phase) != 0)
                    printPhase(phase, ours, sqlite);
        std::printf("rows %lld, random reads and replaces %zu, seeks %zu\n",
                    static_cast<long long>(rows), picks.size(), seekPicks.size());
        // These figures share the map with the timings but are in no phase list, so printPhase
        // never shows them as seconds.
        if (indexed) {
            std::printf("index pages read: seeks %.0f, ordered scan %.0f\n", ours["seek-pages"],
                        ours["ordered-scan-pages"]);
            std::printf(
                "peak resident %.1f MB while appending with the six tags (exclusive open)\n",
                ours["append-tags-peak-mb"]);
        }
        if (shared)
            std::printf("shared phases: %lld appends, %lld replaces, %zu seeks\n",
                        static_cast<long long>(kSharedRows), static_cast<long long>(kSharedRows),
                        seekPicks.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "compare failed: %s\n", e.what());
        rc = 1;
    }
    // The error_code overload does not throw, so a failed cleanup cannot replace the result code.
    // This point is reached after a caught failure too.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}

int posting(int64_t historyRows) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("dbf-posting-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    int rc = 0;
    try {
        constexpr int kPostings = 1000;
        // Started before the tables are built, so the "in all" figure covers setup as well as the
        // postings.
        Stopwatch setup;
        std::vector<double> ms = runPostings(dir.string(), historyRows, kPostings);
        std::sort(ms.begin(), ms.end());
        // Averages the two middle values of the sorted times. With 1000 of them these are indexes
        // 500 and 499; with an odd count both expressions give the same index.
        const double median = (ms[ms.size() / 2] + ms[(ms.size() - 1) / 2]) / 2;
        // Takes a measured value by truncating the index, without interpolation: for 1000 times,
        // 0.99 * 999 = 989.01 picks index 989.
        const double p99 = ms[static_cast<size_t>(0.99 * static_cast<double>(ms.size() - 1))];
        std::printf(
            "posting median %.3f ms p99 %.3f ms max %.3f ms (%d postings; HISTORY %lld "
            "rows, PAWN %lld rows, seven tags each; %.1f s in all)\n",
            median, p99, ms.back(), kPostings, static_cast<long long>(historyRows),
            static_cast<long long>(historyRows / 10), setup.seconds());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "posting failed: %s\n", e.what());
        rc = 1;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) return usage();
    const std::string cmd = argv[1];
    int64_t rows = 0;
    TagMode mode = TagMode::Bulk;
    bool modeGiven = false;
    // A fifth argument that is neither flag leaves modeGiven false, so the test below rejects the
    // command and the mode chosen here is not used.
    if (cmd == "create" && argc == 5) {
        const std::string flag = argv[4];
        modeGiven = flag == "--no-tags" || flag == "--maintained";
        mode = flag == "--no-tags" ? TagMode::None : TagMode::Maintained;
    }
    // A row count that does not parse falls through to the usage text at the end, before any file
    // is touched.
    if ((cmd == "create" || cmd == "verify") && (argc == 4 || modeGiven) &&
        parseRows(argv[3], rows)) {
        if (cmd == "create") {
            std::filesystem::create_directories(argv[2]);
            Stopwatch sw;
            std::string err = createBench(argv[2], rows, mode);
            if (!err.empty()) {
                std::fprintf(stderr, "create failed: %s\n", err.c_str());
                return 1;
            }
            std::printf("created %lld rows in %.3f s\n", static_cast<long long>(rows),
                        sw.seconds());
            return 0;
        }
        Stopwatch sw;
        auto problems = verifyBench(argv[2], rows);
        for (const auto& p : problems)
            std::printf("MISMATCH %s\n", p.c_str());
        if (!problems.empty()) return 1;
        std::printf("verified %lld rows in %.3f s: all match\n", static_cast<long long>(rows),
                    sw.seconds());
        return 0;
    }
    if (cmd == "compare" && argc >= 3 && parseRows(argv[2], rows)) {
        CompareChoice choice;
        for (int a = 3; a < argc; ++a) {
            const std::string arg = argv[a];
            if (arg == "--ours") {
                choice.withSqlite = false;
                continue;
            }
            // An unknown name stops the command here, before compare spends time on the phases
            // that were spelled correctly.
            bool known = false;
            for (const auto* group : {&kPlainPhases, &kIndexedPhases, &kSharedPhases})
                known = known || std::find(group->begin(), group->end(), arg) != group->end();
            if (!known) return usage();
            choice.phases.insert(arg);
        }
        return compare(rows, choice);
    }
    if (cmd == "posting" && argc <= 3) {
        rows = 1'000'000;
        if (argc == 3 && !parseRows(argv[2], rows)) return usage();
        // PAWN gets a tenth of the rows by integer division, so 30 is the smallest count that
        // gives it three rows; 29 would give two.
        if (rows < 30) return usage();
        return posting(rows);
    }
    return usage();
}
