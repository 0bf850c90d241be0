// dbf-bench: writes, verifies and times the BENCH table.
//   dbf-bench create DIR ROWS [--no-tags | --maintained]
//                                write DIR/BENCH by the recipe and print the time it took; the six
//                                tags are built after the rows, kept in step by every append
//                                (--maintained) or left out (--no-tags)
//   dbf-bench verify DIR ROWS    check a BENCH table written by any conforming tool; exit 0 when
//   all match dbf-bench compare ROWS       time our engine against SQLite, one "phase" line per
//   phase

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "bench_timer.h"
#include "engine_side.h"
#include "sqlite_side.h"

namespace {

using namespace kelvora::bench;

int usage() {
    std::fprintf(stderr,
                 "usage: dbf-bench create DIR ROWS [--no-tags | --maintained] | verify DIR ROWS | "
                 "compare ROWS\n");
    return 2;
}

bool parseRows(const char* text, int64_t& rows) {
    char* end = nullptr;
    long long n = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || n < 0 || n > 50'000'000) return false;
    rows = n;
    return true;
}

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

void printPhase(const std::string& name, const PhaseSeconds& ours, const PhaseSeconds& sqlite) {
    auto o = ours.find(name);
    auto s = sqlite.find(name);
    if (o == ours.end() || s == sqlite.end()) return;
    std::printf("phase %s ours %.4f sqlite %.4f ratio %.3f\n", name.c_str(), o->second, s->second,
                s->second > 0 ? o->second / s->second : 0.0);
}

int compare(int64_t rows) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("dbf-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto picks = randomPicks(rows, 100'000, 42);
    const auto seekPicks = randomPicks(rows, 100'000, 7);
    int rc = 0;
    try {
        PhaseSeconds ours = runEngine(dir.string(), rows, picks);
        PhaseSeconds sqlite = runSqlite(dir.string(), rows, picks, seekPicks, false);
        PhaseSeconds oursIndexed = runEngineIndexed(dir.string(), rows, seekPicks);
        PhaseSeconds sqliteIndexed = runSqlite(dir.string(), rows, picks, seekPicks, true);
        ours.insert(oursIndexed.begin(), oursIndexed.end());
        sqlite.insert(sqliteIndexed.begin(), sqliteIndexed.end());
        for (const char* phase : {"append", "scan", "read", "replace", "append-tags", "seek",
                                  "ordered-scan", "reindex"})
            printPhase(phase, ours, sqlite);
        std::printf("rows %lld, random reads and replaces %zu, seeks %zu\n",
                    static_cast<long long>(rows), picks.size(), seekPicks.size());
        std::printf("index pages read: seeks %.0f, ordered scan %.0f\n", ours["seek-pages"],
                    ours["ordered-scan-pages"]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "compare failed: %s\n", e.what());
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
    if (cmd == "create" && argc == 5) {
        const std::string flag = argv[4];
        modeGiven = flag == "--no-tags" || flag == "--maintained";
        mode = flag == "--no-tags" ? TagMode::None : TagMode::Maintained;
    }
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
    if (cmd == "compare" && argc == 3 && parseRows(argv[2], rows)) return compare(rows);
    return usage();
}
