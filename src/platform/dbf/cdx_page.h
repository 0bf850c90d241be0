#pragma once
// Decoding and encoding of compound index pages (interior and compact leaf nodes).
//
// A decoded node keeps its keys in one flat buffer (count x key length) so a leaf costs three
// allocations however many keys it has, and an insert or erase edits the buffers in place. Reading
// honours each leaf's own masks and widths and checks every count, width and offset against the
// page, so a damaged page gives IndexMismatch (114).

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/cdx_format.h"

namespace kelvora::dbf::cdx {

struct Node {
    uint32_t offset = kNoPage;
    uint16_t attr = 0;
    uint32_t left = kNoPage;
    uint32_t right = kNoPage;
    uint16_t keyLength = 0;
    uint8_t fill = ' ';      // the byte trailing counts stand for when reading
    int16_t packFill = ' ';  // the byte left out when writing; -1: leave none out
    // Leaves: stored key bytes (after prefix and trailing compression) and the largest record
    // number, kept up to date by insert() so a fit check costs nothing; -1 = to be counted.
    int32_t keyBytes = -1;
    uint32_t maxRecno = 0;
    // Where the last insert into this node went (in memory only, -2: none): an insert right after
    // it is taken for a run of keys in order, and a split then cuts at the insert.
    int32_t lastInsert = -2;
    // The decoded right neighbour as last met, valid while the index's count of dropped pages
    // still reads `rightSeen` (see CdxIndex::rightNeighbour): spares a page-table look-up, which
    // misses the cache, when keys sweep from leaf to leaf.
    Node* rightNode = nullptr;
    uint64_t rightSeen = 0;
    std::string keys;  // size() * keyLength bytes
    std::vector<uint32_t> recnos;
    std::vector<uint32_t> children;  // interior nodes only

    [[nodiscard]] bool leaf() const noexcept { return (attr & kAttrLeaf) != 0; }
    [[nodiscard]] bool root() const noexcept { return (attr & kAttrRoot) != 0; }
    [[nodiscard]] size_t size() const noexcept { return recnos.size(); }
    [[nodiscard]] bool empty() const noexcept { return recnos.empty(); }
    [[nodiscard]] std::string_view key(size_t i) const {
        return std::string_view(keys.data() + i * keyLength, keyLength);
    }
    void insert(size_t i, std::string_view key, uint32_t recno, uint32_t child);
    void erase(size_t i);
    // Removes the first `count` entries.
    void eraseFront(size_t count);
    void set(size_t i, std::string_view key, uint32_t recno);
    // Moves entries [from, size()) to the end of `other`; gives the freed room back unless told
    // to keep it (for entries about to follow).
    void moveTail(size_t from, Node& other, bool keepCapacity = false);
};

// How record number, duplicate count and trailing count share each leaf entry.
struct LeafSizing {
    uint8_t entryBytes = 3;
    uint8_t recBits = 0;
    uint8_t dupBits = 0;
    uint8_t trailBits = 0;
};
// Widths for a leaf of `keyLength` keys whose largest record number is `maxRecno`: duplicate and
// trailing counts get the bit length of the key length, the record number the rest of the smallest
// entry size (at least 3 bytes) that holds it.
[[nodiscard]] LeafSizing leafSizing(uint16_t keyLength, uint32_t maxRecno);

[[nodiscard]] inline size_t interiorCapacity(uint16_t keyLength) {
    return (kPageSize - kInteriorData) / (keyLength + 8u);
}

// Decodes 512 bytes read at `offset`. `fill` is the byte trailing counts stand for (blank for
// character tags, zero for binary ones).
[[nodiscard]] Result<Node> decodeNode(const uint8_t* page, uint32_t offset, uint16_t keyLength,
                                      uint8_t fill);

// Bytes a leaf of these entries needs (header included); more than kPageSize means it does not fit.
[[nodiscard]] size_t leafBytes(const char* keys, const uint32_t* recnos, size_t count,
                               uint16_t keyLength, int fill, const LeafSizing& sizing);
// Encodes a leaf page; the entries must fit (check with leafBytes first).
void encodeLeaf(const char* keys, const uint32_t* recnos, size_t count, uint16_t keyLength,
                int fill, const LeafSizing& sizing, uint16_t attr, uint32_t left, uint32_t right,
                uint8_t* page);
// The entry size leafSizing gives, at the cost of two bit counts (fit checks ask it at every
// insert): the smallest of at least 3 bytes whose bits hold both counts and the record number.
[[nodiscard]] inline size_t leafEntryBytes(uint16_t keyLength, uint32_t maxRecno) {
    const auto countBits = static_cast<size_t>(std::bit_width(keyLength));
    const auto needed = std::max<size_t>(1, static_cast<size_t>(std::bit_width(maxRecno)));
    return std::max<size_t>(3, (needed + 2 * countBits + 7) / 8);
}
// Counts and caches the leaf's stored key bytes and its largest record number.
void countLeafBytes(Node& node);
// Bytes the leaf needs when encoded (counts and caches its key bytes when unknown).
[[nodiscard]] inline size_t leafUsedBytes(Node& node) {
    if (node.keyBytes < 0) countLeafBytes(node);
    return kLeafData + node.size() * leafEntryBytes(node.keyLength, node.maxRecno) +
           static_cast<size_t>(node.keyBytes);
}
// Records the bytes a leaf needs (as leafBytes counted them for exactly its entries).
void setLeafUsedBytes(Node& node, size_t bytes);
[[nodiscard]] inline bool leafFits(Node& node) {
    return leafUsedBytes(node) <= kPageSize;
}
// Whether (key, recno) appended after the leaf's last entry would still fit the page.
[[nodiscard]] bool leafFitsAppended(Node& node, std::string_view key, uint32_t recno);
// Whether `count` entries (keys of the leaf's length, in order) appended after its last would fit.
[[nodiscard]] bool leafFitsAppended(Node& node, const char* keys, const uint32_t* recnos,
                                    size_t count);
// Encodes a node of either kind into 512 bytes.
void encodeNode(const Node& node, uint8_t* page);

}  // namespace kelvora::dbf::cdx

namespace kelvora::dbf::cdx {
// Trailing bytes of `key` equal to `fill`.
[[nodiscard]] size_t trailingFillCount(const char* key, uint16_t keyLength, int fill);
// Leading bytes `a` and `b` share, at most `limit`.
[[nodiscard]] size_t sharedPrefix(const char* a, const char* b, size_t limit);
}  // namespace kelvora::dbf::cdx
