// The start-up ordering's reindex of the station's page table: HISTORY with its tags, opened
// exclusively and reindexed as the ordering does it (through a session, with the program's own
// expression compiler).
//   ordering-bench DIR [ROWS]   (1,000,000 rows by default; DIR is made and filled once)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "transactions/tables/inventory_tables.h"

namespace {

using namespace kelvora;

std::string digits(long long n, int width) {
    std::string s = std::to_string(n);
    return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(s.size()))), '0') +
           s;
}

dbf::Status fill(const std::string& dir, long long rows) {
    const core::TableDefinition def = transactions::historyTable();
    {
        auto t = dbf::Table::create(dir + "/HISTORY", def.fields);
        if (!t) return t.status();
        if (dbf::Status s = t->close(); !s) return s;
    }
    dbf::Session session({dir});
    auto area = session.open("HISTORY", {.alias = "", .exclusive = true});
    if (!area) return area.status();
    for (long long i = 1; i <= rows; ++i) {
        if (auto added = (*area)->appendBlank(); !added) return added.status();
        const dbf::Date date =
            dbf::Date::fromYmd(2000 + static_cast<int>(i % 25), 1 + static_cast<int>(i % 12),
                               1 + static_cast<int>(i % 28));
        if (dbf::Status s =
                (*area)->replace({{"TRX_NO", dbf::Value::character(digits((i + 2) / 3, 6))},
                                  {"ITEM_NO", dbf::Value::character(digits(i % 400000, 7))},
                                  {"CUST_NO", dbf::Value::number(static_cast<double>(i % 50000))},
                                  {"CATEGORY", dbf::Value::character(digits(i % 997, 8))},
                                  {"DATE", dbf::Value::date(date)}});
            !s)
            return s;
    }
    for (const auto& t : def.tags)
        if (dbf::Status s = (*area)->store().createTag(
                {t.name, t.key, t.forCondition, t.descending, t.kind == dbf::CdxTagKind::Unique});
            !s)
            return s;
    return session.closeAll();
}

}  // namespace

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
        if (dbf::Status s = fill(dir, rows); !s) {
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
