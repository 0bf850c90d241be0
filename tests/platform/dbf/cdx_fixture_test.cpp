// The compound indexes written by an independent engine: every tag walked, counted and seeked
// against sequences computed here from the fixtures' recipes.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "cdx_test_support.h"
#include "platform/dbf/cdx_key.h"

namespace kelvora::dbf {
namespace {

using testing::Entry;

// Recomputes the key of each fixture row from a formula and compares the result with what CdxIndex
// reads from the files. A TagCase joins a tag's stored description to a function from row number
// to key; expectedStored turns it into a sorted list of keys and record numbers. checkIndex then
// holds the tag list, counts, walks and seeks against that list. The later tests pin single
// positions that follow from the same formulas.
struct TagCase {
    std::string name;
    std::string keyExpression;
    std::string forExpression;
    CdxTagKind kind;
    bool descending;
    uint16_t keyLength;
    CdxKeyType keyType;
    // Key of row i, or nullopt when the row is not in the tag.
    std::function<std::optional<Bytes>(int)> key;
};

// Zero-padded, so text order is number order: digits(42, 7) is 0000042. The width is a minimum,
// and the row counts used here fit it.
std::string digits(int value, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

// The (key, recno) sequence in stored (ascending) order, from the recipe.
std::vector<Entry> expectedStored(const TagCase& tc, int rows) {
    CdxKeyList keys(tc.keyLength);
    // Record numbers start at 1; a row whose key function gives nullopt is left out, as by the
    // tag's FOR condition.
    for (int i = 1; i <= rows; ++i)
        if (auto k = tc.key(i)) keys.add(*k, static_cast<uint32_t>(i));
    std::vector<Entry> out = testing::entriesOf(keys);
    std::sort(out.begin(), out.end());  // std::string compares bytes as unsigned char
    // Pairs sort by key and then record number, so dropping repeats keeps the lowest record. In
    // UNUM the value -500 occurs in rows 1000, 2000 and 3000, and row 1000 stays.
    if (tc.kind != CdxTagKind::None) {
        out.erase(std::unique(out.begin(), out.end(),
                              [](const Entry& a, const Entry& b) { return a.first == b.first; }),
                  out.end());
    }
    return out;
}

std::vector<TagCase> benchTags() {
    // Captured by value, since the key functions run after benchTags has returned. With i % 9000
    // over 20000 rows the dates repeat, which puts equal keys into DATE.
    const Date base = Date::fromYmd(2000, 1, 1);
    return {
        {"ITEM_NO", "ITEM_NO", "", CdxTagKind::None, false, 7, CdxKeyType::Character,
         [](int i) { return std::optional<Bytes>(digits(i, 7)); }},
        {"HIST1", "TRX_NO + ITEM_NO", "", CdxTagKind::None, false, 13, CdxKeyType::Character,
         [](int i) { return std::optional<Bytes>(digits((i + 2) / 3, 6) + digits(i, 7)); }},
        {"DATE", "DATE", "", CdxTagKind::None, false, 8, CdxKeyType::Binary,
         [base](int i) { return std::optional<Bytes>(cdxDateKey(Date{base.jd + i % 9000})); }},
        {"AMOUNT", "AMOUNT", "", CdxTagKind::None, false, 8, CdxKeyType::Binary,
         [](int i) { return std::optional<Bytes>(cdxNumberKey((i % 100000) / 100.0)); }},
        {"DESC0", "Upper( DESC0 )", "", CdxTagKind::None, false, 70, CdxKeyType::Character,
         [](int i) {
             // The number is not padded, so this tag's order is not row order: ITEM 10 comes
             // before ITEM 2.
             return std::optional<Bytes>(cdxCharacterKey("ITEM " + std::to_string(i), 70));
         }},
        {"VOIDS", "ITEM_NO", "PBVOID", CdxTagKind::None, false, 7, CdxKeyType::Character,
         [](int i) { return i % 7 == 0 ? std::optional<Bytes>(digits(i, 7)) : std::nullopt; }},
    };
}

// Row 1 is Jones 3000, row 2 is smith 2999 and row 3000 is smith 1. Index order therefore differs
// from record order, and the mixed case makes the UNAME keys differ from those of LIVE.
std::string tagsName(int i) {
    std::string name = (i % 2 == 0 ? "smith " : "Jones ") + std::to_string(3001 - i);
    return cdxCharacterKey(name, 20);
}

std::string upperText(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// 37 and 1000 share no factor, so each block of 1000 rows takes every value from -500 to 499 once:
// row 1 gives -463, row 1000 gives -500.
int tagsNum(int i) {
    return (i * 37) % 1000 - 500;
}

Date tagsDue(int i) {
    // Every 11th row has an empty date, whose key must sort before the real dates.
    if (i % 11 == 0) return Date{};
    return Date{Date::fromYmd(2010, 1, 1).jd + (i * 17) % 5000};
}

std::vector<TagCase> tagsTags() {
    return {
        {"CODE", "CODE", "", CdxTagKind::None, false, 8, CdxKeyType::Character,
         [](int i) {
             Bytes code;
             // First byte 1 to 7, second 1 to 250, so keys mix control and high bytes. Row 1 gives
             // 2, 14, 37 and five zeros; row 5 gives 6, 66 and six zeros.
             code += static_cast<char>(i % 7 + 1);
             code += static_cast<char>((i * 13) % 250 + 1);
             if (i % 5 == 0) {
                 code += Bytes(6, '\0');
             } else {
                 code += static_cast<char>((i * 7) % 200 + 30);
                 code += Bytes(5, '\0');
             }
             return std::optional<Bytes>(code);
         }},
        {"UNAME", "Upper( NAME )", "", CdxTagKind::None, false, 20, CdxKeyType::Character,
         [](int i) { return std::optional<Bytes>(upperText(tagsName(i))); }},
        {"NUM", "NUM", "", CdxTagKind::None, false, 8, CdxKeyType::Binary,
         [](int i) { return std::optional<Bytes>(cdxNumberKey(tagsNum(i))); }},
        {"AMTD", "AMT", "", CdxTagKind::None, true, 8, CdxKeyType::Binary,
         [](int i) {
             const int cents = (i * 7919) % 200000 - 100000;
             return std::optional<Bytes>(cdxNumberKey(cents / 100.0));
         }},
        {"DUE", "DUE", "", CdxTagKind::None, false, 8, CdxKeyType::Binary,
         [](int i) { return std::optional<Bytes>(cdxDateKey(tagsDue(i))); }},
        {"NUMDUE", "Str( NUM, 6 ) + DToS( DUE )", "", CdxTagKind::None, false, 14,
         CdxKeyType::Character,
         [](int i) {
             char str[16];
             // Six characters, padded with spaces, plus the date's eight make the 14-byte key. It
             // sorts as text, so negative numbers are not in numeric order: -463 comes before
             // -500.
             std::snprintf(str, sizeof str, "%6d", tagsNum(i));
             return std::optional<Bytes>(std::string(str) + tagsDue(i).dtos());
         }},
        {"LIVE", "NAME", "! Deleted()", CdxTagKind::None, false, 20, CdxKeyType::Character,
         [](int i) { return i % 9 == 0 ? std::nullopt : std::optional<Bytes>(tagsName(i)); }},
        {"UNUM", "NUM", "", CdxTagKind::Unique, false, 8, CdxKeyType::Binary,
         [](int i) { return std::optional<Bytes>(cdxNumberKey(tagsNum(i))); }},
        {"FLAG", "FLAG", "", CdxTagKind::None, false, 1, CdxKeyType::Binary,
         [](int i) { return std::optional<Bytes>(cdxLogicalKey(i % 3 == 0)); }},
    };
}

std::string fixture(const std::string& relative) {
    return std::string(KELVORA_FIXTURES_DIR) + "/xbase/" + relative;
}

// Opened read-only, since the fixtures are shared by the tests. On failure the message is reported
// and null returned; callers must ASSERT on the result before using it.
std::unique_ptr<CdxIndex> openFixture(const std::string& relative) {
    auto index =
        CdxIndex::open(fixture(relative), CdxIndex::Sharing::Shared, File::Access::ReadOnly);
    EXPECT_TRUE(index.ok()) << index.status().message();
    return index.ok() ? std::move(*index) : nullptr;
}

// Reads the tag list back, then walks, counts and seeks every tag.
void checkIndex(const std::string& relative, const std::vector<TagCase>& cases, int rows) {
    auto index = openFixture(relative);
    ASSERT_TRUE(index);
    auto tags = index->tags();
    ASSERT_TRUE(tags.ok()) << tags.status().message();
    ASSERT_EQ(tags->size(), cases.size());
    for (size_t t = 0; t < cases.size(); ++t) {
        const TagCase& tc = cases[t];
        SCOPED_TRACE(tc.name);
        // Compared by position, so the cases must be listed in the order in which tags() returns
        // them.
        const CdxTagInfo& info = (*tags)[t];
        EXPECT_EQ(info.name, tc.name);
        EXPECT_EQ(info.keyExpression, tc.keyExpression);
        EXPECT_EQ(info.forExpression, tc.forExpression);
        EXPECT_EQ(info.kind, tc.kind);
        EXPECT_EQ(info.descending, tc.descending);
        EXPECT_EQ(info.keyLength, tc.keyLength);

        auto lower = tc.name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto id = index->findTag(lower);  // names match case-insensitively
        ASSERT_TRUE(id.ok()) << id.status().message();
        ASSERT_TRUE(index->setKeyType(*id, tc.keyType).ok());

        std::vector<Entry> expected = expectedStored(tc, rows);
        // Reversing the whole list also turns round the record numbers among equal keys, as a
        // descending tag is read from the other end.
        if (tc.descending) std::reverse(expected.begin(), expected.end());
        auto count = index->count(*id);
        ASSERT_TRUE(count.ok()) << count.status().message();
        EXPECT_EQ(*count, expected.size());
        auto verified = index->verify(*id);
        ASSERT_TRUE(verified.ok()) << verified.status().message();
        EXPECT_EQ(*verified, expected.size());
        const std::vector<Entry> forward = testing::walkForward(*index, *id);
        ASSERT_EQ(forward.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(testing::hex(forward[i].first), testing::hex(expected[i].first))
                << "at " << i;
            ASSERT_EQ(forward[i].second, expected[i].second) << "at " << i;
        }
        EXPECT_EQ(testing::walkBackward(*index, *id), expected);

        // Seeks: every 97th entry's key finds the first entry (in the tag's order) with that key.
        CdxCursor c = index->cursor(*id);
        for (size_t i = 0; i < expected.size(); i += 97) {
            const Bytes& key = expected[i].first;
            // Searched from the front because keys repeat: in NUM, seeking -500 must land on row
            // 1000 even when the entry at hand is row 3000.
            const auto firstWithKey = std::find_if(expected.begin(), expected.end(),
                                                   [&](const Entry& e) { return e.first == key; });
            auto found = c.seek(key);
            ASSERT_TRUE(found.ok()) << found.status().message();
            ASSERT_TRUE(*found) << "seek of entry " << i;
            EXPECT_EQ(c.recno(), firstWithKey->second) << "seek of entry " << i;
            auto exact = c.seekEntry(key, expected[i].second);
            ASSERT_TRUE(exact.ok());
            EXPECT_TRUE(*exact);
            EXPECT_EQ(c.recno(), expected[i].second);
        }
    }
}

TEST(CdxFixture, BenchTagsWalkCountAndSeekAsTheRecipeSays) {
    checkIndex("bench20000/BENCH.cdx", benchTags(), 20000);
}

TEST(CdxFixture, TagsOfEveryKindWalkCountAndSeekAsTheRecipeSays) {
    checkIndex("tags/TAGS.cdx", tagsTags(), 3000);
}

TEST(CdxFixture, TheReadmeFirstsHold) {
    auto index = openFixture("tags/TAGS.cdx");
    ASSERT_TRUE(index);
    auto unum = index->findTag("UNUM");
    ASSERT_TRUE(unum.ok());
    ASSERT_TRUE(index->setKeyType(*unum, CdxKeyType::Binary).ok());
    CdxCursor c = index->cursor(*unum);
    ASSERT_TRUE(*c.first());
    EXPECT_EQ(cdxNumberFromKey(c.key()), -500.0);
    EXPECT_EQ(c.recno(), 1000u);
    // 3000 rows share 1000 values, and a Unique tag keeps one entry for each.
    EXPECT_EQ(*index->count(*unum), 1000u);

    auto due = index->findTag("Due");
    ASSERT_TRUE(due.ok());
    ASSERT_TRUE(index->setKeyType(*due, CdxKeyType::Binary).ok());
    CdxCursor d = index->cursor(*due);
    ASSERT_TRUE(*d.first());
    EXPECT_EQ(d.key(), cdxDateKey(Date{}));
    EXPECT_EQ(d.recno(), 11u);

    auto live = index->findTag("LIVE");
    ASSERT_TRUE(live.ok());
    // 3000 rows less the 333 multiples of 9, which the FOR condition leaves out.
    EXPECT_EQ(*index->count(*live), 2667u);
}

TEST(CdxFixture, SeeksMissPrefixAndTouchFewPages) {
    auto index = openFixture("bench20000/BENCH.cdx");
    ASSERT_TRUE(index);
    auto desc = index->findTag("DESC0");
    ASSERT_TRUE(desc.ok());
    CdxCursor c = index->cursor(*desc);

    // Taken after opening and findTag, so the difference covers the seek alone.
    const uint64_t before = index->pagesRead();
    auto found = c.seek("ITEM 1999");  // a prefix: the first key starting with it
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(*found);
    // Rows 19990 to 19999 start with the same text, but the shorter key of row 1999 sorts before
    // them.
    EXPECT_EQ(c.recno(), 1999u);
    // DESC0 is five levels deep (70-byte keys): the seek reads one page per level.
    EXPECT_LE(index->pagesRead() - before, 5u);

    found = c.seek("ITEM 1999X");  // absent: stands on the next key
    ASSERT_TRUE(found.ok());
    EXPECT_FALSE(*found);
    ASSERT_TRUE(c.valid());
    // X sorts after the digits, so the search passes ITEM 19999 and the next key is ITEM 2.
    EXPECT_EQ(c.key(), cdxCharacterKey("ITEM 2", 70));

    found = c.seek("ZZZ");  // beyond the last key
    ASSERT_TRUE(found.ok());
    EXPECT_FALSE(*found);
    EXPECT_FALSE(c.valid());

    auto amtd = index->findTag("AMOUNT");
    ASSERT_TRUE(amtd.ok());
    ASSERT_TRUE(index->setKeyType(*amtd, CdxKeyType::Binary).ok());
    CdxCursor a = index->cursor(*amtd);
    // 12345 / 100.0 and the literal 123.45 round to the same double, so an exact match is
    // possible; no other row has this amount.
    found = a.seek(cdxNumberKey(123.45));
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(*found);
    EXPECT_EQ(a.recno(), 12345u);
}

TEST(CdxFixture, DescendingSeekFindsTheFirstMatchInDescendingOrder) {
    auto index = openFixture("tags/TAGS.cdx");
    ASSERT_TRUE(index);
    auto amtd = index->findTag("AMTD");
    ASSERT_TRUE(amtd.ok());
    ASSERT_TRUE(index->setKeyType(*amtd, CdxKeyType::Binary).ok());
    CdxCursor c = index->cursor(*amtd);
    ASSERT_TRUE(*c.first());
    const double top = cdxNumberFromKey(c.key());
    ASSERT_TRUE(*c.next());
    EXPECT_GE(top, cdxNumberFromKey(c.key()));
    // An absent amount: the cursor stands on the next lower amount.
    auto found = c.seek(cdxNumberKey(0.005));
    ASSERT_TRUE(found.ok());
    // 0.005 is not a whole number of cents, so no row can hold it.
    EXPECT_FALSE(*found);
    ASSERT_TRUE(c.valid());
    EXPECT_LT(cdxNumberFromKey(c.key()), 0.005);
    const double below = cdxNumberFromKey(c.key());
    // One step back must give a higher amount, which shows that the cursor stood at the first
    // entry below 0.005.
    ASSERT_TRUE(*c.prev());
    EXPECT_GT(cdxNumberFromKey(c.key()), 0.005);
    EXPECT_GT(cdxNumberFromKey(c.key()), below);
}

}  // namespace
}  // namespace kelvora::dbf
