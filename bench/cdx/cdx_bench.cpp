// cdx-bench [ROWS] [FOLDER]: times the compound index layer on the six benchmark tags.
// Prints "phase NAME SECONDS [detail]" lines.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/dbf/cdx_index.h"
#include "platform/dbf/cdx_key.h"

using namespace kelvora::dbf;

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Zero padding makes byte order the same as numeric order: digits(42, 7) gives "0000042". A value
// wider than width is not cut.
std::string digits(uint32_t value, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*u", width, value);
    return buf;
}

// Unwraps a Result or ends the program with the message on stderr. The value is moved out, so
// results that own something, such as the opened index, can pass through; the overload below
// serves calls that return a bare Status.
template <class T>
T check(Result<T> r, const char* what) {
    if (!r) {
        std::fprintf(stderr, "%s: %s\n", what, r.status().message().c_str());
        std::exit(1);
    }
    return std::move(*r);
}

void check(const Status& st, const char* what) {
    if (!st) {
        std::fprintf(stderr, "%s: %s\n", what, st.message().c_str());
        std::exit(1);
    }
}

// What addTag is told about one tag. forText only goes into the definition; the rows that belong
// in a filtered tag are chosen by keysFor.
struct TagShape {
    const char* name;
    uint16_t keyLength;
    CdxKeyType type;
    const char* forText;
};

// keysFor switches on the position in this array, so a reordered or added entry needs the matching
// case there.
const TagShape kShapes[] = {
    {"ITEM_NO", 7, CdxKeyType::Character, ""}, {"HIST1", 13, CdxKeyType::Character, ""},
    {"DATE", 8, CdxKeyType::Binary, ""},       {"AMOUNT", 8, CdxKeyType::Binary, ""},
    {"DESC0", 70, CdxKeyType::Character, ""},  {"VOIDS", 7, CdxKeyType::Character, "PBVOID"},
};

// Makes the unsorted key list of one tag for records 1 to rows, without any table behind it; the
// caller sorts it before addTag.
CdxKeyList keysFor(size_t shape, uint32_t rows) {
    CdxKeyList keys(kShapes[shape].keyLength);
    keys.reserve(rows);
    const int32_t base = Date::fromYmd(2000, 1, 1).jd;
    for (uint32_t i = 1; i <= rows; ++i) {
        switch (shape) {
            case 0:
                keys.add(digits(i, 7), i);
                break;
            case 1:
                // Three records share a transaction number: records 1 to 3 get 000001, and record
                // 4 gets the key "0000020000004".
                keys.add(digits((i + 2) / 3, 6) + digits(i, 7), i);
                break;
            case 2:
                // The dates repeat after 9000 days, so a million rows give about 111 records for
                // each date and the tag is full of duplicate keys.
                keys.add(cdxDateKey(Date{base + static_cast<int32_t>(i % 9000)}), i);
                break;
            case 3:
                // Amounts run from 0.00 to 999.99 and repeat after 100,000 records.
                keys.add(cdxNumberKey((i % 100000) / 100.0), i);
                break;
            case 4:
                // The number is not padded, so text order differs from record order ("ITEM 10"
                // comes before "ITEM 2") and the sort has real work to do.
                keys.add("ITEM " + std::to_string(i), i);
                break;
            case 5:
                if (i % 7 == 0) keys.add(digits(i, 7), i);
                break;
        }
    }
    return keys;
}

}  // namespace

int main(int argc, char** argv) {
    const uint32_t rows = argc > 1 ? static_cast<uint32_t>(std::stoul(argv[1])) : 1000000;
    const std::filesystem::path folder =
        argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
    // The process id keeps two runs in the same folder from using one file.
    const std::string path = (folder / ("cdx-bench-" + std::to_string(getpid()) + ".cdx")).string();
    std::printf("rows %u file %s\n", rows, path.c_str());

    double sortTotal = 0, buildTotal = 0;
    {
        // The block closes the exclusive index before the file size is read and the file is opened
        // again.
        auto index = check(CdxIndex::create(path, CdxIndex::Sharing::Exclusive), "create");
        for (size_t s = 0; s < std::size(kShapes); ++s) {
            CdxKeyList keys = keysFor(s, rows);
            auto t0 = Clock::now();
            keys.sort();
            const double sortSeconds = since(t0);
            CdxTagDef def;
            def.name = kShapes[s].name;
            def.keyExpression = kShapes[s].name;
            def.forExpression = kShapes[s].forText;
            def.keyLength = kShapes[s].keyLength;
            def.keyType = kShapes[s].type;
            // The clock is restarted after the sort, so the build figure covers addTag alone and
            // the sort is reported beside it.
            t0 = Clock::now();
            check(index->addTag(def, std::move(keys)), "addTag");
            const double buildSeconds = since(t0);
            std::printf("phase build-%s %.3f (sort %.3f)\n", kShapes[s].name, buildSeconds,
                        sortSeconds);
            sortTotal += sortSeconds;
            buildTotal += buildSeconds;
        }
    }
    std::printf("phase build-six-tags %.3f (sort %.3f) size %ju bytes\n", buildTotal, sortTotal,
                static_cast<uintmax_t>(std::filesystem::file_size(path)));

    // The shared pass works on the file the exclusive pass has already grown by 200,000 ITEM_NO
    // entries, so the two modes are not timed on identical trees.
    for (auto sharing : {CdxIndex::Sharing::Exclusive, CdxIndex::Sharing::Shared}) {
        const char* mode = sharing == CdxIndex::Sharing::Shared ? "shared" : "exclusive";
        auto index = check(CdxIndex::open(path, sharing, File::Access::ReadWrite), "open");
        const CdxTagId item = check(index->findTag("ITEM_NO"), "findTag");
        const CdxTagId date = check(index->findTag("DATE"), "findTag");
        // Opening takes only a path, sharing and access, so the binary key type of DATE is given
        // here, before a cursor is made on it.
        check(index->setKeyType(date, CdxKeyType::Binary), "setKeyType");
        // Seeded afresh with the same value in each pass, so both modes seek the same keys in the
        // same order.
        std::mt19937 rng(5);
        CdxCursor c = index->cursor(item);
        auto t0 = Clock::now();
        // The keys lie in 1 to rows and were all put in by the build, so a seek that finds nothing
        // ends the program with 1.
        for (int i = 0; i < 100000; ++i)
            if (!check(c.seek(digits(1 + rng() % rows, 7)), "seek")) return 1;
        std::printf("phase seek-%s %.3f (100000 seeks, %ju pages read)\n", mode, since(t0),
                    static_cast<uintmax_t>(index->pagesRead()));

        const uint64_t pagesBefore = index->pagesRead();
        CdxCursor scan = index->cursor(date);
        t0 = Clock::now();
        uint64_t seen = 0;
        for (bool on = check(scan.first(), "first"); on; on = check(scan.next(), "next"))
            ++seen;
        std::printf("phase ordered-scan-%s %.3f (%ju keys, %ju pages read)\n", mode, since(t0),
                    static_cast<uintmax_t>(seen),
                    static_cast<uintmax_t>(index->pagesRead() - pagesBefore));

        t0 = Clock::now();
        for (uint32_t i = 0; i < 100000; ++i) {
            // The extra 100,000 keeps the passes apart: with a million rows the first inserts
            // records 1,000,001 to 1,100,000 and the second 1,100,001 to 1,200,000. The keys
            // mostly exist already, so these become duplicates scattered through the tag.
            const uint32_t recno =
                rows + 1 + i + (sharing == CdxIndex::Sharing::Shared ? 100000 : 0);
            check(index->insert(item, digits(rng() % rows, 7), recno), "insert");
        }
        std::printf("phase insert-%s %.3f (100000 random inserts)\n", mode, since(t0));

        // An append of rows: increasing keys, 1000 rows per write hold.
        t0 = Clock::now();
        // Lives outside the loop so that a hold lasts until it is replaced. The next holdWrite is
        // called while the previous hold still exists, since the right side is evaluated before
        // the assignment.
        CdxIndex::Hold hold;
        for (uint32_t i = 0; i < 100000; ++i) {
            if (i % 1000 == 0) hold = check(index->holdWrite(), "hold");
            const uint32_t recno =
                2 * rows + i + (sharing == CdxIndex::Sharing::Shared ? 100000 : 0);
            check(index->insert(item, digits(recno, 7), recno), "insert");
        }
        // Ends the last write hold before the scan below, which uses the same variable for its
        // read holds.
        hold.release();
        std::printf("phase append-held-%s %.3f (100000 increasing keys, 1000 per hold)\n", mode,
                    since(t0));
        t0 = Clock::now();
        CdxCursor held = index->cursor(date);
        seen = 0;
        // seen is both the key count and the trigger for a new read hold at 0, 1000, 2000 and so
        // on.
        for (bool on = check(held.first(), "first"); on; ++seen) {
            if (seen % 1000 == 0) hold = check(index->holdRead(), "hold");
            on = check(held.next(), "next");
        }
        hold.release();
        std::printf("phase ordered-scan-held-%s %.3f (%ju keys, one read hold per 1000)\n", mode,
                    since(t0), static_cast<uintmax_t>(seen));
    }
    std::filesystem::remove(path);
    return 0;
}
