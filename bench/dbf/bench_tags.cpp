/*
 * Checks a benchmark index against the recipe that filled its table, and reports differences
 * through a callback instead of stopping the program. verifyTags first compares the tag
 * definitions with benchTags(), and goes on to the contents only if they agree. It then walks each
 * tag from end to end against keys recomputed from the recipe, and finally seeks a sample of keys
 * whose record numbers can be worked out by arithmetic. The tags are addressed by position
 * throughout, so the order of the list ties all these steps together.
 */
#include "bench_tags.h"

#include <cctype>

#include "bench_recipe.h"
#include "platform/dbf/cdx_key.h"
#include "platform/dbf/session_open.h"

namespace kelvora::bench {

using namespace kelvora::dbf;

namespace {

// Must stay in the order of benchTags(): verifyTags casts a position in that list to this type.
enum class Tag { ItemNo, Hist1, Date, Amount, Desc0, Voids };

// The key a tag holds for row i, or "" when the row is not in the tag (keys are never empty).
std::string recipeKey(Tag tag, const BenchRow& r) {
    switch (tag) {
        case Tag::ItemNo:
            return r.itemNo;
        case Tag::Hist1:
            return r.trxNo + r.itemNo;
        case Tag::Date:
            return cdxDateKey(r.date);
        case Tag::Amount:
            return cdxNumberKey(r.amount);
        case Tag::Desc0: {
            // Padded to the full 70 bytes first, so the key has the same length as the stored one
            // when walkTag compares them.
            std::string k = cdxCharacterKey(r.desc0, 70);
            for (char& c : k)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return k;
        }
        case Tag::Voids:
            return r.pbvoid ? r.itemNo : std::string();
    }
    return {};
}

// Drops blanks and raises letters, so that "trx_no + item_no" and "TRX_NO+ITEM_NO" compare equal.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Date and amount keys are binary, so reports show keys as hex digits, two for each byte.
std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Compares a whole tag, entry by entry, with the list the recipe gives. The entries must agree in
// key and record number, so the order of records under equal keys is checked too.
void walkTag(CdxIndex& index, CdxTagId id, Tag tag, const std::string& name, int64_t rows,
             const Report& report) {
    // The key widths: 70 for the description, 6 + 7 = 13 for HIST1, 8 for date and amount, 7 for
    // the item number.
    CdxKeyList expected(tag == Tag::Desc0                        ? 70
                        : tag == Tag::Hist1                      ? 13
                        : tag == Tag::Date || tag == Tag::Amount ? 8
                                                                 : 7);
    expected.reserve(static_cast<size_t>(rows));
    for (int64_t i = 1; i <= rows; ++i) {
        std::string k = recipeKey(tag, benchRow(i));
        if (!k.empty()) expected.add(k, static_cast<uint32_t>(i));
    }
    if (!expected.sorted()) expected.sort();
    // One read hold covers the whole walk, so that another writer cannot change the tag between
    // two steps.
    auto hold = index.holdRead();
    if (!hold) return report("tag " + name + ": " + hold.status().message());
    CdxCursor c = index.cursor(id);
    size_t n = 0;
    int problems = 0;
    for (auto on = c.first();; on = c.next()) {
        if (!on) return report("tag " + name + ": " + on.status().message());
        if (!*on) break;
        // problems goes up only on a mismatch, and the first five are reported: one missing entry
        // shifts all that follow and would otherwise flood the report. The walk still goes on to
        // the end, so that n is the true count for the test below.
        if (n < expected.size() && (c.key() != expected.key(n) || c.recno() != expected.recno(n)) &&
            problems++ < 5) {
            report("tag " + name + " entry " + std::to_string(n + 1) + ": key " + hex(c.key()) +
                   " record " + std::to_string(c.recno()) + ", expected " + hex(expected.key(n)) +
                   " record " + std::to_string(expected.recno(n)));
        }
        ++n;
    }
    if (n != expected.size())
        report("tag " + name + " holds " + std::to_string(n) + " keys, expected " +
               std::to_string(expected.size()));
}

// Seeks `key` in the tag and expects to stand on `recno` (0: expects no entry with that key).
void expectSeek(CdxIndex& index, CdxTagId id, const std::string& name, const std::string& key,
                uint32_t recno, const Report& report) {
    CdxCursor c = index.cursor(id);
    auto found = c.seek(key);
    if (!found) return report("seek in " + name + ": " + found.status().message());
    if (recno == 0 && *found)
        report("seek " + hex(key) + " in " + name + " found record " + std::to_string(c.recno()));
    if (recno != 0 && (!*found || c.recno() != recno))
        report("seek " + hex(key) + " in " + name + " gave " +
               (*found ? "record " + std::to_string(c.recno()) : std::string("nothing")) +
               ", expected record " + std::to_string(recno));
}

void seekSample(CdxIndex& index, const std::vector<CdxTagId>& ids, int64_t rows,
                const Report& report) {
    static const int32_t kBase = Date::fromYmd(2000, 1, 1).jd;
    const auto& tags = benchTags();
    // Takes at most 97 rows whatever the table size: a million rows give a step of 10,310.
    const int64_t step = rows / 97 + 1;
    for (int64_t i = 1; i <= rows; i += step) {
        const BenchRow r = benchRow(i);
        expectSeek(index, ids[0], tags[0].name, r.itemNo, static_cast<uint32_t>(i), report);
        // The first row of a transaction holds its lowest item number.
        const int64_t t = (i + 2) / 3;
        // Seeks with six of the key's 13 characters and expects the first entry that starts with
        // them. Row 12 is in transaction 4, whose first row is 3 * 4 - 2 = 10.
        expectSeek(index, ids[1], tags[1].name, r.trxNo, static_cast<uint32_t>(3 * t - 2), report);
        const int64_t day = i % 9000;
        // Dates repeat after 9000 rows, and the seek should land on the lowest record: row 20,621
        // has the date of row 2621. Remainder 0 first occurs at row 9000, not at row 0.
        const int64_t firstWithDay = day == 0 ? 9000 : day;
        expectSeek(index, ids[2], tags[2].name, cdxDateKey(Date{static_cast<int32_t>(kBase + day)}),
                   firstWithDay <= rows ? static_cast<uint32_t>(firstWithDay) : 0, report);
        const int64_t cents = i % 100000;
        // The same reasoning with a cycle of 100,000: row 123,456 holds 234.56, first seen in row
        // 23,456.
        const int64_t firstWithAmount = cents == 0 ? 100000 : cents;
        expectSeek(index, ids[3], tags[3].name, cdxNumberKey(static_cast<double>(cents) / 100.0),
                   static_cast<uint32_t>(firstWithAmount), report);
        std::string upper = recipeKey(Tag::Desc0, r);
        expectSeek(index, ids[4], tags[4].name, upper, static_cast<uint32_t>(i), report);
        // Rows without pbvoid must not be found here, so the tag's filter is tested in both
        // directions.
        expectSeek(index, ids[5], tags[5].name, r.itemNo, r.pbvoid ? static_cast<uint32_t>(i) : 0,
                   report);
    }
    // Two keys that must be missing: the item number just past the last row, and letters, which
    // sort after all the digits in HIST1.
    expectSeek(index, ids[0], tags[0].name, zeroPadded(rows + 1, 7), 0, report);
    expectSeek(index, ids[1], tags[1].name, "ZZZZZZ", 0, report);
}

}  // namespace

const std::vector<TagInfo>& benchTags() {
    static const std::vector<TagInfo> tags = {
        {"ITEM_NO", "ITEM_NO", "", false, false},    {"HIST1", "TRX_NO+ITEM_NO", "", false, false},
        {"DATE", "DATE", "", false, false},          {"AMOUNT", "AMOUNT", "", false, false},
        {"DESC0", "UPPER(DESC0)", "", false, false}, {"VOIDS", "ITEM_NO", "PBVOID", false, false},
    };
    return tags;
}

BenchCompiler::BenchCompiler() : compiler_(makeDefaultCompiler(session_)) {}
BenchCompiler::~BenchCompiler() = default;

// Stops at the first difference in the definitions, because the later steps would compare the
// wrong tags with each other.
void verifyTags(IndexBinding& binding, int64_t rows, const Report& report) {
    const auto& want = benchTags();
    const auto have = binding.tags();
    if (have.size() != want.size()) {
        report("the index has " + std::to_string(have.size()) + " tags, expected 6");
        return;
    }
    CdxIndex& index = binding.index();
    std::vector<CdxTagId> ids;
    for (size_t t = 0; t < want.size(); ++t) {
        // Compared position by position, so the right tags in a different order are reported as
        // well.
        if (!sameName(have[t].name, want[t].name) ||
            squeezed(have[t].keyText) != squeezed(want[t].keyText) ||
            squeezed(have[t].forText) != squeezed(want[t].forText)) {
            report("tag " + std::to_string(t + 1) + " is " + have[t].name + " on " +
                   have[t].keyText + ", expected " + want[t].name + " on " + want[t].keyText);
            return;
        }
        auto id = index.findTag(want[t].name);
        if (!id) return report(id.status().message());
        ids.push_back(*id);
    }
    for (size_t t = 0; t < want.size(); ++t)
        walkTag(index, ids[t], static_cast<Tag>(t), want[t].name, rows, report);
    seekSample(index, ids, rows, report);
}

}  // namespace kelvora::bench
