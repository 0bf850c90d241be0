// Damaged index files: every damage is reported as IndexMismatch (114) and never followed.
#include <filesystem>
#include <fstream>
#include <random>

#include "cdx_test_support.h"

namespace kelvora::dbf {
namespace {

using testing::TempDir;

// Offsets inside the TAGS fixture: the CODE tag's root (interior, two levels above the leaves) and
// its first leaf.
constexpr uint32_t kCodeRoot = 20480;
constexpr uint32_t kCodeFirstLeaf = 2560;
// 349 pages of 512 bytes. The cut-off cases and the random page choice are computed from it, so it
// must match the fixture file.
constexpr uint32_t kFixtureSize = 178688;

std::string copyFixture(const TempDir& dir) {
    const std::string to = dir.file("TAGS.cdx");
    std::filesystem::copy_file(std::string(KELVORA_FIXTURES_DIR) + "/xbase/tags/TAGS.cdx", to);
    // The tests write into the copy. copy_file carries the permissions over, and a read-only
    // fixture would give a copy that poke could not change.
    std::filesystem::permissions(
        to, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return to;
}

// Overwrites bytes in place: opening with both in and out keeps the rest of the file, and the
// stream is closed on return, before the index is opened again.
void poke(const std::string& path, uint64_t offset, std::initializer_list<uint8_t> bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    for (uint8_t b : bytes)
        f.put(static_cast<char>(b));
}

// Low byte first, the order used below for header and leaf pointers: 0x10000000 is written as 00
// 00 00 10.
void putLe32At(const std::string& path, uint64_t offset, uint32_t v) {
    poke(path, offset, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// High byte first, the order used below for child pointers in interior pages: 1000 is written as
// 00 00 03 E8.
void putBe32At(const std::string& path, uint64_t offset, uint32_t v) {
    poke(path, offset, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

// Opens and reads everything (every tag counted, walked both ways, seeked); returns the first
// failure, or Ok. Walks are capped so a damage this layer missed shows as a wrong count, not a
// hang.
Status exercise(const std::string& path) {
    auto index = CdxIndex::open(path, CdxIndex::Sharing::Shared, File::Access::ReadOnly);
    if (!index) return index.status();
    auto hold = (*index)->holdRead();  // one lock for the whole read
    if (!hold) return hold.status();
    auto tags = (*index)->tags();
    if (!tags) return tags.status();
    for (const CdxTagInfo& info : *tags) {
        const CdxTagId id{info.name};
        auto count = (*index)->count(id);
        if (!count) return count.status();
        CdxCursor c = (*index)->cursor(id);
        // Counts on through both walks, hence the higher second limit: a tag with 3000 entries
        // reaches 3000 forward and 6000 after the walk back.
        size_t steps = 0;
        for (auto on = c.first();; on = c.next()) {
            if (!on) return on.status();
            if (!*on || ++steps > 10000) break;
        }
        for (auto on = c.last();; on = c.prev()) {
            if (!on) return on.status();
            if (!*on || ++steps > 20000) break;
        }
        // Whether a key is found does not matter here, only that the search reads without error.
        // Keys are cut to the tag's length, so a one-byte tag is searched for s instead of smith
        // 5.
        for (const char* key : {"", "A", "\x01\x02", "smith 5", "\xC0"}) {
            auto found = c.seek(std::string_view(key).substr(0, info.keyLength));
            if (!found) return found.status();
        }
    }
    return {};
}

struct DamageCase {
    const char* name;
    std::function<void(const std::string&)> damage;
};

class CdxDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(CdxDamage, IsReportedAsIndexMismatch) {
    TempDir dir;
    const std::string path = copyFixture(dir);
    ASSERT_TRUE(exercise(path).ok());  // the copy itself is sound
    GetParam().damage(path);
    const Status st = exercise(path);
    EXPECT_EQ(st.code(), ErrorCode::IndexMismatch) << st.message();
    EXPECT_EQ(st.number(), 114);
    EXPECT_FALSE(st.message().empty());
}

// Cutting 100 bytes leaves a partial last page, while cutting 60 pages leaves 289 whole ones.
// 0x7FFFFE00 is a multiple of 512 and fails by range alone, whereas 1000 lies inside the file but
// is not a page start.
INSTANTIATE_TEST_SUITE_P(
    Cases, CdxDamage,
    ::testing::Values(
        DamageCase{
            "TruncatedMidPage",
            [](const std::string& p) { std::filesystem::resize_file(p, kFixtureSize - 100); }},
        DamageCase{
            "PagesCutOff",
            [](const std::string& p) { std::filesystem::resize_file(p, kFixtureSize - 60 * 512); }},
        DamageCase{"ChildBeyondTheFile",
                   [](const std::string& p) { putBe32At(p, kCodeRoot + 12 + 12, 0x7FFFFE00); }},
        DamageCase{"ChildNotAPage",
                   [](const std::string& p) { putBe32At(p, kCodeRoot + 12 + 12, 1000); }},
        DamageCase{"ChildIsItsOwnParent",
                   [](const std::string& p) { putBe32At(p, kCodeRoot + 12 + 12, kCodeRoot); }},
        DamageCase{"LeafMasksDisagreeWithWidths",
                   [](const std::string& p) { poke(p, kCodeFirstLeaf + 20, {30}); }},
        DamageCase{"LeafEntryWiderThanEightBytes",
                   [](const std::string& p) { poke(p, kCodeFirstLeaf + 23, {12}); }},
        DamageCase{"LeafCountTooLarge",
                   [](const std::string& p) {
                       // Reads as 32767 low byte first, far more entries than a 512-byte page can
                       // hold.
                       poke(p, kCodeFirstLeaf + 2, {0xFF, 0x7F});
                   }},
        DamageCase{"LeafChainPointsBackToItself",
                   [](const std::string& p) { putLe32At(p, kCodeFirstLeaf + 8, kCodeFirstLeaf); }},
        DamageCase{"InteriorCountZero",
                   [](const std::string& p) {
                       poke(p, kCodeRoot + 2, {0, 0});
                   }},
        DamageCase{"TagHeaderKeyLengthZero",
                   [](const std::string& p) {
                       poke(p, 1536 + 12, {0, 0});
                   }},
        DamageCase{"TagRootBeyondTheFile",
                   [](const std::string& p) { putLe32At(p, 1536, 0x10000000); }},
        DamageCase{"DirectoryRootBeyondTheFile",
                   [](const std::string& p) { putLe32At(p, 0, 0x10000000); }},
        DamageCase{"DirectoryKeyLengthWrong",
                   [](const std::string& p) {
                       // The directory's header is at offset 0 and has its key length at the same
                       // offset 12 as a tag header. A length of 8 suits tags such as CODE but not
                       // the directory.
                       poke(p, 12, {8, 0});
                   }},
        DamageCase{"TagHeaderOutsideTheFile",
                   [](const std::string& p) {
                       // The directory leaf's first entry's record number is the header offset.
                       poke(p, 1024 + 24, {0xFF, 0xFF, 0x7F});
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// Random damage anywhere in the page headers and entries: reported or harmless, never a crash
// (run under AddressSanitizer) and never a hang.
TEST(CdxDamageFuzz, RandomByteDamageNeverCrashes) {
    TempDir dir;
    const std::string pristine = copyFixture(dir);
    // A constant seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    int reported = 0;
    for (int round = 0; round < 60; ++round) {
        const std::string path = dir.file("fuzz" + std::to_string(round) + ".cdx");
        std::filesystem::copy_file(pristine, path);
        for (int hit = 0; hit < 3; ++hit) {
            // Pages 0 to 348, and within a page only the first 64 bytes, so the hits gather where
            // headers and first entries lie.
            const uint64_t page = rng() % (kFixtureSize / 512);
            const uint64_t offset = page * 512 + rng() % 64;
            poke(path, offset, {static_cast<uint8_t>(rng())});
        }
        const Status st = exercise(path);
        // A hit may land on a byte that no read depends on, so Ok is accepted; if there is an
        // error it must be IndexMismatch.
        if (!st.ok()) {
            EXPECT_EQ(st.code(), ErrorCode::IndexMismatch) << st.message();
            ++reported;
        }
        std::filesystem::remove(path);
    }
    EXPECT_GT(reported, 0);
}

TEST(CdxDamageFuzz, VerifyFindsKeysOutOfOrderThatAWalkCannotSee) {
    TempDir dir;
    const std::string path = copyFixture(dir);
    poke(path, kCodeFirstLeaf + 512 - 8, {0x05});  // the first key's first byte: 01 becomes 05
    ASSERT_TRUE(exercise(path).ok());              // every page still reads
    auto index = CdxIndex::open(path, CdxIndex::Sharing::Shared, File::Access::ReadOnly);
    ASSERT_TRUE(index.ok());
    // verify reports the wrong order that exercise let pass, and only for the damaged tag: UNAME
    // still verifies.
    auto verified = (*index)->verify(*(*index)->findTag("CODE"));
    EXPECT_EQ(verified.code(), ErrorCode::IndexMismatch);
    EXPECT_TRUE((*index)->verify(*(*index)->findTag("UNAME")).ok());
}

// Even with ReadWrite access a missing file is an error rather than a new index, and its code
// differs from the one for damage.
TEST(CdxDamageFuzz, AMissingFileIsNotFound) {
    TempDir dir;
    auto index =
        CdxIndex::open(dir.file("none.cdx"), CdxIndex::Sharing::Shared, File::Access::ReadWrite);
    EXPECT_FALSE(index.ok());
    EXPECT_NE(index.code(), ErrorCode::IndexMismatch);
}

}  // namespace
}  // namespace kelvora::dbf
