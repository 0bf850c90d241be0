// Byte-level agreement with the independent engine: headers and pages we write for the same
// tags and keys are the bytes it wrote.
#include "platform/dbf/cdx_format.h"

#include <fstream>
#include <iterator>
#include <set>

#include "cdx_test_support.h"
#include "platform/dbf/cdx_page.h"

namespace kelvora::dbf {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kTagsPath = std::string(KELVORA_FIXTURES_DIR) + "/xbase/tags/TAGS.cdx";

const uint8_t* at(const std::string& file, size_t offset) {
    return reinterpret_cast<const uint8_t*>(file.data()) + offset;
}

TEST(CdxFormat, TagHeadersMatchTheIndependentEngineByteForByte) {
    const std::string fixture = readAll(kTagsPath);
    ASSERT_EQ(fixture.size(), 178688u);
    auto index = CdxIndex::open(kTagsPath, CdxIndex::Sharing::Shared, File::Access::ReadOnly);
    ASSERT_TRUE(index.ok());
    auto tags = (*index)->tags();
    ASSERT_TRUE(tags.ok());
    std::vector<CdxTagDef> defs(tags->begin(), tags->end());
    auto image = CdxIndex::imageOf(defs);
    ASSERT_TRUE(image.ok()) << image.status().message();

    // Our image lays the tags out in the same order; find each header through the directory.
    testing::TempDir dir;
    auto copy = CdxIndex::createFromImage(dir.file("x.cdx"), *image, CdxIndex::Sharing::Shared);
    ASSERT_TRUE(copy.ok());
    auto ours = (*copy)->tags();
    ASSERT_TRUE(ours.ok());
    ASSERT_EQ(ours->size(), tags->size());
    for (size_t t = 0; t < tags->size(); ++t) {
        SCOPED_TRACE((*tags)[t].name);
        const uint8_t* theirs = at(fixture, (*tags)[t].headerOffset);
        const uint8_t* mine = at(*image, (*ours)[t].headerOffset);
        // Bytes 0-11 are the root, free list and counter: positions differ by layout.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(theirs) + 12, cdx::kHeaderSize - 12),
                  std::string(reinterpret_cast<const char*>(mine) + 12, cdx::kHeaderSize - 12));
    }
    // The directory header too, apart from the independent engine's own signature at 20-23.
    std::string theirDir = fixture.substr(12, cdx::kHeaderSize - 12);
    std::string myDir = image->substr(12, cdx::kHeaderSize - 12);
    theirDir.replace(20 - 12, 4, 4, '\0');
    EXPECT_EQ(theirDir, myDir);
}

// Every page of every tag, decoded and encoded again, gives the bytes the other engine wrote:
// the same bit widths, the same compression, the same free-byte count (the unused middle of a
// page aside).
class CdxFormatPages : public ::testing::TestWithParam<const char*> {};

TEST_P(CdxFormatPages, ReencodeToTheIndependentEnginesBytes) {
    const std::string path = std::string(KELVORA_FIXTURES_DIR) + "/xbase/" + GetParam();
    const std::string fixture = readAll(path);
    auto index = CdxIndex::open(path, CdxIndex::Sharing::Shared, File::Access::ReadOnly);
    ASSERT_TRUE(index.ok());
    auto tags = (*index)->tags();
    ASSERT_TRUE(tags.ok());
    const std::set<std::string> binary = {"NUM", "AMTD", "DUE", "UNUM", "FLAG", "DATE", "AMOUNT"};
    size_t pages = 0;
    for (const CdxTagInfo& tag : *tags) {
        SCOPED_TRACE(tag.name);
        const uint8_t fill = binary.count(tag.name) ? 0 : ' ';
        auto header = cdx::parseTagHeader(at(fixture, tag.headerOffset), tag.name);
        ASSERT_TRUE(header.ok());
        std::vector<uint32_t> level{header->root};
        while (!level.empty()) {
            std::vector<uint32_t> below;
            for (uint32_t offset : level) {
                auto node = cdx::decodeNode(at(fixture, offset), offset, tag.keyLength, fill);
                ASSERT_TRUE(node.ok()) << node.status().message();
                uint8_t page[cdx::kPageSize];
                cdx::encodeNode(*node, page);
                // The bytes that carry meaning; the unused middle of a page may hold leftovers.
                std::string mine(reinterpret_cast<char*>(page), cdx::kPageSize);
                std::string theirs = fixture.substr(offset, cdx::kPageSize);
                if (node->leaf()) {
                    const size_t entriesEnd = cdx::kLeafData + node->size() * page[23];
                    const size_t freeBytes = cdx::le16(page + cdx::kLeafFree);
                    std::fill(theirs.begin() + static_cast<long>(entriesEnd),
                              theirs.begin() + static_cast<long>(entriesEnd + freeBytes), '\0');
                } else {
                    const size_t used = cdx::kInteriorData + node->size() * (tag.keyLength + 8u);
                    std::fill(theirs.begin() + static_cast<long>(used), theirs.end(), '\0');
                }
                ASSERT_EQ(testing::hex(mine), testing::hex(theirs)) << "page at " << offset;
                ++pages;
                if (!node->leaf())
                    below.insert(below.end(), node->children.begin(), node->children.end());
            }
            level = std::move(below);
        }
    }
    EXPECT_GT(pages, 300u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CdxFormatPages,
                         ::testing::Values("tags/TAGS.cdx", "bench20000/BENCH.cdx"));

}  // namespace
}  // namespace kelvora::dbf
