// Indexes written here: built, maintained, reopened and read back against independent models.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>

#include "cdx_test_support.h"
#include "platform/dbf/cdx_key.h"

namespace kelvora::dbf {
namespace {

using testing::Entry;
using testing::TempDir;
using Index = std::unique_ptr<CdxIndex>;

// A failed create is recorded as a non-fatal failure and comes back as null, so callers follow up
// with ASSERT_TRUE(index) before they dereference it.
Index createIndex(const std::string& path,
                  CdxIndex::Sharing sharing = CdxIndex::Sharing::Exclusive) {
    auto index = CdxIndex::create(path, sharing);
    EXPECT_TRUE(index.ok()) << index.status().message();
    return index.ok() ? std::move(*index) : nullptr;
}

// Opens for reading and writing and reports failure the way createIndex does. The index does not
// know a tag's key type after an open, so tests that depend on it go through tagOf next.
Index openIndex(const std::string& path, CdxIndex::Sharing sharing = CdxIndex::Sharing::Exclusive) {
    auto index = CdxIndex::open(path, sharing, File::Access::ReadWrite);
    EXPECT_TRUE(index.ok()) << index.status().message();
    return index.ok() ? std::move(*index) : nullptr;
}

// The expression is built from d.name because the parameter has been moved from by then. It keeps
// the caller's case: "NumDesc" gives "EXPR_NumDesc", although the tag's name reads back as
// "NUMDESC".
CdxTagDef def(std::string name, uint16_t keyLength, CdxKeyType type,
              CdxTagKind kind = CdxTagKind::None, bool descending = false,
              std::string forText = "") {
    CdxTagDef d;
    d.name = std::move(name);
    d.keyExpression = "EXPR_" + d.name;
    d.forExpression = std::move(forText);
    d.kind = kind;
    d.descending = descending;
    d.keyLength = keyLength;
    d.keyType = type;
    return d;
}

// Finds the tag whatever the case of the name and declares its key type, which decides the byte
// that trailing counts in a leaf stand for. Use it after an open; a tag just added by addTag got
// its type from the definition.
CdxTagId tagOf(CdxIndex& index, const std::string& name, CdxKeyType type) {
    auto id = index.findTag(name);
    EXPECT_TRUE(id.ok()) << id.status().message();
    EXPECT_TRUE(index.setKeyType(*id, type).ok());
    return *id;
}

// Pairs sort by key bytes, taken as unsigned, then by record number. The descending form reverses
// the whole list, so entries with equal keys also run from the highest record number to the
// lowest, which is the order a descending tag is expected to give.
std::vector<Entry> sortedEntries(std::vector<Entry> v, bool descending = false) {
    std::sort(v.begin(), v.end());
    if (descending) std::reverse(v.begin(), v.end());
    return v;
}

// Keys with awkward bytes: zeros, blanks inside and at the end, bytes above 0x7F.
Bytes binaryCharKey(std::mt19937& rng, uint16_t length) {
    // A char array and not a string literal, so no terminator is added and sizeof is exactly the
    // nine choices; the zero byte among them is deliberate data.
    static const char alphabet[] = {'\0', '\x01', ' ', 'A', 'B', 'a', '\x7F', '\x80', '\xFF'};
    Bytes key(length, ' ');
    // Ranges from 0 to length inclusive. For length 8 the remainder is taken by 9, so a draw of 0
    // leaves an entirely blank key and a draw of 8 leaves no padding.
    const size_t used = rng() % (length + 1u);
    for (size_t i = 0; i < used; ++i)
        key[i] = alphabet[rng() % sizeof alphabet];
    return key;
}

TEST(CdxRoundTrip, TagsBuiltHereReopenWithTheirTextsKindsAndOrder) {
    TempDir dir;
    const std::string path = dir.file("t.cdx");
    std::mt19937 rng(7);
    std::vector<Entry> codes, nums, dates;
    CdxKeyList codeKeys(8), numKeys(8), dateKeys(8);
    for (uint32_t r = 1; r <= 5000; ++r) {
        Bytes code = binaryCharKey(rng, 8);
        codeKeys.add(code, r);
        codes.emplace_back(code, r);
        // Gives quarter steps from -250.0 (draw 0) to 250.0 (draw 2000). With 5000 records over
        // 2001 possible values, repeated keys are certain, and the unique tag below needs them.
        const double n = static_cast<double>(static_cast<int>(rng() % 2001) - 1000) / 4.0;
        numKeys.add(cdxNumberKey(n), r);
        nums.emplace_back(cdxNumberKey(n), r);
        // Records 13, 26, 39 and so on get the empty date; the others get day numbers from 2450000
        // to 2452999.
        const Date d = r % 13 == 0 ? Date{} : Date{2450000 + static_cast<int32_t>(rng() % 3000)};
        dateKeys.add(cdxDateKey(d), r);
        dates.emplace_back(cdxDateKey(d), r);
    }
    {
        // The index is destroyed at the end of this block, so what the second half of the test
        // reads has to come from the file.
        auto index = createIndex(path);
        ASSERT_TRUE(index);
        ASSERT_TRUE(index->addTag(def("CODE", 8, CdxKeyType::Character), codeKeys).ok());
        ASSERT_TRUE(
            index->addTag(def("NumDesc", 8, CdxKeyType::Binary, CdxTagKind::None, true), numKeys)
                .ok());
        // The empty date occurs many times in these keys, yet the bulk build of a candidate tag
        // must succeed. Only a later insert of a key already there is refused, as the candidate
        // test further down shows.
        ASSERT_TRUE(index
                        ->addTag(def("DUE", 8, CdxKeyType::Binary, CdxTagKind::Candidate, false,
                                     "! Deleted()"),
                                 dateKeys)
                        .ok());
        ASSERT_TRUE(
            index->addTag(def("A", 8, CdxKeyType::Binary, CdxTagKind::Unique), numKeys).ok());
        // Tag names are compared without regard to case, so "code" collides with "CODE".
        EXPECT_EQ(index->addTag(def("code", 8, CdxKeyType::Character), codeKeys).status().code(),
                  ErrorCode::AlreadyExists);
    }
    auto index = openIndex(path);
    ASSERT_TRUE(index);
    auto tags = index->tags();
    ASSERT_TRUE(tags.ok());
    ASSERT_EQ(tags->size(), 4u);
    const char* names[] = {"CODE", "NUMDESC", "DUE", "A"};  // creation order, not name order
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ((*tags)[i].name, names[i]);
    EXPECT_EQ((*tags)[1].keyExpression, "EXPR_NumDesc");
    EXPECT_TRUE((*tags)[1].descending);
    EXPECT_EQ((*tags)[2].forExpression, "! Deleted()");
    EXPECT_EQ((*tags)[2].kind, CdxTagKind::Candidate);
    EXPECT_EQ((*tags)[3].kind, CdxTagKind::Unique);
    EXPECT_EQ((*tags)[0].kind, CdxTagKind::None);

    const CdxTagId code = tagOf(*index, "code", CdxKeyType::Character);
    // The keys were added in record order, so this also checks that addTag sorted them.
    EXPECT_EQ(testing::walkForward(*index, code), sortedEntries(codes));
    const CdxTagId numDesc = tagOf(*index, "NUMDESC", CdxKeyType::Binary);
    EXPECT_EQ(testing::walkForward(*index, numDesc), sortedEntries(nums, true));
    // walkBackward hands its entries back in the tag's forward order, so both walks are compared
    // with the same list.
    EXPECT_EQ(testing::walkBackward(*index, numDesc), sortedEntries(nums, true));

    // Unique kinds hold the lowest record number of each key.
    std::vector<Entry> firstOfEach = sortedEntries(nums);
    // std::unique keeps the first entry of each run, and the list is sorted by key and then
    // record, so (k, 4), (k, 9) shrinks to (k, 4).
    firstOfEach.erase(
        std::unique(firstOfEach.begin(), firstOfEach.end(),
                    [](const Entry& a, const Entry& b) { return a.first == b.first; }),
        firstOfEach.end());
    const CdxTagId unique = tagOf(*index, "A", CdxKeyType::Binary);
    EXPECT_EQ(testing::walkForward(*index, unique), firstOfEach);
    const CdxTagId due = tagOf(*index, "DUE", CdxKeyType::Binary);
    CdxCursor c = index->cursor(due);
    ASSERT_TRUE(*c.first());
    EXPECT_EQ(c.key(), cdxDateKey(Date{}));  // the empty date sorts first
    // Among the records sharing the empty date the lowest number comes first, and 13 is the first
    // multiple of 13.
    EXPECT_EQ(c.recno(), 13u);

    // Negative numbers sort below positive ones, -0 seeks as 0.
    CdxCursor n = index->cursor(unique);
    ASSERT_TRUE(*n.first());
    // Relies on the fixed seed having drawn the lowest possible value at least once; the seek of
    // zero below likewise needs a stored 0. A change to the seed or to the draws above can break
    // both.
    EXPECT_EQ(cdxNumberFromKey(n.key()), -250.0);
    auto zero = n.seek(cdxNumberKey(-0.0));
    ASSERT_TRUE(zero.ok());
    EXPECT_TRUE(*zero);
    EXPECT_EQ(cdxNumberFromKey(n.key()), 0.0);
}

TEST(CdxRoundTrip, NumberKeysOrderLikeTheNumbers) {
    // Must stay in ascending order, as each value is compared with the one before it. The tiny
    // values on both sides of zero check that the order holds where the sign changes.
    const double values[] = {-1e300, -1000.5, -1, -0.25,  -1e-300, 0,
                             1e-300, 0.25,    1,  1000.5, 1e300};
    for (size_t i = 1; i < std::size(values); ++i) {
        EXPECT_LT(cdxNumberKey(values[i - 1]), cdxNumberKey(values[i])) << values[i];
        EXPECT_EQ(cdxNumberFromKey(cdxNumberKey(values[i])), values[i]);
    }
    // The two zeros differ in their sign bit. Without being brought together, -0.0 would be taken
    // for a negative number and get a different key from 0.0.
    EXPECT_EQ(cdxNumberKey(-0.0), cdxNumberKey(0.0));
    EXPECT_EQ(testing::hex(cdxNumberKey(0.0)), "8000000000000000");
    // The key is the big-endian double with its sign bit flipped: 1.0 is 3FF0000000000000 and
    // becomes BFF0000000000000. Positive numbers therefore sort above negative ones when compared
    // as bytes.
    EXPECT_EQ(testing::hex(cdxNumberKey(1.0)), "BFF0000000000000");
    // A negative number has all its bits inverted: -1.0 is BFF0000000000000 and becomes
    // 400FFFFFFFFFFFFF. The inversion makes larger magnitudes sort lower.
    EXPECT_EQ(testing::hex(cdxNumberKey(-1.0)), "400FFFFFFFFFFFFF");
    EXPECT_EQ(cdxDateKey(Date{}), cdxNumberKey(0));
    EXPECT_EQ(cdxDateKey(Date{2451545}), cdxNumberKey(2451545));
    // Noon is 43200000 milliseconds, half of a day's 86400000. The 499 milliseconds beyond it must
    // not show in the key, which is that of exactly 2451545.5.
    EXPECT_EQ(cdxDateTimeKey(DateTime{2451545, 43200499}), cdxNumberKey(2451545.5));
    // Short text is padded with blanks to the key length and long text is cut to it, so the result
    // always has the length that insert demands.
    EXPECT_EQ(cdxCharacterKey("ab", 4), "ab  ");
    EXPECT_EQ(cdxCharacterKey("abcdef", 4), "abcd");
    EXPECT_EQ(cdxLogicalKey(true), "T");
}

// One shape of tag for the model test. The name becomes the suffix of the generated test's name,
// so it may hold only letters, digits and underscores. The range is used as a divisor and must not
// be zero.
struct ModelCase {
    const char* name;
    uint16_t keyLength;
    CdxKeyType type;
    bool descending;
    int keyRange;  // distinct keys drawn from; small ranges give long runs of equal keys
};

// Random inserts and erases checked against an ordered set after every batch and after reopening.
class CdxModel : public ::testing::TestWithParam<ModelCase> {};

// Maps a number below keyRange to a key of the case's type. Binary keys are centred on zero: a
// range of 40 gives -20 to 19. For character keys the multiplication scatters neighbouring
// numbers; it is done in int, so a character range above 271182 would overflow.
Bytes modelKey(const ModelCase& mc, int k) {
    if (mc.type == CdxKeyType::Binary) return cdxNumberKey(k - mc.keyRange / 2);
    Bytes key =
        cdxCharacterKey(std::string("K").append(std::to_string(k * 7919 % 100003)), mc.keyLength);
    // Puts a high byte, a zero byte or a plain letter in second place. With length 4, k = 1 gives
    // "K7919", cut to "K791", and then the 7 becomes a zero byte. Different numbers may end up
    // with the same key, which the model allows for.
    if (mc.keyLength > 3)
        key[1] = static_cast<char>(k % 3 == 0 ? '\xE9' : (k % 3 == 1 ? '\0' : 'x'));
    return key;
}

TEST_P(CdxModel, InsertsAndErasesKeepTheTagOrderedAndComplete) {
    const ModelCase& mc = GetParam();
    TempDir dir;
    const std::string path = dir.file("m.cdx");
    std::mt19937 rng(42);
    // The model holds (key, record) pairs, so one key may occur under many records and one record
    // under many keys, but an identical pair only once.
    std::set<Entry> model;
    CdxKeyList initial(mc.keyLength);
    for (uint32_t r = 1; r <= 300; ++r) {
        Bytes key = modelKey(mc, static_cast<int>(rng() % mc.keyRange));
        initial.add(key, r);
        model.emplace(key, r);
    }
    auto index = createIndex(path);
    ASSERT_TRUE(index);
    auto tag =
        index->addTag(def("T", mc.keyLength, mc.type, CdxTagKind::None, mc.descending), initial);
    ASSERT_TRUE(tag.ok()) << tag.status().message();
    // Compares the whole tag with the model by walks, count, page verification and seeks. It reads
    // the model by reference, so it sees the state at the time of the call. A failed ASSERT leaves
    // only this lambda, not the test that called it.
    auto check = [&](CdxIndex& ix, CdxTagId id) {
        std::vector<Entry> want(model.begin(), model.end());
        if (mc.descending) std::reverse(want.begin(), want.end());
        ASSERT_EQ(testing::walkForward(ix, id), want);
        ASSERT_EQ(testing::walkBackward(ix, id), want);
        ASSERT_EQ(*ix.count(id), want.size());
        auto verified = ix.verify(id);
        ASSERT_TRUE(verified.ok()) << verified.status().message();
        ASSERT_EQ(*verified, want.size());
        CdxCursor c = ix.cursor(id);
        // Samples at most 20 entries, evenly spread: 300 entries give a step of 16 and 19 probes.
        // An empty model gives none.
        for (size_t i = 0; i < want.size(); i += 1 + want.size() / 20) {
            auto hit = c.seekEntry(want[i].first, want[i].second);
            ASSERT_TRUE(hit.ok());
            ASSERT_TRUE(*hit);
        }
        // Seeks of whole keys and prefixes, present or not: the first entry in the tag's order
        // whose key starts with the probe, else the one that follows it in that order.
        std::mt19937 probeRng(static_cast<unsigned>(want.size()));
        // The probes have their own generator, seeded from the entry count, so that checking does
        // not shift the sequence of operations drawn from rng.
        for (int p = 0; p < 30; ++p) {
            Bytes probe = modelKey(mc, static_cast<int>(probeRng() % mc.keyRange));
            // Odd probes are cut to between 1 and keyLength bytes to test prefix seeks. Binary
            // keys are sought whole.
            if (mc.type == CdxKeyType::Character && p % 2 == 1)
                probe.resize(1 + probeRng() % mc.keyLength);
            // Only as many bytes as the probe has are compared. With keys "ab" and "cd" and the
            // probe "b", an ascending tag answers "cd"; a descending one runs "cd", "ab" and
            // answers "ab", the first entry not above the probe.
            auto expected = std::find_if(want.begin(), want.end(), [&](const Entry& e) {
                const int cmp = std::string_view(e.first).substr(0, probe.size()).compare(probe);
                return mc.descending ? cmp <= 0 : cmp >= 0;
            });
            auto found = c.seek(probe);
            ASSERT_TRUE(found.ok()) << found.status().message();
            if (expected == want.end()) {
                // With no entry at or after the probe in the tag's order, the seek still succeeds
                // as a call but leaves the cursor on nothing.
                ASSERT_FALSE(c.valid());
                continue;
            }
            ASSERT_TRUE(c.valid());
            ASSERT_EQ(Entry(c.key(), c.recno()), *expected);
            // The result says whether the entry starts with the probe. When it is false the cursor
            // still stands on the entry that follows.
            ASSERT_EQ(*found, expected->first.compare(0, probe.size(), probe) == 0);
        }
    };
    // Continues after the 300 records of the bulk build.
    uint32_t nextRecno = 301;
    for (int round = 0; round < 12; ++round) {
        CdxIndex::Hold batch;  // odd rounds group changes under write holds of varying size
        for (int op = 0; op < 400; ++op) {
            // Round 1 renews the hold every 2 operations, round 11 every 12. The new hold is taken
            // before the assignment replaces the old one, so the index has to accept a hold while
            // another is still open.
            if (round % 2 == 1 && op % (1 + round) == 0) batch = index->holdWrite().value();
            // About two operations in three insert during the first eight rounds, so the tree
            // grows; in the last four about two in three erase, so pages empty and the tree
            // shrinks.
            const bool grow = round < 8 ? rng() % 3 != 0 : rng() % 3 == 0;
            if (grow || model.empty()) {
                Bytes key = modelKey(mc, static_cast<int>(rng() % mc.keyRange));
                // About one insert in four draws a number from 1 to nextRecno instead of taking a
                // new one, so a record can appear under several keys or repeat a pair that is
                // already there.
                const uint32_t recno = rng() % 4 == 0 ? 1 + rng() % nextRecno : nextRecno++;
                auto added = index->insert(*tag, key, recno);
                ASSERT_TRUE(added.ok()) << added.status().message();
                // insert reports whether the pair was new, just as the set does; an identical pair
                // must give false and not an error.
                EXPECT_EQ(*added, model.emplace(key, recno).second);
            } else {
                auto it = model.begin();
                std::advance(it, static_cast<long>(rng() % model.size()));
                auto gone = index->erase(*tag, it->first, it->second);
                ASSERT_TRUE(gone.ok()) << gone.status().message();
                EXPECT_TRUE(*gone);
                model.erase(it);
                // An entry is matched by key and record number together. Here the key is normally
                // present but the record is not, so the call must succeed, answer false and leave
                // the entry alone.
                auto again = index->erase(
                    *tag, model.empty() ? Bytes(mc.keyLength, ' ') : model.begin()->first,
                    0);  // record 0 is never in a tag
                ASSERT_TRUE(again.ok());
                EXPECT_FALSE(*again);
            }
        }
        // Ends the last write hold so that the check runs on finished changes. In even rounds the
        // hold was never filled and releasing it does nothing.
        batch.release();
        check(*index, *tag);
    }
    // Erase everything: the tree shrinks back to an empty root leaf and then grows again.
    for (auto it = model.begin(); it != model.end(); it = model.erase(it))
        ASSERT_TRUE(*index->erase(*tag, it->first, it->second));
    // With an empty model the walks must give nothing, count and verify must give 0, and each seek
    // must leave the cursor invalid.
    check(*index, *tag);
    // Each record number is used once, so no pair can repeat and every insert must report a new
    // entry.
    for (uint32_t r = 1; r <= 500; ++r) {
        Bytes key = modelKey(mc, static_cast<int>(rng() % mc.keyRange));
        ASSERT_TRUE(*index->insert(*tag, key, r));
        model.emplace(key, r);
    }
    // Closes the index before it is opened again; changed pages still held in memory have to be in
    // the file by then.
    index.reset();
    auto reopened = openIndex(path);
    ASSERT_TRUE(reopened);
    check(*reopened, tagOf(*reopened, "T", mc.type));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CdxModel,
    ::testing::Values(ModelCase{"char4", 4, CdxKeyType::Character, false, 50},
                      ModelCase{"num", 8, CdxKeyType::Binary, false, 100000},
                      ModelCase{"numdesc", 8, CdxKeyType::Binary, true, 40},
                      ModelCase{"char70", 70, CdxKeyType::Character, false, 5000},
                      ModelCase{"char240", 240, CdxKeyType::Character, true, 300}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CdxRoundTrip, AWriteInsideAReadHoldUpgradesTheLockAndCursorsCarryOn) {
    TempDir dir;
    auto index = createIndex(dir.file("h.cdx"), CdxIndex::Sharing::Shared);
    ASSERT_TRUE(index);
    // Keys added to a list may be shorter than the key length and are filled with blanks, so "30"
    // is stored as "30  ". insert does no such filling, hence the padded literals below.
    CdxKeyList keys(4);
    for (uint32_t r = 1; r <= 9; ++r)
        keys.add(std::to_string(r * 10), r);
    auto tag = index->addTag(def("T", 4, CdxKeyType::Character), keys);
    ASSERT_TRUE(tag.ok());
    auto read = index->holdRead();
    ASSERT_TRUE(read.ok());
    CdxCursor c = index->cursor(*tag);
    // Two bytes are enough: a seek matches on the prefix.
    ASSERT_TRUE(*c.seek("30"));
    ASSERT_TRUE(*index->insert(*tag, "35  ", 99));  // takes the lock exclusively
    ASSERT_TRUE(*index->erase(*tag, "40  ", 4));
    // The cursor stands on "30" while its neighbours change: the next step must find the new "35",
    // and the one after it must pass over the erased "40" to "50".
    ASSERT_TRUE(*c.next());
    EXPECT_EQ(c.key(), "35  ");
    ASSERT_TRUE(*c.next());
    EXPECT_EQ(c.key(), "50  ");
    read->release();
    // Nine keys, one added and one erased.
    EXPECT_EQ(*index->count(*tag), 9u);
}

TEST(CdxRoundTrip, WritesBeforeTheKeyTypeIsKnownStayReadableAsEitherType) {
    TempDir dir;
    const std::string path = dir.file("k.cdx");
    // Numbers whose keys end in zero bytes and in blanks: the two bytes trailing counts stand for.
    const double values[] = {1.0, 2.0, 4.5, 1e10, -3.0};
    // Turns BFF0000000000000 into BFF0000000202020, a key with zero bytes inside and blanks at its
    // end.
    Bytes blankEnd = cdxNumberKey(1.0);
    blankEnd.replace(5, 3, "   ");
    {
        auto index = createIndex(path);
        ASSERT_TRUE(index);
        CdxKeyList none(8);
        // The definition names the type, but the file does not carry it: the open below reports it
        // as unknown.
        ASSERT_TRUE(index->addTag(def("N", 8, CdxKeyType::Binary), none).ok());
    }
    std::vector<Entry> want;
    {
        auto index = openIndex(path);  // nobody says the keys are numbers
        ASSERT_TRUE(index);
        auto info = index->tagInfo(*index->findTag("N"));
        ASSERT_TRUE(info.ok());
        EXPECT_FALSE(info->keyTypeKnown);
        const CdxTagId tag = *index->findTag("N");
        uint32_t r = 0;
        for (double v : values) {
            ASSERT_TRUE(*index->insert(tag, cdxNumberKey(v), ++r));
            want.emplace_back(cdxNumberKey(v), r);
        }
        ASSERT_TRUE(*index->insert(tag, blankEnd, ++r));
        want.emplace_back(blankEnd, r);
    }
    std::sort(want.begin(), want.end());
    // A page that dropped trailing zeros as a count would come back with blanks when read as
    // Character, and dropped blanks as zeros when read as Binary. Writes made without a known type
    // must therefore give the same keys under both readings.
    for (CdxKeyType type : {CdxKeyType::Binary, CdxKeyType::Character}) {
        auto index = openIndex(path);
        ASSERT_TRUE(index);
        EXPECT_EQ(testing::walkForward(*index, tagOf(*index, "N", type)), want);
    }
}

TEST(CdxRoundTrip, UniqueKeepsTheLowestRecordAndCandidateRefusesDuplicates) {
    TempDir dir;
    auto index = createIndex(dir.file("u.cdx"));
    ASSERT_TRUE(index);
    auto unique =
        index->addTag(def("U", 4, CdxKeyType::Character, CdxTagKind::Unique), CdxKeyList(4));
    auto cand =
        index->addTag(def("C", 4, CdxKeyType::Character, CdxTagKind::Candidate), CdxKeyList(4));
    ASSERT_TRUE(unique.ok() && cand.ok());
    EXPECT_TRUE(*index->insert(*unique, "abcd", 5));
    EXPECT_FALSE(*index->insert(*unique, "abcd", 9));  // a higher record with the key: left out
    EXPECT_TRUE(*index->insert(*unique, "abcd", 2));   // a lower one takes the key's place
    EXPECT_EQ(testing::walkForward(*index, *unique), (std::vector<Entry>{{"abcd", 2}}));
    // Record 5 was replaced by record 2, so the pair is no longer in the tag and there is nothing
    // to erase.
    EXPECT_FALSE(*index->erase(*unique, "abcd", 5));

    EXPECT_TRUE(*index->insert(*cand, "abcd", 5));
    auto dup = index->insert(*cand, "abcd", 9);
    EXPECT_EQ(dup.code(), ErrorCode::AlreadyExists);
    EXPECT_EQ(dup.status().message(), "Uniqueness of index C is violated");
    // The refused insert left the first entry in place and added nothing.
    EXPECT_EQ(*index->count(*cand), 1u);
    EXPECT_EQ(index->insert(*cand, "abc", 1).code(), ErrorCode::InvalidArgument);  // short key
}

// Exclusive use keeps changed pages in memory across writes: a failed write must undo only its
// own hold's changes, and what earlier writes changed must reach the file at the end.
TEST(CdxRoundTrip, ExclusiveKeptPagesSurviveAFailedWriteAndReachTheFile) {
    TempDir dir;
    const std::string path = dir.file("k.cdx");
    std::vector<Entry> expected;
    {
        auto index = createIndex(path);
        ASSERT_TRUE(index);
        auto tag =
            index->addTag(def("C", 7, CdxKeyType::Character, CdxTagKind::Candidate), CdxKeyList(7));
        ASSERT_TRUE(tag.ok());
        // The counter is unsigned; the loop ends when it reaches 0, before it could wrap round.
        for (uint32_t r = 600; r >= 1; --r) {  // descending keys: splits and parent changes
            char key[8];
            std::snprintf(key, sizeof key, "%07u", r);
            ASSERT_TRUE(*index->insert(*tag, key, r));
        }
        for (uint32_t r = 1; r <= 600; ++r) {
            char key[8];
            std::snprintf(key, sizeof key, "%07u", r);
            expected.emplace_back(key, r);
        }
        {
            // The hundred inserts and the failing one share this hold, which makes them one unit:
            // when the duplicate is refused, all of them go.
            auto hold = index->holdWrite();
            ASSERT_TRUE(hold.ok());
            for (uint32_t r = 601; r <= 700; ++r) {  // undone with the failed write below
                char key[8];
                std::snprintf(key, sizeof key, "%07u", r);
                ASSERT_TRUE(*index->insert(*tag, key, r));
            }
            // Key "0000005" already belongs to record 5, so the candidate tag refuses it for
            // record 9999.
            EXPECT_EQ(index->insert(*tag, "0000005", 9999).code(), ErrorCode::AlreadyExists);
        }
        // Keys 601 to 700 are gone again, while the 600 written before the hold remain although
        // they may never have left memory.
        EXPECT_EQ(testing::walkForward(*index, *tag), expected);
        // The index must still take writes after the failure. 800 is above the other keys, so
        // appending it keeps the expected list sorted.
        ASSERT_TRUE(*index->insert(*tag, "0000800", 800));
        expected.emplace_back("0000800", 800);
        EXPECT_EQ(testing::walkForward(*index, *tag), expected);
    }
    // Nothing above called flush, so the pages must have been written when the index was closed.
    auto reopened = openIndex(path);
    ASSERT_TRUE(reopened);
    auto tag = reopened->findTag("C");
    ASSERT_TRUE(tag.ok());
    // The key type is not declared here. These keys end in digits, never in a blank or a zero
    // byte, so they read the same under either type.
    EXPECT_EQ(testing::walkForward(*reopened, *tag), expected);
}

// Keys appended at a tag's end change only the last leaf in memory; the pages that reach the file
// carry every interior entry right, as another engine routes by them. Checked by the page check
// of a fresh open, after appends in both kinds of open and after the last keys were erased.
TEST(CdxRoundTrip, KeysAppendedAtTheEndReachTheFileWithEveryInteriorEntryRight) {
    for (auto sharing : {CdxIndex::Sharing::Exclusive, CdxIndex::Sharing::Shared}) {
        TempDir dir;
        const std::string path = dir.file("e.cdx");
        auto keyOf = [](uint32_t r) {
            char key[8];
            std::snprintf(key, sizeof key, "%07u", r);
            return std::string(key);
        };
        // A much smaller count could leave the tree with fewer levels, and the interior pages
        // above the last leaf's parent would go untested.
        constexpr uint32_t kKeys = 30000;  // three levels of seven-byte keys
        {
            auto index = createIndex(path, sharing);
            ASSERT_TRUE(index);
            auto tag =
                index->addTag(def("T", 7, CdxKeyType::Character, CdxTagKind::None), CdxKeyList(7));
            ASSERT_TRUE(tag.ok());
            for (uint32_t r = 1; r <= kKeys; ++r)
                ASSERT_TRUE(*index->insert(*tag, keyOf(r), r));
            ASSERT_TRUE(index->flush().ok());
        }
        // The passes build on each other: the second erases from the file that the first one
        // checked, so their order matters.
        for (bool eraseLast : {false, true}) {
            SCOPED_TRACE(eraseLast ? "after erasing the last keys" : "after appending");
            if (eraseLast) {
                auto index = openIndex(path, sharing);
                ASSERT_TRUE(index);
                auto tag = index->findTag("T");
                ASSERT_TRUE(tag.ok());
                // Erases 30000 down to 29851, which lowers the tag's last key; the interior
                // entries leading to the last leaf have to follow.
                for (uint32_t r = kKeys; r > kKeys - 150; --r)
                    ASSERT_TRUE(*index->erase(*tag, keyOf(r), r));
                ASSERT_TRUE(index->flush().ok());
            }
            auto index = openIndex(path, sharing);
            ASSERT_TRUE(index);
            auto tag = index->findTag("T");
            ASSERT_TRUE(tag.ok());
            // The index was opened afresh, so the check covers the pages in the file. It returns
            // the number of entries, which must be 29850 after the erasing.
            auto verified = index->verify(*tag);
            ASSERT_TRUE(verified.ok()) << verified.status().message();
            EXPECT_EQ(*verified, eraseLast ? kKeys - 150 : kKeys);
        }
    }
}

// A big exclusive load keeps thousands of changed pages and encodes them on several threads when
// they go out: the file then holds exactly what was inserted, in order, every page sound.
TEST(CdxRoundTrip, ThousandsOfKeptPagesReachTheFileWhole) {
    TempDir dir;
    const std::string path = dir.file("big.cdx");
    std::mt19937 rng(7);
    std::vector<Entry> expected;
    {
        auto index = createIndex(path);
        ASSERT_TRUE(index);
        auto tag =
            index->addTag(def("W", 70, CdxKeyType::Character, CdxTagKind::None), CdxKeyList(70));
        ASSERT_TRUE(tag.ok());
        for (uint32_t r = 1; r <= 40000; ++r) {
            // Forty random letters followed by thirty blanks. The random start spreads the inserts
            // over the whole tree instead of adding them at its end.
            std::string key(70, ' ');
            for (size_t i = 0; i < 40; ++i)
                key[i] = static_cast<char>('A' + rng() % 26);
            ASSERT_TRUE(*index->insert(*tag, key, r));
            expected.emplace_back(key, r);
        }
        ASSERT_TRUE(index->flush().ok());
    }
    std::sort(expected.begin(), expected.end());
    auto index = openIndex(path);
    ASSERT_TRUE(index);
    // No key type is declared after this open, and the thirty trailing blanks of each key must
    // still come back.
    auto tag = index->findTag("W");
    ASSERT_TRUE(tag.ok());
    EXPECT_GT(std::filesystem::file_size(path), 2048u * 512u);  // more pages than one piece
    EXPECT_EQ(testing::walkForward(*index, *tag), expected);
    auto verified = index->verify(*tag);
    ASSERT_TRUE(verified.ok()) << verified.status().message();
}

TEST(CdxRoundTrip, EmptyImageRecreatesTheTagsWithoutKeys) {
    TempDir dir;
    auto index = createIndex(dir.file("a.cdx"));
    ASSERT_TRUE(index);
    CdxKeyList keys(6);
    for (uint32_t r = 1; r <= 2000; ++r)
        keys.add(std::to_string(r), r);
    ASSERT_TRUE(index->addTag(def("ONE", 6, CdxKeyType::Character), keys).ok());
    ASSERT_TRUE(
        index->addTag(def("TWO", 6, CdxKeyType::Character, CdxTagKind::Unique, true, "X > 1"), keys)
            .ok());
    // The image holds the tag definitions of this index but none of its 2000 keys.
    auto image = index->emptyImage();
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image->size() % 512, 0u);

    auto copy = CdxIndex::createFromImage(dir.file("b.cdx"), *image, CdxIndex::Sharing::Shared);
    ASSERT_TRUE(copy.ok()) << copy.status().message();
    auto tags = (*copy)->tags();
    ASSERT_TRUE(tags.ok());
    ASSERT_EQ(tags->size(), 2u);
    EXPECT_EQ((*tags)[1].name, "TWO");
    EXPECT_EQ((*tags)[1].forExpression, "X > 1");
    EXPECT_TRUE((*tags)[1].descending);
    EXPECT_EQ((*tags)[1].kind, CdxTagKind::Unique);
    for (const CdxTagInfo& t : *tags)
        EXPECT_EQ(*(*copy)->count(CdxTagId{t.name}), 0u);
    // An existing file is not overwritten.
    EXPECT_EQ(
        CdxIndex::createFromImage(dir.file("b.cdx"), *image, CdxIndex::Sharing::Shared).code(),
        ErrorCode::AlreadyExists);
    EXPECT_EQ(
        CdxIndex::createFromImage(dir.file("c.cdx"), "garbage", CdxIndex::Sharing::Shared).code(),
        ErrorCode::InvalidArgument);

    // The same image comes from the definitions alone.
    std::vector<CdxTagDef> defs(tags->begin(), tags->end());
    auto fromDefs = CdxIndex::imageOf(defs);
    ASSERT_TRUE(fromDefs.ok());
    // The definitions were read from the copy, so this closes the circle: image, file, definitions
    // and the same image again, byte for byte. It holds only if order, kind, direction and
    // expressions all survive.
    EXPECT_EQ(*fromDefs, *image);
}

TEST(CdxRoundTrip, RebuildZapAndDropKeepTheOtherTags) {
    TempDir dir;
    const std::string path = dir.file("r.cdx");
    auto index = createIndex(path, CdxIndex::Sharing::Shared);
    ASSERT_TRUE(index);
    CdxKeyList a(5), b(3);
    for (uint32_t r = 1; r <= 3000; ++r) {
        // 7 and 3001 have no common factor, so the 3000 keys are distinct, but they arrive out of
        // order: records 1, 2 and 429 get 7, 14 and 2.
        a.add(std::to_string(r * 7 % 3001), r);
        b.add(std::to_string(r % 10), r);
    }
    auto ta = index->addTag(def("A", 5, CdxKeyType::Character), a);
    auto tb = index->addTag(def("B", 3, CdxKeyType::Character), b);
    auto tc = index->addTag(def("C", 3, CdxKeyType::Character), b);
    ASSERT_TRUE(ta.ok() && tb.ok() && tc.ok());
    const auto sizeWithThree = std::filesystem::file_size(path);

    ASSERT_TRUE(index->dropTag(*tb).ok());
    EXPECT_EQ(index->findTag("B").code(), ErrorCode::NotFound);
    // A handle to a dropped tag is answered with NotFound and does not reach another tag.
    EXPECT_EQ(index->count(*tb).code(), ErrorCode::NotFound);
    EXPECT_EQ(*index->count(*ta), 3000u);
    // The dropped tag's pages are reused before the file grows.
    for (uint32_t r = 3001; r <= 4000; ++r)
        ASSERT_TRUE(*index->insert(*ta, cdxCharacterKey(std::to_string(r), 5), r));
    // The thousand new keys of A fit into the space B gave up, so the file has exactly the size it
    // had with three tags.
    EXPECT_EQ(std::filesystem::file_size(path), sizeWithThree);

    CdxKeyList a2(5), c2(3);
    for (uint32_t r = 1; r <= 10; ++r) {
        a2.add(std::string("x").append(std::to_string(r)), r);
        c2.add("y", r);
    }
    // Lists are matched to tags by position in the current tag order. With B dropped, the first
    // belongs to A and the second to C.
    ASSERT_TRUE(index->rebuild({a2, c2}).ok());
    auto tags = index->tags();
    ASSERT_TRUE(tags.ok());
    ASSERT_EQ(tags->size(), 2u);
    const CdxTagId na = *ta;  // handles stay valid although the rebuild moved the tags
    const CdxTagId nc = *tc;
    EXPECT_EQ(*index->findTag("a"), na);
    EXPECT_EQ(testing::walkForward(*index, na), sortedEntries(testing::entriesOf(a2)));
    EXPECT_EQ(*index->count(nc), 10u);
    EXPECT_LT(std::filesystem::file_size(path), sizeWithThree);

    // Empties the tags but keeps them: their handles still work and count 0.
    ASSERT_TRUE(index->zap().ok());
    EXPECT_EQ(*index->count(na), 0u);
    EXPECT_EQ(*index->count(nc), 0u);
    // One list for two tags is refused, as there must be exactly one for each.
    EXPECT_EQ(index->rebuild({a2}).code(), ErrorCode::InvalidArgument);
}

TEST(CdxRoundTrip, BulkBuildPacksLeavesAndAWalkReadsEachPageOnce) {
    TempDir dir;
    const std::string path = dir.file("big.cdx");
    CdxKeyList keys(8);
    keys.reserve(200000);
    std::mt19937 rng(3);
    // 200000 records share at most 50000 keys, so runs of equal keys are common.
    for (uint32_t r = 1; r <= 200000; ++r)
        keys.add(cdxNumberKey(rng() % 50000), r);
    {
        auto index = createIndex(path);
        ASSERT_TRUE(index);
        ASSERT_TRUE(index->addTag(def("N", 8, CdxKeyType::Binary), keys).ok());
    }
    // The list was built in record order; sorted, it becomes the expected result of the walk and
    // the source of the probes.
    keys.sort();
    auto index = openIndex(path, CdxIndex::Sharing::Shared);
    ASSERT_TRUE(index);
    const CdxTagId tag = tagOf(*index, "N", CdxKeyType::Binary);
    // The counter runs on for the life of the index, so only differences between two readings mean
    // anything.
    const uint64_t before = index->pagesRead();
    EXPECT_EQ(testing::walkForward(*index, tag), testing::entriesOf(keys));
    const uint64_t pages = std::filesystem::file_size(path) / 512;
    // Reading a page twice during the walk would soon push the count past the number of 512-byte
    // pages in the file.
    EXPECT_LE(index->pagesRead() - before, pages);
    CdxCursor c = index->cursor(tag);
    std::vector<size_t> probes;
    for (int i = 0; i < 1000; ++i)
        probes.push_back(rng() % keys.size());
    uint64_t mark = index->pagesRead();
    for (size_t p : probes) {
        ASSERT_TRUE(*c.seek(keys.key(p)));
        EXPECT_LE(index->pagesRead() - mark, 3u);  // at most one page per level
        mark = index->pagesRead();
    }
    // Repeats the same probes with no write in between; mark still holds the count after the first
    // round.
    for (size_t p : probes)
        ASSERT_TRUE(*c.seek(keys.key(p)));
    EXPECT_EQ(index->pagesRead(), mark);  // nothing changed: every page came from the cache
}

// A rebuild sorts and encodes large tags side by side; each tag must still land whole, in order,
// beside tags small enough to be built on the calling thread, and unique tags thinned.
TEST(CdxRoundTrip, RebuildOfLargeTagsBuildsEachWholeAndInOrder) {
    TempDir dir;
    const std::string path = dir.file("big.cdx");
    auto index = createIndex(path);
    ASSERT_TRUE(index);
    const std::vector<CdxTagDef> defs = {
        def("NUM", 8, CdxKeyType::Binary),
        def("TEXT", 30, CdxKeyType::Character),
        def("SMALL", 4, CdxKeyType::Character),
        def("UNIQ", 6, CdxKeyType::Character, CdxTagKind::Unique),
        def("DOWN", 8, CdxKeyType::Binary, CdxTagKind::None, true),
    };
    for (const CdxTagDef& d : defs)
        ASSERT_TRUE(index->addTag(d, CdxKeyList(d.keyLength)).ok());
    std::mt19937 rng(17);
    // rebuild matches lists to tags by position, so the lists are created in the order of defs,
    // and the numbered fills below rely on that order too.
    std::vector<CdxKeyList> lists;
    for (const CdxTagDef& d : defs)
        lists.emplace_back(d.keyLength);
    for (uint32_t r = 1; r <= 60000; ++r) {
        lists[0].add(cdxNumberKey(static_cast<double>(rng() % 40000) - 20000.0), r);
        lists[1].add(binaryCharKey(rng, 30), r);
        // Only every hundredth record, 600 in all, so this tag stays small beside the others.
        if (r % 100 == 0) lists[2].add(std::to_string(rng() % 1000), r);
        // At most 5000 distinct keys for 60000 records, so the unique tag has to drop most of its
        // entries.
        lists[3].add(std::to_string(rng() % 5000), r);
        lists[4].add(cdxNumberKey(static_cast<double>(rng() % 1000) / 8.0), r);
    }
    ASSERT_TRUE(index->rebuild(lists).ok());
    for (size_t t = 0; t < defs.size(); ++t) {
        SCOPED_TRACE(defs[t].name);
        const CdxTagId tag = tagOf(*index, defs[t].name, defs[t].keyType);
        std::vector<Entry> want = sortedEntries(testing::entriesOf(lists[t]));
        if (defs[t].kind == CdxTagKind::Unique) {  // the lowest record of each key stays
            // The entries are sorted, so the first one met for a key has its lowest record number
            // and later ones are skipped.
            std::vector<Entry> first;
            for (const Entry& e : want)
                if (first.empty() || first.back().first != e.first) first.push_back(e);
            want = first;
        }
        // Reversed only after any thinning, which relies on ascending record numbers.
        if (defs[t].descending) std::reverse(want.begin(), want.end());
        auto verified = index->verify(tag);
        ASSERT_TRUE(verified.ok()) << verified.status().message();
        EXPECT_EQ(*verified, want.size());
        EXPECT_EQ(testing::walkForward(*index, tag), want);
        EXPECT_EQ(testing::walkBackward(*index, tag), want);
    }
}

// The bulk sort counts bytes that differ and falls back to comparisons when too many do; every
// shape must give the order of key bytes, then record number.
TEST(CdxKeyListSort, OrdersByKeyBytesThenRecordNumberWhateverTheKeys) {
    struct Case {
        const char* what;
        uint16_t keyLength;
        size_t count;
        // A half-open range: 18 and 24 vary bytes 18 to 23. Equal bounds vary nothing and leave
        // all keys the same.
        size_t varyingFrom, varyingTo;  // the key bytes that take random values
        unsigned distinct;              // values per varying byte
        bool shuffledRecnos;
    };
    const Case cases[] = {
        {"numbers in record order", 8, 50000, 2, 8, 256, false},
        {"numbers, records shuffled", 8, 50000, 0, 8, 256, true},
        {"few distinct keys, records shuffled", 8, 30000, 7, 8, 3, true},
        {"long keys differing past byte 16", 40, 20000, 18, 24, 5, false},
        {"long keys differing everywhere (comparison sort)", 40, 20000, 0, 40, 256, true},
        {"one byte, records shuffled", 1, 5000, 0, 1, 4, true},
        {"all keys equal, records shuffled", 12, 3000, 0, 0, 1, true},
        {"many keys, records shuffled (gathered in slices)", 8, 250000, 3, 8, 256, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 rng(11);
        std::vector<uint32_t> recnos(c.count);
        for (size_t i = 0; i < c.count; ++i)
            recnos[i] = static_cast<uint32_t>(i + 1);
        // Without shuffling, records arrive in ascending order and a sort that merely kept equal
        // keys in place would pass. Shuffled records force it to order by record number as well.
        if (c.shuffledRecnos) std::shuffle(recnos.begin(), recnos.end(), rng);
        CdxKeyList keys(c.keyLength);
        std::vector<std::pair<std::string, uint32_t>> expected;
        for (size_t i = 0; i < c.count; ++i) {
            std::string key(c.keyLength, 'k');
            // With 3 distinct values the bytes are 80 to 82 hex; with 256 the sum runs past FF and
            // wraps, so each byte value can occur.
            for (size_t b = c.varyingFrom; b < c.varyingTo; ++b)
                key[b] = static_cast<char>(0x80 + rng() % c.distinct);  // high bytes sort unsigned
            keys.add(key, recnos[i]);
            expected.emplace_back(key, recnos[i]);
        }
        // The pairs compare as unsigned key bytes first and record number second, the very order
        // the bulk sort promises.
        std::sort(expected.begin(), expected.end());
        keys.sort();
        ASSERT_EQ(keys.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(keys.key(i), expected[i].first) << "entry " << i;
            ASSERT_EQ(keys.recno(i), expected[i].second) << "entry " << i;
        }
    }
}

}  // namespace
}  // namespace kelvora::dbf
