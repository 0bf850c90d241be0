// The start-up ordering's reindex of the station's page table: HISTORY with its tags, opened
// exclusively and reindexed as the ordering does it (through a session, with the program's own
// expression compiler).
//   ordering-bench DIR [ROWS]   (1,000,000 rows by default; DIR is made and filled once)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "history_fill.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "transactions/tables/inventory_tables.h"

using namespace kelvora;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: ordering-bench DIR [ROWS]\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    const long long rows = argc > 2 ? std::stoll(argv[2]) : 1000000;
    std::filesystem::create_directories(dir);
    if (!std::filesystem::exists(dir + "/HISTORY.DBF")) {
        const auto start = std::chrono::steady_clock::now();
        if (dbf::Status s = bench::fillHistory(dir, transactions::historyTable(), rows); !s) {
            std::fprintf(stderr, "fill failed: %s\n", s.message().c_str());
            return 1;
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        std::printf("filled HISTORY with %lld rows in %.2f s\n", rows, spent.count());
    }
    dbf::Session session({dir});
    const auto start = std::chrono::steady_clock::now();
    auto area = session.open("HISTORY", {.alias = "ORDERING", .exclusive = true});
    if (!area) {
        std::fprintf(stderr, "open failed: %s\n", area.status().message().c_str());
        return 1;
    }
    const size_t tags = (*area)->store().tags().size();
    auto count = (*area)->recordCount();
    dbf::Status s = (*area)->store().reindex();
    if (s) s = session.close("ORDERING");
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    if (!s) {
        std::fprintf(stderr, "reindex failed: %s\n", s.message().c_str());
        return 1;
    }
    std::printf("ordering reindex of HISTORY: %u rows, %zu tags in %.2f s\n", count ? *count : 0u,
                tags, spent.count());
    return 0;
}
