#include "core/table_repair.h"

#include <QDir>
#include <QFileInfo>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "core/damaged_copies.h"
#include "platform/dbf/cdx_format.h"
#include "platform/dbf/env.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/file.h"
#include "platform/dbf/index_binding.h"
#include "platform/dbf/lock_scheme.h"
#include "platform/dbf/memo_file.h"
#include "platform/dbf/replace_file.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/dbf/table_paths.h"
#include "platform/os/files.h"

namespace kelvora::core {

using dbf::ErrorCode;
using dbf::Result;
using dbf::Status;

Result<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status(ErrorCode::NotFound, "Cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return Status(ErrorCode::IoError, "Cannot read " + path);
    return out.str();
}

Status writeFileReplacing(const std::string& path, std::string_view bytes) {
    return dbf::replaceFile(path, bytes);
}

namespace {

bool sameLayout(const dbf::TableHeader& h, const std::vector<dbf::FieldSpec>& definition) {
    if (h.fields.size() != definition.size()) return false;
    for (size_t i = 0; i < definition.size(); ++i) {
        const auto& f = h.fields[i];
        const auto& d = definition[i];
        const int width = dbf::fixedWidthOf(d.type) ? dbf::fixedWidthOf(d.type) : d.width;
        if (!dbf::namesEqual(f.name, d.name) || f.type != d.type || f.width != width) return false;
    }
    return true;
}

// The header the repaired file gets: the file's own when it reads and agrees with the definition,
// else one made from the definition (the rows must then have the definition's length).
Result<dbf::TableHeader> chooseHeader(const std::string& raw, const std::string& path,
                                      const std::vector<dbf::FieldSpec>& definition,
                                      std::string& headerBytes) {
    auto own = dbf::parseTableHeader(raw, path);
    if (own && (definition.empty() || sameLayout(*own, definition))) {
        headerBytes = raw.substr(0, own->headerLength);
        return own;
    }
    auto made = dbf::makeVfpHeader(definition, raw.size() > 29 ? uint8_t(raw[29]) : uint8_t{3});
    if (!made) return made.status();
    if (own && own->recordLength != made->recordLength)
        return Status(ErrorCode::NotATable,
                      path + ": its fields disagree with the stored definition");
    // The structural-index flag is set again by restoreIndex when the table has tags.
    if (own) made->tableFlags = own->tableFlags;
    headerBytes = dbf::serializeTableHeader(*made);
    return made;
}

}  // namespace

// Another station's start-up check holds a table only for a moment.
constexpr int kBusyRetries = 100;

namespace {

// The memo pointers of the first rows (enough to tell a block size by).
std::vector<uint32_t> samplePointers(const dbf::File& file, const dbf::TableHeader& h,
                                     uint32_t rows) {
    std::vector<uint32_t> out;
    std::string record(h.recordLength, ' ');
    for (uint32_t r = 0; r < rows && out.size() < 2000; ++r) {
        if (!file.readExactly(h.headerLength + uint64_t{r} * h.recordLength, record.data(),
                              record.size()))
            break;
        for (const auto& f : h.fields)
            if (f.type == 'M')
                if (const uint32_t block = dbf::memoBlock(f, record.data()); block != 0)
                    out.push_back(block);
    }
    return out;
}

// The block size under which most of the rows' memos read (0: none reads): the header's own
// when it has one, else tried from the usual sizes, 64 first.
uint16_t inferBlockSize(const std::string& memoPath, const std::vector<uint32_t>& pointers) {
    std::vector<uint16_t> candidates;
    if (auto head = readWholeFile(memoPath); head && head->size() >= 8) {
        const uint16_t own = static_cast<uint16_t>(uint8_t((*head)[6]) << 8 | uint8_t((*head)[7]));
        if (own != 0) candidates.push_back(own);
    }
    for (uint16_t size : {64, 32, 128, 256, 512, 1024, 2048, 4096, 16, 8})
        candidates.push_back(size);
    uint16_t best = 0;
    size_t bestReads = 0;
    for (uint16_t size : candidates) {
        auto memo = dbf::MemoFile::openForSalvage(memoPath, size);
        if (!memo) continue;
        size_t reads = 0;
        for (uint32_t block : pointers)
            if (uint64_t{block} * size >= dbf::kMemoHeaderSize && memo->read(block)) ++reads;
        if (reads > bestReads) {
            best = size;
            bestReads = reads;
        }
    }
    return best;
}

// A new, empty memo file beside `memoPath` under the first free name, put in `chosen` (as
// dbf::createBeside does for other files).
Result<dbf::MemoFile> createMemoBeside(const std::string& memoPath, std::string& chosen) {
    for (int n = 1;; ++n) {
        chosen = dbf::besideName(memoPath, "new");
        auto made = dbf::MemoFile::create(chosen);
        if (made) return made;
        if (made.code() != ErrorCode::AlreadyExists || n >= dbf::kBesideTries) {
            chosen.clear();
            return made;
        }
    }
}

// A copy of the memo file `from` in `out` with every block where it was and a header made for
// `blockSize`, so the rows' pointers keep leading to their memos.
Status salvageMemoFile(const std::string& from, dbf::File& out, uint16_t blockSize) {
    auto in = dbf::File::open(from, dbf::File::Access::ReadOnly);
    if (!in) return in.status();
    auto size = in->size();
    if (!size) return size.status();
    std::string chunk(1u << 20, '\0');
    for (uint64_t at = 0; at < *size;) {
        auto got = in->readAt(at, chunk.data(), chunk.size());
        if (!got) return got.status();
        if (*got == 0) break;
        if (auto s = out.writeAt(at, chunk.data(), *got); !s) return s;
        at += *got;
    }
    const uint64_t end = std::max<uint64_t>(*size, dbf::kMemoHeaderSize);
    const auto next = static_cast<uint32_t>((end + blockSize - 1) / blockSize);
    char head[8] = {static_cast<char>(next >> 24),
                    static_cast<char>(next >> 16),
                    static_cast<char>(next >> 8),
                    static_cast<char>(next),
                    0,
                    0,
                    static_cast<char>(blockSize >> 8),
                    static_cast<char>(blockSize)};
    if (auto s = out.writeAt(0, head, sizeof head); !s) return s;
    if (*size < dbf::kMemoHeaderSize)
        if (auto s = out.truncate(dbf::kMemoHeaderSize); !s) return s;
    return out.sync();
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Copies the table's files as they are into the data folder's "damaged" folder under dated
// names, the latest few of each file kept; returns that folder. Each copy is a new file: a name
// already taken (or a link planted there) gets another one, and a "damaged" that is a link
// receives nothing.
Result<std::string> keepDamagedFiles(const std::string& tablePath) {
    const QString table = QString::fromStdString(tablePath);
    const QString folder = QFileInfo(table).dir().filePath(QStringLiteral("damaged"));
    if (Status s = os::Files::makeFolder(folder); !s) return s;
    const std::string stamp = timeStamp();
    std::vector<std::string> files{tablePath};
    for (const char* ext : {".FPT", ".CDX"})
        if (auto companion = dbf::findCompanionFile(tablePath, ext)) files.push_back(*companion);
    for (const auto& file : files) {
        const QString path = QString::fromStdString(file);
        const QString name =
            QFileInfo(path).fileName() + QStringLiteral(".") + QString::fromStdString(stamp);
        // The failure names the copy and the cause.
        if (auto copy = os::Files::copyToNew(path, folder, name); !copy) return copy.status();
        pruneDamagedCopies(folder, QFileInfo(path).fileName());
    }
    return folder.toStdString();
}

}  // namespace

Result<uint32_t> recoverTable(const std::string& tablePath,
                              const std::vector<dbf::FieldSpec>& definition, RepairReport* report) {
    RepairReport local;
    RepairReport& told = report ? *report : local;
    told = {};
    auto file = dbf::File::open(tablePath, dbf::File::Access::ReadWrite);
    if (!file) return file.status();
    // The same byte an exclusive open takes: nobody opens the table while it is being repaired.
    for (int attempt = 0;; ++attempt) {
        if (file->lock(dbf::lock_scheme::kOpenByte, 1, dbf::LockKind::Exclusive,
                       dbf::LockWait::OneTry))
            break;
        if (attempt >= kBusyRetries)
            return Status(ErrorCode::InUse, "Table " + tablePath + " is in use");
        dbf::Env::current().waitBeforeRetry(std::chrono::milliseconds(50));
    }
    auto size = file->size();
    if (!size) return size.status();
    std::string raw(static_cast<size_t>(std::min<uint64_t>(*size, 65536)), '\0');
    if (auto s = file->readExactly(0, raw.data(), raw.size()); !s) return s;

    // The damaged files are kept as they are before anything is changed.
    auto kept = keepDamagedFiles(tablePath);
    if (!kept) return kept.status();
    told.damagedCopies = *kept;
    told.damagedBytes = folderBytes(QString::fromStdString(*kept));
    if (auto own = dbf::parseTableHeader(raw, tablePath)) told.rowsCounted = own->recordCount;

    std::string headerBytes;
    auto header = chooseHeader(raw, tablePath, definition, headerBytes);
    if (!header) return header.status();
    dbf::TableHeader& h = *header;
    const uint64_t dataBytes = *size > h.headerLength ? *size - h.headerLength : 0;
    const auto rows = static_cast<uint32_t>(dataBytes / h.recordLength);

    // The memo file: kept when it opens; else, when the rows' memos read under some block size,
    // a copy with a sound header (every block where it was); else made anew (pointers blanked).
    std::string memoPath, newMemoPath;
    dbf::MemoFile memo;
    if (h.hasMemoFields()) {
        auto found = dbf::findCompanionFile(tablePath, ".FPT");
        memoPath = found ? *found : dbf::newCompanionPath(tablePath, ".FPT");
        auto opened = found ? dbf::MemoFile::open(memoPath, dbf::File::Access::ReadOnly, false)
                            : Result<dbf::MemoFile>(Status(ErrorCode::MemoInvalid, "missing"));
        if (opened) {
            memo = std::move(*opened);
        } else {
            const uint16_t blockSize =
                found ? inferBlockSize(memoPath, samplePointers(*file, h, rows)) : 0;
            Status made(ErrorCode::NotFound, "no memo reads");
            if (blockSize != 0) {
                auto copy = dbf::createBeside(memoPath, "new", newMemoPath);
                if (!copy) return copy.status();
                made = salvageMemoFile(memoPath, *copy, blockSize);
                copy->close();
            }
            if (made) {
                auto salvaged =
                    dbf::MemoFile::open(newMemoPath, dbf::File::Access::ReadOnly, false);
                if (!salvaged) {
                    (void)dbf::Env::current().remove(newMemoPath);
                    return salvaged.status();
                }
                memo = std::move(*salvaged);
            } else {
                // A half-made copy, if any.
                if (!newMemoPath.empty()) (void)dbf::Env::current().remove(newMemoPath);
                auto empty = createMemoBeside(memoPath, newMemoPath);
                if (!empty) return empty.status();
                if (auto s = empty->flush(true); !s) {
                    empty->close();
                    (void)dbf::Env::current().remove(newMemoPath);
                    return s;
                }
            }
        }
    }

    std::string tmpTable;
    // Best effort: the failure reported is the one that stopped the repair.
    auto cleanup = [&] {
        if (!tmpTable.empty()) (void)dbf::Env::current().remove(tmpTable);
        if (!newMemoPath.empty()) (void)dbf::Env::current().remove(newMemoPath);
    };
    auto out = dbf::createBeside(tablePath, "new", tmpTable);
    if (!out) {
        cleanup();
        return out.status();
    }
    h.recordCount = rows;
    dbf::stampToday(h);
    char prefix[8];
    dbf::encodeHeaderPrefix(h, prefix);
    headerBytes.replace(0, 8, prefix, 8);
    Status s = out->writeAt(0, headerBytes.data(), headerBytes.size());
    std::string record(h.recordLength, ' ');
    for (uint32_t r = 0; s && r < rows; ++r) {
        const uint64_t at = h.headerLength + uint64_t{r} * h.recordLength;
        s = file->readExactly(at, record.data(), record.size());
        if (!s) break;
        if (record[0] != '*') record[0] = ' ';
        for (const auto& f : h.fields) {
            if (f.type != 'M') continue;
            const uint32_t block = dbf::memoBlock(f, record.data());
            if (block == 0) continue;
            ++told.memosBefore;
            if (!memo.isOpen() || !memo.read(block))
                dbf::setMemoBlock(f, record.data(), 0);
            else
                ++told.memosKept;
        }
        s = out->writeAt(at, record.data(), record.size());
    }
    if (s) {
        const char eof = static_cast<char>(dbf::header::kEndOfFile);
        s = out->writeAt(h.headerLength + uint64_t{rows} * h.recordLength, &eof, 1);
    }
    if (s) s = out->sync();
    out->close();
    memo.close();
    if (!s) {
        cleanup();
        return s;
    }
    // The memo goes first: a table whose memo was swapped but not its record file still opens.
    if (!newMemoPath.empty())
        if (Status moved = dbf::moveIntoPlace(newMemoPath, memoPath); !moved) {
            cleanup();
            return moved;
        }
    if (Status moved = dbf::moveIntoPlace(tmpTable, tablePath); !moved) {
        cleanup();
        return moved;
    }
    // Still held exclusively: what a killed repair or replacement left beside the table is of a
    // process that died. Left in place when it cannot be removed: the repair itself is done.
    (void)dbf::removeDeadReplacements(tablePath);
    told.rowsKept = rows;
    return rows;
}

Status restoreIndex(const std::string& tablePath, const dbf::Bytes& image) {
    // The table stays open exclusively from before the image is written until every tag is
    // rebuilt, so no station ever opens it with the empty index.
    auto table = openExclusiveRetrying(tablePath);
    if (!table) return table.status();
    auto existing = dbf::findCompanionFile(tablePath, ".CDX");
    const std::string cdxPath = existing ? *existing : dbf::newCompanionPath(tablePath, ".CDX");
    // Put in place with the write mark set, which only the completed rebuild clears: a repair
    // stopped before leaves an index the next ordering sends to the repair again.
    dbf::Bytes marked = image;
    if (marked.size() > dbf::cdx::kHdrWriteMark)
        marked[dbf::cdx::kHdrWriteMark] = static_cast<char>(dbf::cdx::kWriteMarkSet);
    if (auto s = writeFileReplacing(cdxPath, marked); !s) return s;
    if (!table->header().hasStructuralIndex())
        if (auto s = table->setStructuralIndexFlag(true); !s) return s;
    dbf::Session compilerHome;
    auto binding = dbf::IndexBinding::open(*table, compilerHome.settingsView().compiler);
    if (!binding) return binding.status();
    table->attachIndexHook(binding->get());
    Status s = (*binding)->reindex();
    table->attachIndexHook(nullptr);
    Status closed = (*binding)->close();
    if (s) s = closed;
    closed = table->close();
    return s ? closed : s;
}

Status dropIndexClaim(const std::string& tablePath) {
    auto table = openExclusiveRetrying(tablePath);
    if (!table) return table.status();
    Status s =
        table->header().hasStructuralIndex() ? table->setStructuralIndexFlag(false) : Status{};
    Status closed = table->close();
    return s ? closed : s;
}

Result<dbf::Table> openExclusiveRetrying(const std::string& tablePath) {
    // Another station's start-up check holds a table only for a moment: wait it out (5 s at most).
    for (int attempt = 0;; ++attempt) {
        auto table = dbf::Table::open(
            tablePath, {.mode = dbf::OpenMode::Exclusive, .readOnly = false, .withoutIndex = true});
        if (table || table.code() != ErrorCode::InUse || attempt >= kBusyRetries) return table;
        dbf::Env::current().waitBeforeRetry(std::chrono::milliseconds(50));
    }
}

}  // namespace kelvora::core
