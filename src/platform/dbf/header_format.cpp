/*
 * Converts between the leading bytes of a table file and a TableHeader, in both directions.
 * Reading checks the fixed 32 bytes, then walks the descriptors from byte 32, adding up widths
 * into record offsets and comparing the sum with the stored record length. Creating goes the other
 * way: makeVfpHeader validates the caller's specs and lays out offsets and lengths,
 * makeDbaseIIIHeader narrows that result to the older format, and serializeTableHeader turns the
 * struct into bytes. The header length must be settled before serializing, because it sizes the
 * output buffer.
 */
#include "header_format.h"

#include <cstring>
#include <ctime>

#include "platform/dbf/byte_order.h"

namespace kelvora::dbf {

namespace {

// Ignores the locale: a byte outside 'a' to 'z', accented letters of a code page included, comes
// back unchanged.
char upperAscii(char c) noexcept {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool knownFileType(uint8_t t) noexcept {
    switch (t) {
        case 0x03:  // dBASE III / FoxBASE+ without memo
        case 0x83:  // dBASE III with memo
        case 0xF5:  // FoxPro 2.x with memo
        case 0x30:  // Visual FoxPro
        case 0x31:  // Visual FoxPro with an autoincrement field
        case 0x32:  // Visual FoxPro with Varchar/Varbinary
            return true;
        default:
            return false;
    }
}

Status damaged(const std::string& file, const std::string& what) {
    return {ErrorCode::NotATable, file + " is not a table: " + what};
}

// Checks one descriptor's width against its type; empty string when fine.
std::string widthProblem(const FieldInfo& f) {
    const int fixed = fixedWidthOf(f.type);
    // Memo fields are judged before the fixed-width test, because fixedWidthOf gives 4 for M and
    // would refuse the equally valid 10-digit form.
    if (f.type == 'M') return f.width == 4 || f.width == 10 ? "" : "memo width must be 4 or 10";
    if (fixed != 0) return f.width == fixed ? "" : "width must be " + std::to_string(fixed);
    if (f.type == 'N' || f.type == 'F')
        return f.width >= 1 && f.width <= 32 ? "" : "bad numeric width";
    if (f.type == '0') return f.width >= 1 ? "" : "empty _NullFlags";
    return f.width >= 1 ? "" : "zero width";
}

}  // namespace

bool namesEqual(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

// 0 means only that the type sets no width: C, N and F give it, and so does a letter no table
// uses, so it cannot serve as a test for a known type.
int fixedWidthOf(char type) noexcept {
    switch (type) {
        case 'D':
        case 'T':
        case 'Y':
        case 'B':
            return 8;
        case 'L':
            return 1;
        case 'M':
        case 'I':
            return 4;
        default:
            return 0;
    }
}

bool TableHeader::hasMemoFields() const noexcept {
    for (const auto& f : fields)
        if (f.type == 'M') return true;
    return false;
}

// Lets a caller read 32 bytes first and then as many as the header says. Input under 12 bytes
// gives 0, which is below the 33 that parseTableHeader demands.
uint16_t storedHeaderLength(std::string_view first32) noexcept {
    if (first32.size() < 12) return 0;
    return le::u16(first32.data() + 8);
}

Result<TableHeader> parseTableHeader(std::string_view bytes, const std::string& fileName) {
    if (bytes.size() < 32) return damaged(fileName, "file shorter than a table header");
    const char* p = bytes.data();
    TableHeader h;
    h.fileType = static_cast<uint8_t>(p[0]);
    if (!knownFileType(h.fileType)) return damaged(fileName, "unknown table type byte");
    // The cast matters where char is signed: a year byte of 0x80 or more would otherwise become a
    // negative number.
    const int yy = static_cast<uint8_t>(p[1]);
    // Visual FoxPro types keep the year within its century, the older ones count from 1900. Byte
    // 24 in a 0x30 table and byte 124 in a 0x03 table both mean 2024; a Visual FoxPro byte of 100
    // or more is also counted from 1900.
    h.updateYear = h.isVisualFoxPro() ? (yy < 100 ? 2000 + yy : 1900 + yy) : 1900 + yy;
    h.updateMonth = static_cast<uint8_t>(p[2]);
    h.updateDay = static_cast<uint8_t>(p[3]);
    h.recordCount = le::u32(p + 4);
    h.headerLength = le::u16(p + 8);
    h.recordLength = le::u16(p + 10);
    h.tableFlags = static_cast<uint8_t>(p[28]);
    h.codePage = static_cast<uint8_t>(p[29]);
    // 33 is the 32-byte prefix plus one byte for the terminator.
    if (h.headerLength < 33) return damaged(fileName, "header length too small");
    // The shortest record is the deleted flag and one byte of field data.
    if (h.recordLength < 2) return damaged(fileName, "record length too small");
    // From here on a read below headerLength is also inside `bytes`, so the loop needs to check
    // against headerLength only.
    if (bytes.size() < h.headerLength) return damaged(fileName, "header cut short");

    // Starts past the deleted flag. 32 bits let the sum of widths pass 65535 without wrapping, so
    // the comparison with the 16-bit record length stays true.
    uint32_t offset = 1;
    size_t pos = 32;
    int nullBits = 0;
    bool sawNullFlags = false;
    while (pos < h.headerLength && static_cast<uint8_t>(p[pos]) != header::kTerminator) {
        // Zero padding counts as the end only after a field has been read. In the first descriptor
        // a zero byte goes on to the type check instead.
        if (p[pos] == '\0' && !h.fields.empty()) break;  // some writers pad with zeros instead
        // Makes all 32 bytes of the descriptor readable. With a header length of 60, the first
        // descriptor would end at 64 and is refused.
        if (pos + 32 > h.headerLength)
            return damaged(fileName, "field descriptors overrun the header");
        const char* d = p + pos;
        FieldInfo f;
        // A name that fills all 11 bytes has no closing zero; the limit keeps it from running into
        // the type byte.
        f.name.assign(d, strnlen(d, 11));
        f.type = upperAscii(d[11]);
        f.width = static_cast<uint8_t>(d[16]);
        f.decimals = static_cast<uint8_t>(d[17]);
        f.flags = static_cast<uint8_t>(d[18]);
        // The decimals byte serves as the high byte of the width: width 44 with decimals 1 gives
        // 44 + 256 = 300. This has to come before the width check and the offset sum.
        if (f.type == 'C' && !h.isVisualFoxPro()) {  // Clipper's long character fields
            f.width += f.decimals * 256;
            f.decimals = 0;
        }
        const bool known = std::string_view("CNFDLMTIYB0").find(f.type) != std::string_view::npos;
        // A type byte no xBase table uses is a damaged descriptor (the repair's business), not a
        // variant this engine leaves out.
        const bool ofSomeTable =
            known || std::string_view("GPQVW@+O").find(f.type) != std::string_view::npos;
        if (!ofSomeTable)
            return damaged(fileName, "field " + f.name + " has type " + std::string(1, d[11]) +
                                         ", which no table has");
        if (!known)
            return Status(ErrorCode::Unsupported, fileName + ": field " + f.name + " has type " +
                                                      std::string(1, d[11]) +
                                                      ", which is not supported");
        if (auto problem = widthProblem(f); !problem.empty())
            return damaged(fileName, "field " + f.name + ": " + problem);
        f.offset = offset;
        offset += static_cast<uint32_t>(f.width);
        f.memoIsBinary = f.type == 'M' && f.width == 4;
        // Taken from the position, not from fields.size(), because _NullFlags uses a slot without
        // entering `fields`. With _NullFlags in slot 2, the field after it has descriptor 3 but
        // index 2.
        f.descriptor = static_cast<int>((pos - 32) / 32);
        if (f.type == '0') {
            if (sawNullFlags) return damaged(fileName, "two _NullFlags fields");
            sawNullFlags = true;
            h.nullFlags = f;
        } else {
            // Only nullable fields use up a bit, in descriptor order: flags 0x02, 0x00, 0x02 give
            // bits 0, -1 and 1.
            if (f.flags & 0x02) f.nullBit = nullBits++;
            h.fields.push_back(std::move(f));
        }
        pos += 32;
    }
    if (h.fields.empty()) return damaged(fileName, "no fields");
    // A longer record is accepted, a shorter one would let field reads leave it. Fields of 5 and
    // 10 bytes end at offset 16, so the record needs at least 16.
    if (offset > h.recordLength) return damaged(fileName, "record length shorter than its fields");
    // Nine nullable fields need nine bits, so a _NullFlags of one byte is refused and one of two
    // bytes passes.
    if (nullBits > 0 && (!sawNullFlags || nullBits > h.nullFlags.width * 8))
        return damaged(fileName, "nullable fields without room in _NullFlags");
    return h;
}

Result<TableHeader> makeVfpHeader(const std::vector<FieldSpec>& specs, uint8_t codePage) {
    auto bad = [](const std::string& m) { return Status(ErrorCode::InvalidArgument, m); };
    if (specs.empty()) return bad("a table needs at least one field");
    if (specs.size() > 255) return bad("a table has at most 255 fields");
    TableHeader h;
    h.fileType = header::kTypeVfp;
    h.codePage = codePage;
    uint32_t offset = 1;
    for (const auto& s : specs) {
        FieldInfo f;
        if (s.name.empty() || s.name.size() > 10)
            return bad("field name '" + s.name + "' must have 1-10 characters");
        for (size_t i = 0; i < s.name.size(); ++i) {
            const char c = s.name[i];
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
            const bool digit = c >= '0' && c <= '9';
            if (!(letter || (digit && i > 0)))
                return bad("field name '" + s.name + "' has a bad character");
            f.name.push_back(upperAscii(c));
        }
        // Both names are upper case by now, so plain equality also catches "Name" beside "NAME".
        for (const auto& other : h.fields)
            if (other.name == f.name) return bad("field name '" + s.name + "' appears twice");
        f.type = upperAscii(s.type);
        const int fixed = fixedWidthOf(f.type);
        switch (f.type) {
            case 'C':
                if (s.width < 1 || s.width > 254)
                    return bad("field " + f.name + ": C width must be 1-254");
                f.width = s.width;
                break;
            case 'N':
            case 'F':
                if (s.width < 1 || s.width > 20)
                    return bad("field " + f.name + ": N width must be 1-20");
                // Decimals need room for the point and one digit before it: width 8 allows up to
                // 6. The test for more than 0 keeps width 1 without decimals valid, where width -
                // 2 is negative.
                if (s.decimals < 0 || (s.decimals > 0 && s.decimals > s.width - 2))
                    return bad("field " + f.name + ": decimals do not fit the width");
                f.width = s.width;
                f.decimals = s.decimals;
                break;
            case 'D':
            case 'L':
            case 'M':
            case 'T':
            case 'I':
            case 'Y':
            case 'B':
                f.width = fixed;
                // Decimals of a B field affect display only, so a value out of range becomes 0 and
                // is not an error.
                if (f.type == 'B') f.decimals = s.decimals < 0 || s.decimals > 18 ? 0 : s.decimals;
                if (f.type == 'I' || f.type == 'T' || f.type == 'Y' || f.type == 'B')
                    f.flags = 0x04;
                break;
            default:
                return bad("field " + f.name + ": type " + std::string(1, s.type) +
                           " is not supported");
        }
        f.offset = offset;
        offset += static_cast<uint32_t>(f.width);
        f.memoIsBinary = f.type == 'M';
        f.descriptor = static_cast<int>(h.fields.size());
        h.fields.push_back(std::move(f));
    }
    if (offset > 65500) return bad("record too long");
    h.recordLength = static_cast<uint16_t>(offset);
    // Three fields give 32 + 96 + 1 + 263 = 392. The most allowed, 255 fields, gives 8456, well
    // within 16 bits.
    h.headerLength = static_cast<uint16_t>(32 + 32 * specs.size() + 1 + header::kBacklinkSize);
    if (h.hasMemoFields()) h.tableFlags |= header::kFlagMemo;
    stampToday(h);
    return h;
}

// Borrows the name, width and duplicate checks of makeVfpHeader. Its offsets can stay, since C, N,
// D and L take the same room in both formats.
Result<TableHeader> makeDbaseIIIHeader(const std::vector<FieldSpec>& specs, uint8_t codePage) {
    auto h = makeVfpHeader(specs, codePage);
    if (!h) return h;
    for (auto& f : h->fields) {
        if (std::string_view("CNDL").find(f.type) == std::string_view::npos)
            return Status(ErrorCode::InvalidArgument, "field " + f.name + ": type " +
                                                          std::string(1, f.type) +
                                                          " does not exist in dBASE III tables");
        f.flags = 0;
    }
    // Changing the type also changes how encodeHeaderPrefix writes the year, as isVisualFoxPro is
    // now false.
    h->fileType = 0x03;
    h->tableFlags = 0;
    h->headerLength = static_cast<uint16_t>(32 + 32 * h->fields.size() + 1);
    return h;
}

void stampToday(TableHeader& h) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    h.updateYear = local.tm_year + 1900;
    h.updateMonth = local.tm_mon + 1;
    h.updateDay = local.tm_mday;
}

// Mirrors the year rule of parseTableHeader: 2024 is written as 24 for Visual FoxPro types and as
// 124 for the others.
void encodeHeaderPrefix(const TableHeader& h, char out[8]) {
    out[0] = static_cast<char>(h.fileType);
    const int yy = h.isVisualFoxPro() ? h.updateYear % 100 : h.updateYear - 1900;
    out[1] = static_cast<char>(yy);
    out[2] = static_cast<char>(h.updateMonth);
    out[3] = static_cast<char>(h.updateDay);
    le::put32(out + 4, h.recordCount);
}

// The buffer starts as zeros, so reserved bytes, name padding and backlink need no writing.
// headerLength must cover every descriptor and the terminator, because `put` does not check for
// room.
std::string serializeTableHeader(const TableHeader& h) {
    std::string out(h.headerLength, '\0');
    char* p = out.data();
    encodeHeaderPrefix(h, p);
    le::put16(p + 8, h.headerLength);
    le::put16(p + 10, h.recordLength);
    p[28] = static_cast<char>(h.tableFlags);
    p[29] = static_cast<char>(h.codePage);
    size_t pos = 32;
    auto put = [&](const FieldInfo& f) {
        char* d = p + pos;
        // At most 10 characters are copied, so byte 10 stays zero and closes the name.
        std::memcpy(d, f.name.data(), f.name.size() < 10 ? f.name.size() : 10);
        d[11] = f.type;
        le::put32(d + 12, f.offset);
        d[16] = static_cast<char>(f.width);
        d[17] = static_cast<char>(f.decimals);
        d[18] = static_cast<char>(f.flags);
        pos += 32;
    };
    for (const auto& f : h.fields)
        put(f);
    // Goes after the user fields, whatever slot it was read from.
    if (h.nullFlags.width > 0) put(h.nullFlags);
    p[pos] = static_cast<char>(header::kTerminator);
    return out;
}

}  // namespace kelvora::dbf
