#include "menu/xls_writer.h"

#include <QFile>
#include <cstring>

#include "platform/os/files.h"

namespace kelvora::menu {

namespace {

constexpr size_t kRecordMax = 8224;  // data bytes of one BIFF8 record
constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kWindow1 = 0x003D,
                   kFont = 0x0031, kFormat = 0x041E, kXf = 0x00E0, kStyle = 0x0293,
                   kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C, kDimensions = 0x0200,
                   kNumber = 0x0203, kBoolErr = 0x0205, kLabelSst = 0x00FD;
// The XF numbers are positions in the order globalsHead writes them: fifteen style XFs take 0 to
// 14, so 15 and 16 are the cell formats. Custom number formats start at 164.
constexpr uint16_t kCellXf = 15, kDateXf = 16, kDateFormat = 164;
// Excel's day 0 (1899-12-30) as a Julian day number.
constexpr int32_t kExcelEpoch = 2415019;

constexpr uint32_t kFreeSect = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                   kDifSect = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;
// The header states this size as a power of two, 9, so both must change together.
constexpr int kSector = 512;

// The low byte goes first whatever the host's byte order: 0x1234 is stored as 34 12.
void put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v & 0xFFFF));
    put16(s, static_cast<uint16_t>(v >> 16));
}
// Copies the bits instead of converting the value, so 1.0 becomes six zero bytes followed by F0
// 3F.
void putDouble(std::string& s, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put32(s, static_cast<uint32_t>(bits));
    put32(s, static_cast<uint32_t>(bits >> 32));
}

// Decides between one and two bytes a character: é (0xE9) fits, while € (0x20AC) makes the whole
// string 16-bit.
bool fitsLatin1(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

// A short unicode string as BOUNDSHEET and FORMAT records carry it.
void putShortString(std::string& s, const QString& text, bool sixteenBitLength) {
    // The length counts UTF-16 units, not bytes. One byte is enough for sheet names because
    // beginSheet cuts them to 31.
    if (sixteenBitLength)
        put16(s, static_cast<uint16_t>(text.size()));
    else
        s.push_back(static_cast<char>(text.size()));
    s.push_back('\x01');  // UTF-16
    for (QChar c : text)
        put16(s, c.unicode());
}

// The length excludes the four header bytes and has only 16 bits, so an empty EOF record is just
// 0A 00 00 00. Longer string data is split by addString instead.
std::string record(uint16_t type, const std::string& body) {
    std::string r;
    put16(r, type);
    put16(r, static_cast<uint16_t>(body.size()));
    return r + body;
}

std::string bof(uint16_t kind) {
    std::string b;
    put16(b, 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return record(kBof, b);
}

std::string xf(uint16_t format, bool style) {
    std::string b;
    put16(b, 0);  // font
    put16(b, format);
    // A style XF carries the style bit and no parent; a cell XF is locked and has style XF 0 as
    // its parent.
    put16(b, style ? 0xFFF5 : 0x0001);
    b.push_back('\x20');                 // alignment: bottom
    b.push_back('\0');                   // rotation
    b.push_back('\0');                   // indent
    b.push_back(style ? '\0' : '\xF8');  // attributes this XF sets
    put32(b, 0);
    put32(b, 0);
    put16(b, 0x20C0);
    return record(kXf, b);
}

// The globals before the sheets' names: version, code page, window, fonts, formats, XFs, style.
std::string globalsHead() {
    std::string g = bof(0x0005);
    std::string cp;
    put16(cp, 1200);  // UTF-16 text
    g += record(kCodePage, cp);
    std::string w;
    for (uint16_t v : {0, 0, 0x3000, 0x2000, 0x0038, 0, 0, 1, 600})
        put16(w, v);
    g += record(kWindow1, w);
    for (int i = 0; i < 4; ++i) {
        std::string f;
        put16(f, 200);     // 10 points
        put16(f, 0);       // no attributes
        put16(f, 0x7FFF);  // automatic colour
        put16(f, 400);     // normal weight
        put16(f, 0);
        f.push_back('\0');
        f.push_back('\0');
        f.push_back('\0');
        f.push_back('\0');
        // The length of "Arial" in characters; it has to change with the name.
        f.push_back(static_cast<char>(5));
        f.push_back('\0');  // compressed
        f += "Arial";
        g += record(kFont, f);
    }
    std::string fmt;
    put16(fmt, kDateFormat);
    putShortString(fmt, QStringLiteral("mm/dd/yyyy"), true);
    g += record(kFormat, fmt);
    // These must stay ahead of the two cell XFs and keep their number, or kCellXf and kDateXf
    // would point at the wrong formats.
    for (int i = 0; i < 15; ++i)
        g += xf(0, true);
    g += xf(0, false);            // 15: general cells
    g += xf(kDateFormat, false);  // 16: dates
    std::string st;
    put16(st, 0x8000);
    st.push_back('\0');
    st.push_back('\xFF');
    g += record(kStyle, st);
    return g;
}

bool copyInto(os::FileReplacement& out, QFile& in) {
    if (!in.seek(0)) return false;
    std::vector<char> buffer(1 << 20);
    while (!in.atEnd()) {
        const qint64 got = in.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (got < 0 || !out.write(buffer.data(), static_cast<size_t>(got))) return false;
    }
    return true;
}

// Each entry is exactly 128 bytes, so four fill the directory's single sector.
std::string directoryEntry(const QString& name, uint8_t type, uint32_t child, uint32_t start,
                           uint64_t size) {
    std::string e;
    for (int i = 0; i < 32; ++i)
        put16(e, i < name.size() ? name[i].unicode() : 0);
    // The length is in bytes and includes the closing zero: "Workbook" gives (8 + 1) * 2 = 18. An
    // unused entry has 0.
    put16(e, name.isEmpty() ? 0 : static_cast<uint16_t>((name.size() + 1) * 2));
    e.push_back(static_cast<char>(type));
    e.push_back('\x01');  // black
    put32(e, kNoStream);
    put32(e, kNoStream);
    put32(e, child);
    e.append(16, '\0');  // class id
    put32(e, 0);         // state bits
    e.append(16, '\0');  // times
    put32(e, start);
    put32(e, static_cast<uint32_t>(size));
    put32(e, static_cast<uint32_t>(size >> 32));
    return e;
}

}  // namespace

XlsWriter::XlsWriter(QString target) : target_(std::move(target)) {
    if (!sheets_.open() || !sst_.open()) {
        (void)fail(QStringLiteral("The temporary files could not be made."));
        return;
    }
    std::string header;
    put16(header, kSst);
    put16(header, 0);
    put32(header, 0);
    put32(header, 0);
    sstRecordStart_ = 0;
    sst_.write(header.data(), static_cast<qint64>(header.size()));
    // The two counts already use 8 bytes of the record's data, which leaves 8216 for strings.
    sstRecordLeft_ = kRecordMax - 8;
}

XlsWriter::~XlsWriter() = default;

// Keeps only the first message, as later errors usually follow from it. It returns false so that a
// caller can fail and return in one statement.
bool XlsWriter::fail(const QString& what) {
    if (!failed_) error_ = what;
    failed_ = true;
    return false;
}

void XlsWriter::writeRecord(QIODevice& out, uint16_t type, const std::string& body) {
    const std::string r = record(type, body);
    if (out.write(r.data(), static_cast<qint64>(r.size())) != static_cast<qint64>(r.size()))
        (void)fail(QStringLiteral("Writing failed: ") + out.errorString());
}

bool XlsWriter::beginSheet(const QString& name) {
    if (inSheet_) endSheet();
    Sheet s;
    // Excel allows at most 31 characters in a sheet name.
    s.name = name.left(31);
    // Counted from the start of the temporary file; finish adds the size of the globals that come
    // before it.
    s.offset = sheets_.pos();
    const std::string b = bof(0x0010);
    sheets_.write(b.data(), static_cast<qint64>(b.size()));
    // Remembers where the zeroed DIMENSIONS record starts, since the sheet's extent is known only
    // in endSheet.
    s.dimensionsAt = sheets_.pos();
    writeRecord(sheets_, kDimensions, std::string(14, '\0'));
    sheets_list_.push_back(s);
    row_ = 0;
    maxColumn_ = 0;
    inSheet_ = true;
    return !failed_;
}

void XlsWriter::endSheet() {
    Sheet& s = sheets_list_.back();
    s.rows = row_;
    s.columns = maxColumn_;
    writeRecord(sheets_, kEof, {});
    const qint64 end = sheets_.pos();
    std::string d;
    put32(d, 0);
    put32(d, static_cast<uint32_t>(s.rows));
    put16(d, 0);
    put16(d, static_cast<uint16_t>(s.columns));
    put16(d, 0);
    // The 4 skips the record's header, so just its 14 data bytes are overwritten. Seeking back to
    // the end matters because the next sheet is appended from there.
    if (!sheets_.seek(s.dimensionsAt + 4) ||
        sheets_.write(d.data(), static_cast<qint64>(d.size())) != 14 || !sheets_.seek(end))
        (void)fail(QStringLiteral("Writing failed: ") + sheets_.errorString());
    inSheet_ = false;
}

// The length covers the 6 bytes of row, column and XF plus the value still to come: 6 + 8 = 14 for
// a number, 6 + 2 = 8 for a boolean, 6 + 4 = 10 for a string index. The caller must write exactly
// that many bytes next.
void XlsWriter::cellHeader(uint16_t type, uint16_t length, int column, uint16_t xfIndex) {
    std::string h;
    put16(h, type);
    put16(h, length);
    put16(h, static_cast<uint16_t>(row_));
    put16(h, static_cast<uint16_t>(column));
    put16(h, xfIndex);
    sheets_.write(h.data(), static_cast<qint64>(h.size()));
    // Holds one past the highest column used, as DIMENSIONS wants it: cells in columns 0 and 4
    // give 5.
    if (column + 1 > maxColumn_) maxColumn_ = column + 1;
}

void XlsWriter::number(int column, double value) {
    cellHeader(kNumber, 14, column, kCellXf);
    std::string v;
    putDouble(v, value);
    sheets_.write(v.data(), 8);
}

void XlsWriter::date(int column, int32_t julianDay) {
    // Day 0 stands for no date and leaves the cell out. Otherwise 2000-01-01, Julian day 2451545,
    // becomes 2451545 - 2415019 = 36526.
    if (julianDay == 0) return;
    cellHeader(kNumber, 14, column, kDateXf);
    std::string v;
    putDouble(v, static_cast<double>(julianDay - kExcelEpoch));
    sheets_.write(v.data(), 8);
}

void XlsWriter::boolean(int column, bool value) {
    cellHeader(kBoolErr, 8, column, kCellXf);
    // The second byte says that the first is a boolean and not an error code.
    const char v[2] = {static_cast<char>(value ? 1 : 0), 0};
    sheets_.write(v, 2);
}

void XlsWriter::text(int column, const QString& value) {
    if (value.isEmpty()) return;
    cellHeader(kLabelSst, 10, column, kCellXf);
    std::string v;
    // The cell holds the index its string is about to get, so this must come before addString,
    // which raises strings_.
    put32(v, strings_);
    sheets_.write(v.data(), 4);
    addString(value.left(kMaxText));
}

void XlsWriter::sstBytes(const char* data, size_t size) {
    if (sst_.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size))
        (void)fail(QStringLiteral("Writing failed: ") + sst_.errorString());
    // The count is unsigned and would wrap below zero, so callers must check that the bytes fit
    // before they call.
    sstRecordLeft_ -= size;
}

// Each string goes whole into the shared-string table; one too long for the record goes on in
// CONTINUE records, each opening with the string's flags byte again.
void XlsWriter::addString(const QString& value) {
    const bool compressed = fitsLatin1(value);
    const size_t charSize = compressed ? 1 : 2;
    // Closes the current record by writing its real length, then opens a CONTINUE record with
    // length 0. A record from 0 to 8228 gets 8228 - 0 - 4 = 8224. The new header bypasses sstBytes
    // because it does not count towards the data limit.
    auto newRecord = [this] {
        const qint64 end = sst_.pos();
        std::string len;
        put16(len, static_cast<uint16_t>(end - sstRecordStart_ - 4));
        if (!sst_.seek(sstRecordStart_ + 2) || sst_.write(len.data(), 2) != 2 || !sst_.seek(end))
            (void)fail(QStringLiteral("Writing failed: ") + sst_.errorString());
        sstRecordStart_ = end;
        std::string h;
        put16(h, kContinue);
        put16(h, 0);
        sst_.write(h.data(), 4);
        sstRecordLeft_ = kRecordMax;
    };
    // The 3-byte string header must not be split between records, so it moves on unless at least
    // one character fits behind it.
    if (sstRecordLeft_ < 3 + charSize) newRecord();
    std::string h;
    put16(h, static_cast<uint16_t>(value.size()));
    h.push_back(compressed ? '\0' : '\x01');
    sstBytes(h.data(), h.size());
    qsizetype at = 0;
    std::string chunk;
    while (at < value.size()) {
        // Counts whole characters, so a 16-bit one is never cut in half: with 5 bytes left, 2 go
        // in and one byte stays unused. A Latin-1 string of 10000 characters at the start of the
        // table puts 8213 in the first record and 1787 in the next.
        size_t n =
            std::min<size_t>(static_cast<size_t>(value.size() - at), sstRecordLeft_ / charSize);
        if (n == 0) {
            newRecord();
            const char flags = compressed ? '\0' : '\x01';
            sstBytes(&flags, 1);
            continue;
        }
        chunk.clear();
        for (size_t i = 0; i < n; ++i) {
            const char16_t c = value[at + static_cast<qsizetype>(i)].unicode();
            if (compressed)
                chunk.push_back(static_cast<char>(c));
            else
                put16(chunk, c);
        }
        sstBytes(chunk.data(), chunk.size());
        at += static_cast<qsizetype>(n);
    }
    ++strings_;
}

bool XlsWriter::finish() {
    if (inSheet_) endSheet();
    if (sheets_list_.empty()) beginSheet(QStringLiteral("Sheet1")), endSheet();
    {
        // The last string record's length and the table's counts.
        const qint64 end = sst_.pos();
        std::string len;
        put16(len, static_cast<uint16_t>(end - sstRecordStart_ - 4));
        std::string counts;
        put32(counts, strings_);
        put32(counts, strings_);
        if (!sst_.seek(sstRecordStart_ + 2) || sst_.write(len.data(), 2) != 2 || !sst_.seek(4) ||
            sst_.write(counts.data(), 8) != 8 || !sst_.flush() || !sheets_.flush())
            return fail(QStringLiteral("Writing failed: ") + sst_.errorString());
    }
    if (failed_) return false;

    // The globals: the head, one BOUNDSHEET a sheet (their offsets follow from the sizes), the
    // shared strings and the end.
    const std::string head = globalsHead();
    std::vector<std::string> bounds;
    size_t boundsSize = 0;
    for (const Sheet& s : sheets_list_) {
        std::string b;
        put32(b, 0);
        put16(b, 0);
        putShortString(b, s.name, false);
        bounds.push_back(b);
        boundsSize += 4 + b.size();
    }
    const int64_t globalsSize = static_cast<int64_t>(head.size() + boundsSize) + sst_.size() + 4;
    std::string globals = head;
    for (size_t i = 0; i < bounds.size(); ++i) {
        std::string& b = bounds[i];
        const auto offset = static_cast<uint32_t>(globalsSize + sheets_list_[i].offset);
        b[0] = static_cast<char>(offset & 0xFF);
        b[1] = static_cast<char>((offset >> 8) & 0xFF);
        b[2] = static_cast<char>((offset >> 16) & 0xFF);
        b[3] = static_cast<char>(offset >> 24);
        globals += record(kBoundSheet, b);
    }
    const int64_t streamSize = globalsSize + sheets_.size();
    const int64_t stored = std::max<int64_t>(streamSize, 4096);  // kept out of the mini stream

    // Sectors: the stream, the allocation table, its extension, the directory.
    const auto n = static_cast<uint32_t>((stored + kSector - 1) / kSector);
    uint32_t f = 1, d = 0;
    for (;;) {
        const uint32_t total = n + f + d + 1;
        const uint32_t needF = (total + 127) / 128;
        const uint32_t needD = needF > 109 ? (needF - 109 + 126) / 127 : 0;
        if (needF == f && needD == d) break;
        f = needF;
        d = needD;
    }
    const uint32_t fatStart = n, difStart = n + f, dirSector = n + f + d;

    os::FileReplacement out(target_);
    if (dbf::Status s = out.open(); !s) return fail(os::Files::text(s));
    std::string h("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.append(16, '\0');
    put16(h, 0x003E);
    put16(h, 0x0003);
    put16(h, 0xFFFE);
    put16(h, 9);
    put16(h, 6);
    h.append(6, '\0');
    put32(h, 0);  // directory sectors (version 3)
    put32(h, f);
    put32(h, dirSector);
    put32(h, 0);
    put32(h, 4096);
    put32(h, kEndOfChain);
    put32(h, 0);
    put32(h, d ? difStart : kEndOfChain);
    put32(h, d);
    for (uint32_t i = 0; i < 109; ++i)
        put32(h, i < f ? fatStart + i : kFreeSect);
    bool ok = h.size() == static_cast<size_t>(kSector) && out.write(h.data(), h.size());

    const std::string eof = record(kEof, {});
    ok = ok && out.write(globals.data(), globals.size());
    ok = ok && copyInto(out, sst_);
    ok = ok && out.write(eof.data(), 4);
    ok = ok && copyInto(out, sheets_);
    const int64_t pad = static_cast<int64_t>(n) * kSector - streamSize;
    ok = ok &&
         out.write(std::string(static_cast<size_t>(pad), '\0').data(), static_cast<size_t>(pad));

    std::string sector;
    auto flushSector = [&] {
        sector.resize(kSector, '\xFF');
        ok = ok && out.write(sector.data(), kSector);
        sector.clear();
    };
    for (uint32_t i = 0; i < f * 128; ++i) {
        uint32_t v = kFreeSect;
        if (i < n)
            v = i + 1 < n ? i + 1 : kEndOfChain;
        else if (i < difStart)
            v = kFatSect;
        else if (i < dirSector)
            v = kDifSect;
        else if (i == dirSector)
            v = kEndOfChain;
        put32(sector, v);
        if (sector.size() == kSector) flushSector();
    }
    for (uint32_t k = 0; k < d; ++k) {
        for (uint32_t j = 0; j < 127; ++j) {
            const uint32_t index = 109 + k * 127 + j;
            put32(sector, index < f ? fatStart + index : kFreeSect);
        }
        put32(sector, k + 1 < d ? difStart + k + 1 : kEndOfChain);
        flushSector();
    }
    sector = directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    sector +=
        directoryEntry(QStringLiteral("Workbook"), 2, kNoStream, 0, static_cast<uint64_t>(stored));
    sector += directoryEntry({}, 0, kNoStream, kFreeSect, 0);
    sector += directoryEntry({}, 0, kNoStream, kFreeSect, 0);
    ok = ok && out.write(sector.data(), kSector);
    if (!ok) {
        out.cancel();
        return fail(QStringLiteral("Writing failed: ") +
                    (out.status() ? sst_.errorString() + sheets_.errorString()
                                  : os::Files::text(out.status())));
    }
    if (dbf::Status s = out.commit(); !s)
        return fail(QStringLiteral("Writing failed: ") + os::Files::text(s));
    return true;
}

}  // namespace kelvora::menu
