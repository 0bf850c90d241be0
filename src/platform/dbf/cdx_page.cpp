/*
 * Translates index pages between their file form and decoded nodes that hold every key at full
 * length. Decoding checks a page's counts and masks before using them to find bytes. Leaves are
 * stored compressed: an entry leaves out the bytes it shares with the key before it and its
 * trailing fill bytes, so changing one entry can change the stored size of the next. Nodes
 * therefore keep a running count of stored key bytes and the highest record number, which the fit
 * test reads. A negative keyBytes means the count is unknown and must be made again before use.
 */
#include "platform/dbf/cdx_page.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace kelvora::dbf::cdx {

namespace {

// Gives 0 for 0 and 4 for 10, so a key length of 10 needs four bits to hold any count from 0 to
// 10.
uint8_t bitLength(uint32_t v) {
    return static_cast<uint8_t>(std::bit_width(v));
}

uint64_t lowMask(unsigned bits) {
    // Shifting a 64-bit value by 64 is undefined, so the full mask is a case of its own.
    return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
}

size_t trailingFill(const char* key, uint16_t keyLength, int fill) {
    if (fill < 0) return 0;  // the kind of key is unknown: no byte may be left out
    // Eight bytes at a time: a character key is mostly trailing blanks.
    const uint64_t pattern = 0x0101010101010101ull * static_cast<uint8_t>(fill);
    size_t n = 0;
    while (n + 8 <= keyLength) {
        uint64_t word;
        std::memcpy(&word, key + keyLength - n - 8, 8);
        // For an 8-byte key holding ABC and five blanks, the xor leaves the top five bytes zero.
        // It has 41 leading zero bits, and 41 / 8 gives 5 trailing blanks.
        if (word != pattern) {
            // The word's last bytes in memory are its high ones on a little-endian machine.
            if constexpr (std::endian::native == std::endian::little)
                return n + static_cast<size_t>(std::countl_zero(word ^ pattern)) / 8;
            break;
        }
        n += 8;
    }
    // Finishes what the word loop could not: keys or remainders under eight bytes, and the
    // differing word on a big-endian machine.
    while (n < keyLength && static_cast<uint8_t>(key[keyLength - 1 - n]) == fill)
        ++n;
    return n;
}

size_t commonPrefix(const char* a, const char* b, size_t limit) {
    size_t n = 0;
    while (n + 8 <= limit) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) {
            // The first bytes in memory are the low ones here, so the trailing zero bits of the
            // xor count the equal leading bytes.
            if constexpr (std::endian::native == std::endian::little)
                return n + static_cast<size_t>(std::countr_zero(x ^ y)) / 8;
            break;
        }
        n += 8;
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

// Leading bytes two keys of `keyLength` bytes share, at most `limit` (<= keyLength). Keys of
// eight bytes or more are read a word at a time to their end, the last word overlapping.
size_t sharedKeyPrefix(const char* a, const char* b, uint16_t keyLength, size_t limit) {
    // Both keys must have keyLength readable bytes, since whole words are read even past limit;
    // the min below cuts the result back.
    if constexpr (std::endian::native == std::endian::little) {
        if (keyLength >= 8) {
            size_t n = 0;
            for (;;) {
                // With a 10-byte key the first word covers bytes 0 to 7 and the second is pulled
                // back to cover 2 to 9. Bytes 2 to 7 are already known to be equal, so the first
                // difference found is still the right one.
                if (n + 8 > keyLength) n = keyLength - 8u;
                uint64_t x, y;
                std::memcpy(&x, a + n, 8);
                std::memcpy(&y, b + n, 8);
                if (x != y)
                    return std::min(limit, n + static_cast<size_t>(std::countr_zero(x ^ y)) / 8);
                // Also ends the loop: the last word reaches keyLength, which is at least limit.
                if (n + 8 >= limit) return limit;
                n += 8;
            }
        }
    }
    return commonPrefix(a, b, limit);
}

std::string where(uint32_t offset) {
    return "index page at offset " + std::to_string(offset);
}

// Entries are read upwards from kLeafData while their key bytes are taken downwards from the end
// of the page. Each key is rebuilt from the one before it, so entries must be decoded in order.
Result<Node> decodeLeaf(const uint8_t* page, Node node, size_t count, uint8_t fill) {
    const uint32_t recMask = le32(page + kLeafRecMask);
    const uint8_t dupMask = page[kLeafDupMask];
    const uint8_t trailMask = page[kLeafTrailMask];
    const unsigned recBits = page[kLeafRecBits];
    const unsigned dupBits = page[kLeafDupBits];
    const unsigned trailBits = page[kLeafTrailBits];
    const unsigned entryBytes = page[kLeafEntryBytes];
    const uint16_t klen = node.keyLength;
    // The widths must fit the entry, or the subtraction that gives shift would wrap, and an entry
    // of more than eight bytes would not fit the 64-bit value it is gathered in.
    if (entryBytes < 2 || entryBytes > 8 || recBits + dupBits + trailBits > 8 * entryBytes ||
        recBits > 32 || dupBits > 8 || trailBits > 8 || recMask != lowMask(recBits) ||
        dupMask != lowMask(dupBits) || trailMask != lowMask(trailBits))
        return damaged(where(node.offset) + ": inconsistent leaf bit masks");
    if (kLeafData + count * entryBytes > kPageSize)
        return damaged(where(node.offset) + ": too many keys for a leaf");
    // The record number takes the low bits, then the shared count, then the trailing count at the
    // top. With 4-byte entries and 4-bit counts, shift is 24: the shared count is in bits 24 to 27
    // and the trailing count in bits 28 to 31.
    const unsigned shift = 8 * entryBytes - dupBits - trailBits;
    const size_t entriesEnd = kLeafData + count * entryBytes;
    size_t keyPos = kPageSize;
    // Room for a few inserts before the buffers grow.
    node.keys.reserve((count + 4) * klen);
    node.recnos.reserve(count + 4);
    node.keys.resize(count * klen);
    node.recnos.resize(count);
    char* keys = node.keys.data();
    for (size_t i = 0; i < count; ++i) {
        uint64_t v = 0;
        const uint8_t* e = page + kLeafData + i * entryBytes;
        for (unsigned b = 0; b < entryBytes; ++b)
            v |= uint64_t{e[b]} << (8 * b);
        node.recnos[i] = static_cast<uint32_t>(v & recMask);
        // The first entry has no key before it to copy from, so its shared count is ignored.
        size_t dup = i == 0 ? 0 : static_cast<size_t>((v >> shift) & dupMask);
        const size_t trail = static_cast<size_t>((v >> (shift + dupBits)) & trailMask);
        // Without this test, stored would wrap to a huge length and the copies below would run out
        // of the key.
        if (dup + trail > klen) return damaged(where(node.offset) + ": bad key compression counts");
        const size_t stored = klen - dup - trail;
        // Compared as a sum before subtracting, so keyPos cannot wrap below zero on a damaged
        // page.
        if (keyPos < entriesEnd + stored)
            return damaged(where(node.offset) + ": key bytes overlap the entries");
        keyPos -= stored;
        char* key = keys + i * klen;
        // The previous key already stands complete in the buffer. With 5-byte blank-filled keys,
        // ANNA after ANN copies 3 bytes, reads one A from the page and fills in 1 blank.
        if (dup > 0) std::memcpy(key, key - klen, dup);
        std::memcpy(key + dup, page + keyPos, stored);
        std::memset(key + dup + stored, fill, trail);
    }
    return node;
}

}  // namespace

size_t trailingFillCount(const char* key, uint16_t keyLength, int fill) {
    return trailingFill(key, keyLength, fill);
}

size_t sharedPrefix(const char* a, const char* b, size_t limit) {
    return commonPrefix(a, b, limit);
}

namespace {

// Stored bytes of entry i of a leaf, given the entry before it.
size_t storedBytes(const Node& n, size_t i) {
    const char* key = n.keys.data() + i * n.keyLength;
    const size_t trail = trailingFill(key, n.keyLength, n.packFill);
    // The shared count stops where the trailing fill begins, so no byte is counted twice. A key
    // equal to the one before it therefore stores no bytes at all.
    const size_t dup =
        i == 0 ? 0 : sharedKeyPrefix(key - n.keyLength, key, n.keyLength, n.keyLength - trail);
    return n.keyLength - dup - trail;
}

}  // namespace

// Puts an entry at position i, which the caller must choose so that the order holds; k must supply
// at least keyLength bytes. A leaf ignores child. When the leaf's byte count is known it is
// adjusted rather than made again, since only the new entry and the one after it change in stored
// size.
void Node::insert(size_t i, std::string_view k, uint32_t recno, uint32_t child) {
    lastInsert = static_cast<int32_t>(i);
    // The buffers grow by a quarter (at least four entries), not double: a million keys in memory
    // then cost little more than their bytes.
    if (recnos.size() == recnos.capacity()) {
        const size_t more = std::max<size_t>(4, recnos.size() / 4);
        keys.reserve((recnos.size() + more) * keyLength);
        recnos.reserve(recnos.size() + more);
        if (!leaf()) children.reserve(recnos.size() + more);
    }
    const bool counted = leaf() && keyBytes >= 0;
    // Must be measured before the insert, while the entry at i is still compressed against its old
    // neighbour.
    const size_t oldNext = counted && i < size() ? storedBytes(*this, i) : 0;
    if (i == size()) {  // keys in order: nothing to move
        keys.append(k.data(), keyLength);
        recnos.push_back(recno);
        if (!leaf()) children.push_back(child);
    } else {
        keys.insert(i * keyLength, k.data(), keyLength);
        recnos.insert(recnos.begin() + static_cast<std::ptrdiff_t>(i), recno);
        if (!leaf()) children.insert(children.begin() + static_cast<std::ptrdiff_t>(i), child);
    }
    if (counted) {
        size_t bytes = static_cast<size_t>(keyBytes) + storedBytes(*this, i);
        if (i + 1 < size()) bytes = bytes + storedBytes(*this, i + 1) - oldNext;
        keyBytes = static_cast<int32_t>(bytes);
        if (recno > maxRecno) maxRecno = recno;
    }
}

void Node::erase(size_t i) {
    // Removing an entry with the highest record number would need a scan to find the new maximum,
    // so in that case the count is given up and made again when next needed.
    if (leaf() && keyBytes >= 0 && recnos[i] != maxRecno) {
        // Keep the count of stored key bytes: entry i goes, and the next one is compressed against
        // the entry before i instead.
        size_t bytes = static_cast<size_t>(keyBytes) - storedBytes(*this, i);
        if (i + 1 < size()) bytes -= storedBytes(*this, i + 1);
        keys.erase(i * keyLength, keyLength);
        recnos.erase(recnos.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < size()) bytes += storedBytes(*this, i);
        keyBytes = static_cast<int32_t>(bytes);
    } else {
        keyBytes = -1;
        keys.erase(i * keyLength, keyLength);
        recnos.erase(recnos.begin() + static_cast<std::ptrdiff_t>(i));
        if (!leaf()) children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The remembered position is gone or has moved down by one, so it is replaced by a value that
    // is no index.
    if (lastInsert >= static_cast<int32_t>(i)) lastInsert = -2;
}

void Node::eraseFront(size_t count) {
    if (count == 0) return;
    if (leaf() && keyBytes >= 0 && count < size()) {
        // The entry that becomes the first is stored whole (nothing before it to share with).
        size_t gone = 0;
        // Runs through entry count itself, which stays but loses its predecessor. Its old stored
        // size is taken off here, and its size as a first entry is added back below.
        for (size_t i = 0; i <= count; ++i)
            gone += storedBytes(*this, i);
        const char* head = keys.data() + count * keyLength;
        keyBytes = static_cast<int32_t>(static_cast<size_t>(keyBytes) - gone + keyLength -
                                        trailingFill(head, keyLength, packFill));
    } else {
        keyBytes = -1;
    }
    keys.erase(0, count * keyLength);
    recnos.erase(recnos.begin(), recnos.begin() + static_cast<std::ptrdiff_t>(count));
    if (!leaf())
        children.erase(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(count));
    // The highest record number may have been among the removed entries.
    if (keyBytes >= 0 && !recnos.empty())
        maxRecno = *std::max_element(recnos.begin(), recnos.end());
    lastInsert = -2;
}

// Overwrites a key and record number in place, leaving any child as it is. The stored sizes of
// this entry and the next may change, so the count is dropped. Keeping the key order is up to the
// caller.
void Node::set(size_t i, std::string_view k, uint32_t recno) {
    keyBytes = -1;
    std::memcpy(keys.data() + i * keyLength, k.data(), keyLength);
    recnos[i] = recno;
}

// Appends the entries starting at from to the end of other and cuts them off here. Page links and
// attributes are left alone, so the caller must set those.
void Node::moveTail(size_t from, Node& other, bool keepCapacity) {
    // A counted leaf moving its tail to an empty node keeps both counts right for the cost of the
    // moved entries alone (a split that cuts at the end moves one).
    int32_t keptBytes = -1, movedBytes = -1;
    // The short count holds only if other is empty, because the first moved entry is then stored
    // without a predecessor. Both sides must also end up with entries.
    if (leaf() && keyBytes >= 0 && other.empty() && from > 0 && from < size()) {
        size_t moved = 0;
        for (size_t i = from; i < size(); ++i)
            moved += storedBytes(*this, i);
        const char* head = keys.data() + from * keyLength;
        keptBytes = keyBytes - static_cast<int32_t>(moved);
        movedBytes = static_cast<int32_t>(moved - storedBytes(*this, from) + keyLength -
                                          trailingFill(head, keyLength, packFill));
    }
    keyBytes = -1;
    other.keyBytes = -1;
    const auto cut = static_cast<int32_t>(from);
    // The remembered insert follows its entry: position 7 with a cut at 5 becomes 2 in an empty
    // node. other.size() has to be read before the entries are appended.
    other.lastInsert =
        lastInsert >= cut ? lastInsert - cut + static_cast<int32_t>(other.size()) : -2;
    if (lastInsert >= static_cast<int32_t>(from)) lastInsert = -2;
    other.keys.append(keys, from * keyLength, std::string::npos);
    other.recnos.insert(other.recnos.end(), recnos.begin() + static_cast<std::ptrdiff_t>(from),
                        recnos.end());
    if (!leaf())
        other.children.insert(other.children.end(),
                              children.begin() + static_cast<std::ptrdiff_t>(from), children.end());
    keys.resize(from * keyLength);
    recnos.resize(from);
    if (!leaf()) children.resize(from);
    if (keptBytes >= 0) {
        keyBytes = keptBytes;
        maxRecno = recnos.empty() ? 0 : *std::max_element(recnos.begin(), recnos.end());
        other.keyBytes = movedBytes;
        other.maxRecno = *std::max_element(other.recnos.begin(), other.recnos.end());
    }
    if (keepCapacity) return;
    keys.shrink_to_fit();
    recnos.shrink_to_fit();
    children.shrink_to_fit();
}

// Both counts must be able to hold keyLength, and the record number gets the bits left over, at
// most 32. With a key length of 10 each count takes 4 bits, so a 3-byte entry leaves 16 bits for
// the record number.
LeafSizing leafSizing(uint16_t keyLength, uint32_t maxRecno) {
    LeafSizing s;
    const uint8_t countBits = bitLength(keyLength);
    s.dupBits = countBits;
    s.trailBits = countBits;
    s.entryBytes = static_cast<uint8_t>(leafEntryBytes(keyLength, maxRecno));
    s.recBits = static_cast<uint8_t>(std::min(32, 8 * s.entryBytes - 2 * countBits));
    return s;
}

Result<Node> decodeNode(const uint8_t* page, uint32_t offset, uint16_t keyLength, uint8_t fill) {
    Node node;
    node.offset = offset;
    // Keeps just the root and leaf bits; other attribute bits do not survive decoding and
    // encoding.
    node.attr = le16(page) & (kAttrRoot | kAttrLeaf);
    node.left = le32(page + 4);
    node.right = le32(page + 8);
    node.keyLength = keyLength;
    node.fill = fill;
    node.packFill = fill;
    const size_t count = le16(page + 2);
    if (node.leaf()) return decodeLeaf(page, std::move(node), count, fill);
    // An interior node without entries would have no child to descend to, while a leaf may be
    // empty. The upper limit keeps the entry reads within the page.
    if (count == 0 || count > interiorCapacity(keyLength))
        return damaged(where(offset) + ": impossible key count " + std::to_string(count));
    node.keys.reserve((count + 1) * keyLength);
    node.recnos.reserve(count + 1);
    node.children.reserve(count + 1);
    node.keys.resize(count * keyLength);
    node.recnos.resize(count);
    node.children.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // An interior entry is the whole key, then the record number and the child offset, four
        // big-endian bytes each, so 10-byte keys lie 18 bytes apart.
        const uint8_t* e = page + kInteriorData + i * (keyLength + 8u);
        std::memcpy(node.keys.data() + i * keyLength, e, keyLength);
        node.recnos[i] = be32(e + keyLength);
        node.children[i] = be32(e + keyLength + 4);
        if (node.children[i] % kPageSize != 0 || node.children[i] < kHeaderSize)
            return damaged(where(offset) + ": child offset " + std::to_string(node.children[i]) +
                           " is not a page");
    }
    return node;
}

// Gives the size encodeLeaf would need for these entries with the same sizing. The result may
// exceed kPageSize, which tells the caller that they do not fit.
size_t leafBytes(const char* keys, const uint32_t* recnos, size_t count, uint16_t keyLength,
                 int fill, const LeafSizing& sizing) {
    (void)recnos;
    size_t bytes = kLeafData + count * sizing.entryBytes;
    for (size_t i = 0; i < count; ++i) {
        const char* key = keys + i * keyLength;
        const size_t trail = trailingFill(key, keyLength, fill);
        const size_t dup =
            i == 0 ? 0 : sharedKeyPrefix(key - keyLength, key, keyLength, keyLength - trail);
        bytes += keyLength - dup - trail;
    }
    return bytes;
}

// Writes a compressed leaf, entries upwards and key bytes downwards until they nearly meet. The
// caller must make sure that the entries fit, since nothing here stops the two areas from
// overlapping.
void encodeLeaf(const char* keys, const uint32_t* recnos, size_t count, uint16_t keyLength,
                int fill, const LeafSizing& s, uint16_t attr, uint32_t left, uint32_t right,
                uint8_t* page) {
    std::memset(page, 0, kPageSize);
    putLe16(page, attr | kAttrLeaf);
    putLe16(page + 2, static_cast<uint32_t>(count));
    putLe32(page + 4, left);
    putLe32(page + 8, right);
    putLe32(page + kLeafRecMask, static_cast<uint32_t>(lowMask(s.recBits)));
    page[kLeafDupMask] = static_cast<uint8_t>(lowMask(s.dupBits));
    page[kLeafTrailMask] = static_cast<uint8_t>(lowMask(s.trailBits));
    page[kLeafRecBits] = s.recBits;
    page[kLeafDupBits] = s.dupBits;
    page[kLeafTrailBits] = s.trailBits;
    page[kLeafEntryBytes] = s.entryBytes;
    const unsigned shift = 8u * s.entryBytes - s.dupBits - s.trailBits;
    size_t keyPos = kPageSize;
    for (size_t i = 0; i < count; ++i) {
        const char* key = keys + i * keyLength;
        const size_t trail = trailingFill(key, keyLength, fill);
        const size_t dup =
            i == 0 ? 0 : sharedKeyPrefix(key - keyLength, key, keyLength, keyLength - trail);
        const size_t stored = keyLength - dup - trail;
        keyPos -= stored;
        std::memcpy(page + keyPos, key + dup, stored);
        // Each record number must fit in s.recBits, or its high bits would run into the shared
        // count. That is why the sizing has to come from the highest record number in the leaf.
        const uint64_t v = uint64_t{recnos[i]} | (uint64_t{dup} << shift) |
                           (uint64_t{trail} << (shift + s.dupBits));
        uint8_t* e = page + kLeafData + i * s.entryBytes;
        for (unsigned b = 0; b < s.entryBytes; ++b)
            e[b] = static_cast<uint8_t>(v >> (8 * b));
    }
    // Records the unused gap between the last entry and the lowest key byte.
    putLe16(page + kLeafFree, static_cast<uint32_t>(keyPos - (kLeafData + count * s.entryBytes)));
}

// Tells whether the entries would still fit on the page after being added behind the last one.
// Nothing is added. The keys must be in order, as each is measured against the one before it,
// starting from the node's last key.
bool leafFitsAppended(Node& node, const char* keys, const uint32_t* recnos, size_t count) {
    const size_t used = leafUsedBytes(node);  // counts keyBytes and maxRecno when unknown
    const uint16_t klen = node.keyLength;
    size_t keyBytes = used - kLeafData - node.size() * leafSizing(klen, node.maxRecno).entryBytes;
    uint32_t maxRecno = node.maxRecno;
    const char* previous = node.empty() ? nullptr : node.keys.data() + (node.size() - 1) * klen;
    for (size_t i = 0; i < count; ++i) {
        const char* key = keys + i * klen;
        const size_t trail = trailingFill(key, klen, node.packFill);
        const size_t dup =
            previous == nullptr ? 0 : sharedKeyPrefix(previous, key, klen, klen - trail);
        keyBytes += klen - dup - trail;
        maxRecno = std::max(maxRecno, recnos[i]);
        previous = key;
    }
    // A higher record number can widen every entry, including those already in the leaf, so the
    // total is worked out with the new width for old and new entries alike.
    const uint8_t entryBytes = leafSizing(klen, maxRecno).entryBytes;
    return kLeafData + (node.size() + count) * entryBytes + keyBytes <= kPageSize;
}

bool leafFitsAppended(Node& node, std::string_view key, uint32_t recno) {
    return leafFitsAppended(node, key.data(), &recno, 1);
}

// Sets the count from a total the caller already knows, saving a pass over the keys. The total
// must have been computed with the sizing for this node's own highest record number, or the
// subtraction gives a wrong count.
void setLeafUsedBytes(Node& node, size_t bytes) {
    node.maxRecno = 0;
    for (uint32_t r : node.recnos)
        node.maxRecno = std::max(node.maxRecno, r);
    node.keyBytes = static_cast<int32_t>(
        bytes - kLeafData - node.size() * leafSizing(node.keyLength, node.maxRecno).entryBytes);
}

// Makes both running values afresh from the entries, which brings a node with an unknown count
// back to a counted one.
void countLeafBytes(Node& node) {
    size_t bytes = 0;
    for (size_t i = 0; i < node.size(); ++i)
        bytes += storedBytes(node, i);
    node.keyBytes = static_cast<int32_t>(bytes);
    node.maxRecno = 0;
    for (uint32_t r : node.recnos)
        node.maxRecno = std::max(node.maxRecno, r);
}

void encodeNode(const Node& node, uint8_t* page) {
    if (node.leaf()) {
        // Scanned anew because node.maxRecno is kept up only while the byte count is known.
        uint32_t maxRecno = 0;
        for (uint32_t r : node.recnos)
            maxRecno = std::max(maxRecno, r);
        encodeLeaf(node.keys.data(), node.recnos.data(), node.size(), node.keyLength, node.packFill,
                   leafSizing(node.keyLength, maxRecno), node.attr, node.left, node.right, page);
        return;
    }
    // Clears the page first, so bytes past the last entry are written as zeros rather than left
    // from earlier use of the buffer.
    std::memset(page, 0, kPageSize);
    putLe16(page, node.attr);
    putLe16(page + 2, static_cast<uint32_t>(node.size()));
    putLe32(page + 4, node.left);
    putLe32(page + 8, node.right);
    for (size_t i = 0; i < node.size(); ++i) {
        uint8_t* e = page + kInteriorData + i * (node.keyLength + 8u);
        std::memcpy(e, node.keys.data() + i * node.keyLength, node.keyLength);
        putBe32(e + node.keyLength, node.recnos[i]);
        putBe32(e + node.keyLength + 4, node.children[i]);
    }
}

}  // namespace kelvora::dbf::cdx
