#pragma once
// On-disk layout of the Visual FoxPro compound index file (.cdx).
//
// 512-byte pages addressed by byte offset. Offset 0 holds the 1024-byte header of the tag
// directory, itself a small B-tree whose keys are tag names and whose "record numbers" are the
// offsets of each tag's own 1024-byte header. Header fields are little-endian except the update
// counter, which is kept big-endian as the other writers of the format do (we only ever compare and
// increment it).

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dbf/status.h"

namespace kelvora::dbf::cdx {

inline constexpr uint32_t kPageSize = 512;
inline constexpr uint32_t kHeaderSize = 1024;
inline constexpr uint32_t kNoPage = 0xFFFFFFFF;
inline constexpr uint16_t kMaxKeyLength = 240;
inline constexpr uint16_t kTagNameLength = 10;
// Byte locked around every read and write of the index in shared mode.
inline constexpr uint64_t kIndexLockByte = 0x7FFFFFFE;

// Node attributes (bytes 0-1 of a page).
inline constexpr uint16_t kAttrRoot = 0x01;
inline constexpr uint16_t kAttrLeaf = 0x02;

// Tag header option bits (byte 14).
inline constexpr uint8_t kOptUnique = 0x01;
inline constexpr uint8_t kOptCandidate = 0x04;  // see CdxTagKind::Candidate
inline constexpr uint8_t kOptHasFor = 0x08;
inline constexpr uint8_t kOptCompact = 0x20;
inline constexpr uint8_t kOptCompound = 0x40;
inline constexpr uint8_t kOptDirectory = 0x80;

// Tag header offsets.
inline constexpr size_t kHdrRoot = 0;
inline constexpr size_t kHdrFree = 4;
inline constexpr size_t kHdrCounter = 8;
inline constexpr size_t kHdrKeyLength = 12;
inline constexpr size_t kHdrOptions = 14;
inline constexpr size_t kHdrSignature = 15;
inline constexpr size_t kHdrHeaderSize = 16;
inline constexpr size_t kHdrPageSize = 18;
// In the file's first header only (reserved bytes there, zero in files of other engines): set
// while changed pages are being written and cleared when all are, so an index whose page writes
// were cut short is known as damaged at its next check instead of read as whole.
inline constexpr size_t kHdrWriteMark = 500;
inline constexpr uint8_t kWriteMarkSet = 0x57;
inline constexpr size_t kHdrDescending = 502;
inline constexpr size_t kHdrForPos = 504;
inline constexpr size_t kHdrForLen = 506;
inline constexpr size_t kHdrKeyPos = 508;
inline constexpr size_t kHdrKeyLen = 510;
inline constexpr size_t kHdrPool = 512;
inline constexpr size_t kPoolSize = 512;

// Leaf header offsets (after the 12-byte node header).
inline constexpr size_t kLeafFree = 12;
inline constexpr size_t kLeafRecMask = 14;
inline constexpr size_t kLeafDupMask = 18;
inline constexpr size_t kLeafTrailMask = 19;
inline constexpr size_t kLeafRecBits = 20;
inline constexpr size_t kLeafDupBits = 21;
inline constexpr size_t kLeafTrailBits = 22;
inline constexpr size_t kLeafEntryBytes = 23;
inline constexpr size_t kLeafData = 24;
inline constexpr size_t kInteriorData = 12;

inline uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
inline void putLe16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void putLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void putBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A tag header as read from (or to be written to) its 1024 bytes.
struct TagHeader {
    uint32_t root = kNoPage;
    uint32_t freeList = kNoPage;
    uint32_t counter = 0;
    uint16_t keyLength = 0;
    uint8_t options = 0;
    uint8_t signature = 1;
    bool descending = false;
    std::string keyExpression;
    std::string forExpression;
};

// Parses 1024 header bytes; `where` names the header in messages.
[[nodiscard]] Result<TagHeader> parseTagHeader(const uint8_t* bytes, std::string_view where);
// Fills 1024 bytes. The expressions must fit the 512-byte pool with their terminating NULs.
void writeTagHeader(const TagHeader& header, uint8_t* bytes);
[[nodiscard]] inline bool expressionsFit(std::string_view key, std::string_view forText) {
    return key.size() + forText.size() + 2 <= kPoolSize;
}

[[nodiscard]] inline Status damaged(std::string message) {
    return Status(ErrorCode::IndexMismatch, std::move(message));
}

}  // namespace kelvora::dbf::cdx
