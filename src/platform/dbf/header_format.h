#pragma once
// The record file's header: the 32-byte table header, the 32-byte field descriptors, the 0x0D
// terminator and (in Visual FoxPro tables) the 263-byte backlink. Parsing is tolerant of what other
// writers produce (missing terminator, record length longer than the fields) but refuses anything
// that would make a later read leave the record or the file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/status.h"

namespace kelvora::dbf {

// What a caller gives to create a table.
struct FieldSpec {
    std::string name;  // at most 10 characters; stored upper case
    char type = 'C';   // C N F D L M T I Y B
    int width = 0;     // ignored (fixed) for D L M T I Y B
    int decimals = 0;  // N, F (and display-only for B)
};

// A field of an open table: its definition plus where it lives in the record.
struct FieldInfo {
    std::string name;  // upper case as stored (names compare case-insensitively)
    char type = 'C';
    int width = 0;
    int decimals = 0;
    uint32_t offset = 0;        // from the start of the record (the deleted flag is byte 0)
    uint8_t flags = 0;          // descriptor byte 18: 0x01 system, 0x02 nullable, 0x04 binary
    int nullBit = -1;           // bit in _NullFlags when nullable, else -1
    bool memoIsBinary = false;  // M stored as a 4-byte binary block number (else 10 ASCII digits)
    int descriptor = -1;        // position of its 32-byte descriptor in the header

    // An autoincrement integer: VFP keeps the next value and the step in the descriptor.
    [[nodiscard]] bool isAutoIncrement() const noexcept {
        return type == 'I' && (flags & 0x0C) == 0x0C;
    }
};

namespace header {
inline constexpr uint8_t kFlagStructuralIndex = 0x01;
inline constexpr uint8_t kFlagMemo = 0x02;
inline constexpr uint8_t kFlagDatabase = 0x04;
inline constexpr uint8_t kTerminator = 0x0D;
inline constexpr uint8_t kEndOfFile = 0x1A;
inline constexpr size_t kBacklinkSize = 263;
inline constexpr uint8_t kTypeVfp = 0x30;
}  // namespace header

struct TableHeader {
    uint8_t fileType = header::kTypeVfp;
    int updateYear = 0, updateMonth = 0, updateDay = 0;  // full year
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint8_t tableFlags = 0;
    uint8_t codePage = 0;
    std::vector<FieldInfo> fields;  // user fields, in order
    FieldInfo nullFlags;            // the _NullFlags system field when present (width 0 if not)

    [[nodiscard]] bool isVisualFoxPro() const noexcept {
        return fileType == 0x30 || fileType == 0x31 || fileType == 0x32;
    }
    [[nodiscard]] bool hasMemoFields() const noexcept;
    [[nodiscard]] bool hasStructuralIndex() const noexcept {
        return (tableFlags & header::kFlagStructuralIndex) != 0;
    }
};

// Parses the header from the file's first bytes (at least 32, ideally headerLength). `fileName`
// goes into messages. Refusals are NotATable (15) or Unsupported (a field type we do not handle).
[[nodiscard]] Result<TableHeader> parseTableHeader(std::string_view bytes,
                                                   const std::string& fileName);

// The number of bytes parseTableHeader needs: the header length stored at bytes 8-9.
[[nodiscard]] uint16_t storedHeaderLength(std::string_view first32) noexcept;

// Builds a VFP (0x30) header for new fields: offsets, flags, memo flag, header length 296 + 32n.
[[nodiscard]] Result<TableHeader> makeVfpHeader(const std::vector<FieldSpec>& specs,
                                                uint8_t codePage);

// Builds a dBASE III (0x03) header: fields C N D L only, header length 32 + 32n + 1, for files
// read by tools that know only the older format.
[[nodiscard]] Result<TableHeader> makeDbaseIIIHeader(const std::vector<FieldSpec>& specs,
                                                     uint8_t codePage);

// The full header bytes (32 + 32n + 1 + backlink for VFP), as written at create.
[[nodiscard]] std::string serializeTableHeader(const TableHeader& h);

// Bytes 0-7 of the header (type, date, count) for rewriting the count after appends.
void encodeHeaderPrefix(const TableHeader& h, char out[8]);
// Sets the last-update date to today (local time).
void stampToday(TableHeader& h);

// Fixed widths of the types whose width the type decides; 0 for C N F.
[[nodiscard]] int fixedWidthOf(char type) noexcept;

// ASCII case-insensitive equality, for field, table and tag names.
[[nodiscard]] bool namesEqual(std::string_view a, std::string_view b) noexcept;

}  // namespace kelvora::dbf
