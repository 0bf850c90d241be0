// Whole-table operations: zap, pack, copy to a new table, append from another table.
//
// Pack writes the packed memo file and record file beside the table ("<name>.pack~"), syncs
// both, then renames the memo file into place and then the record file. Which files hold the
// table at each moment:
//   - before the memo's rename: the old files (the .pack~ files are leftovers to remove);
//   - between the two renames: the new memo and the packed record file still named .pack~ (only
//     the record .pack~ is left); an exclusive open finishes the pack by renaming it into place;
//   - after the record file's rename: the new files.
// The memo's .pack~ is created before the record file's, so "record .pack~ without memo .pack~"
// never means a pack that stopped before it had written both.

#include <cstring>

#include "platform/dbf/byte_order.h"
#include "platform/dbf/env.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/lock_scheme.h"
#include "platform/dbf/replace_file.h"
#include "platform/dbf/table.h"
#include "platform/dbf/table_paths.h"

namespace kelvora::dbf {

namespace {

Status needFptMemo(const Table& t, const char* what) {
    if (t.header().fileType != 0x83 || !t.header().hasMemoFields()) return {};
    return {ErrorCode::Unsupported,
            std::string(what) + " of dBASE III tables with memos is not supported: " + t.path()};
}

Status needExclusive(const Table& t, const char* what) {
    if (t.isExclusive()) return {};
    return {ErrorCode::InvalidArgument,
            std::string(what) + " needs " + t.path() + " opened exclusively"};
}

// Removes temporary files unless released (the pack succeeded and they were renamed).
class TempFiles {
  public:
    void add(std::string path) { paths_.push_back(std::move(path)); }
    void release() { paths_.clear(); }
    ~TempFiles() {
        for (const auto& p : paths_)
            (void)Env::current().remove(p);  // best effort: the pack already failed
    }

  private:
    std::vector<std::string> paths_;
};

}  // namespace

std::string Table::packedPathOf(const std::string& path) {
    return path + ".pack~";
}

Result<bool> Table::finishInterruptedPack() {
    Env& env = Env::current();
    const std::string tmpTable = packedPathOf(path());
    auto left = env.stat(tmpTable);
    if (!left) return left.status();
    if (!left->exists) return false;
    auto memoFile = findCompanionFile(path(), ".FPT");
    const bool memoSwapped = header_.hasMemoFields() && header_.fileType != 0x83 && memoFile;
    if (memoSwapped) {
        auto memoLeft = env.stat(packedPathOf(*memoFile));
        if (!memoLeft) return memoLeft.status();
        if (!memoLeft->exists) {
            if (auto s = env.rename(tmpTable, path()); !s) return s;
            if (auto s = env.syncFolder(folderOf(path())); !s) return s;
            return true;
        }
        (void)env.remove(packedPathOf(*memoFile));  // NotFound is as good as removed
    }
    if (auto s = env.remove(tmpTable); !s && s.code() != ErrorCode::NotFound) return s;
    return false;
}

Status Table::zap() {
    if (auto s = checkWritable(); !s) return s;
    if (auto s = needExclusive(*this, "Zap"); !s) return s;
    if (auto s = needFptMemo(*this, "Zap"); !s) return s;
    resetCaches();
    count_ = 0;
    headerDirty_ = false;
    if (auto s = file_.truncate(header_.headerLength); !s) return s;
    const char eof = static_cast<char>(header::kEndOfFile);
    if (auto s = file_.writeAt(header_.headerLength, &eof, 1); !s) return s;
    if (auto s = writeHeaderPrefix(); !s) return s;
    if (memo_.isOpen())
        if (auto s = memo_.clear(); !s) return s;
    return hook_ != nullptr ? hook_->afterZap() : Status{};
}

Status Table::pack() {
    if (auto s = checkWritable(); !s) return s;
    if (auto s = needExclusive(*this, "Pack"); !s) return s;
    if (auto s = needFptMemo(*this, "Pack"); !s) return s;
    if (auto s = flush(false); !s) return s;

    TempFiles temps;
    const std::string tmpTable = packedPathOf(path());
    const std::string tmpMemo = memo_.isOpen() ? packedPathOf(memo_.path()) : std::string();
    // Leftovers of a pack that stopped before its renames (the exclusive open settled any other).
    (void)Env::current().remove(tmpTable);
    if (!tmpMemo.empty()) (void)Env::current().remove(tmpMemo);
    MemoFile newMemo;
    if (!tmpMemo.empty()) {
        auto m = MemoFile::create(tmpMemo, static_cast<uint16_t>(memo_.blockSize()));
        if (!m) return m.status();
        temps.add(tmpMemo);
        auto reopened = MemoFile::open(tmpMemo, File::Access::ReadWrite, true);
        if (!reopened) return reopened.status();
        newMemo = std::move(*reopened);
    }
    auto newFile = File::create(tmpTable);
    if (!newFile) return newFile.status();
    temps.add(tmpTable);

    // Rows go out in large sequential writes; memos are rewritten back to back.
    const size_t len = header_.recordLength;
    std::string out;
    std::string rec(len, '\0');
    uint32_t kept = 0;
    uint64_t offset = header_.headerLength;
    for (uint32_t r = 1; r <= count_; ++r) {
        if (auto s = readRecord(r, rec.data()); !s) return s;
        if (rec[0] == '*') continue;
        for (int i = 0; i < fieldCount(); ++i) {
            const FieldInfo& f = field(i);
            if (f.type != 'M' || memoBlock(f, rec.data()) == 0) continue;
            auto memo = readMemo(rec.data(), i);
            if (!memo) return memo.status();
            auto block = newMemo.write(0, *memo);
            if (!block) return block.status();
            setMemoBlock(f, rec.data(), *block);
        }
        out += rec;
        ++kept;
        if (out.size() >= (4u << 20)) {
            if (auto s = newFile->writeAt(offset, out.data(), out.size()); !s) return s;
            offset += out.size();
            out.clear();
        }
    }
    out.push_back(static_cast<char>(header::kEndOfFile));
    if (auto s = newFile->writeAt(offset, out.data(), out.size()); !s) return s;

    std::string head = rawHeader_;  // as on disk now (autoincrement counters move)
    if (auto s = file_.readExactly(0, head.data(), head.size()); !s) return s;
    TableHeader packed = header_;
    packed.recordCount = kept;
    encodeHeaderPrefix(packed, head.data());
    if (auto s = newFile->writeAt(0, head.data(), head.size()); !s) return s;
    if (auto s = newFile->sync(); !s) return s;
    if (newMemo.isOpen())
        if (auto s = newMemo.flush(true); !s) return s;
    newMemo.close();

    if (auto s = swapInPackedFiles(*newFile, tmpTable, tmpMemo); !s) {
        // Once the packed memo file is in place the packed record file belongs with it: it is
        // left for the next exclusive open to put in place.
        auto memoLeft = Env::current().stat(tmpMemo);
        if (!tmpMemo.empty() && memoLeft && !memoLeft->exists) temps.release();
        return s;
    }
    temps.release();
    heldRecords_.clear();  // the rows were renumbered
    count_ = kept;
    header_.recordCount = kept;
    rawHeader_ = head;
    return hook_ != nullptr ? hook_->afterPack(*this) : Status{};
}

Status Table::swapInPackedFiles(File& newTable, const std::string& tmpTable,
                                const std::string& tmpMemo) {
    // The new record file carries our exclusive open lock before it takes the old one's name, so
    // no other process can open the table between the rename and our switch to the new file.
    if (auto s = newTable.lock(lock_scheme::kOpenByte, 1, LockKind::Exclusive, LockWait::OneTry);
        !s)
        return s;
    const std::string tablePath = path();
    const std::string memoFilePath = memoPath();
    Env& env = Env::current();
    const std::string folder = folderOf(tablePath);
    if (!tmpMemo.empty()) {
        if (auto s = env.rename(tmpMemo, memoFilePath); !s) return s;
        // From here the packed files hold the table: the record file's .pack~ must not be removed.
        if (auto s = env.syncFolder(folder); !s) return s;
    }
    if (auto s = env.rename(tmpTable, tablePath); !s) return s;
    if (auto s = env.syncFolder(folder); !s) return s;
    resetCaches();
    file_ = std::move(newTable);  // closing the old description drops its locks
    file_.setPath(tablePath);
    if (!memoFilePath.empty()) {
        auto m = MemoFile::open(memoFilePath, File::Access::ReadWrite, true);
        if (!m) return m.status();
        memo_ = std::move(*m);
    }
    return {};
}

Status Table::copyTo(std::string_view newPathOrName, const RowFilter& filter, TableFormat format) {
    CreateOptions options;
    options.codePage = header_.codePage;
    options.format = format;
    auto target = Table::create(newPathOrName, structure(), options);
    if (!target) return target.status();
    const std::string newPath = target->path();
    const std::string newMemo = target->memoPath();
    auto copied = target->appendFrom(*this, filter);
    Status s = copied.status();
    if (s) s = target->close();
    if (!s) {
        // A half-written copy is worse than none; the failure reported is the one above.
        (void)target->close();
        (void)Env::current().remove(newPath);
        if (!newMemo.empty()) (void)Env::current().remove(newMemo);
    }
    return s;
}

Result<uint32_t> Table::appendFrom(Table& source, const RowFilter& filter) {
    if (auto s = checkWritable(); !s) return s;
    // For each of our fields, the source field of the same name (or -1), and whether the bytes can
    // be copied as they are (same type, width and decimals, no NULL bits involved).
    struct Mapping {
        int from = -1;
        bool sameBytes = false;
    };
    std::vector<Mapping> map(header_.fields.size());
    for (size_t i = 0; i < map.size(); ++i) {
        const FieldInfo& to = header_.fields[i];
        map[i].from = source.fieldIndex(to.name);
        if (map[i].from < 0) continue;
        const FieldInfo& from = source.field(map[i].from);
        map[i].sameBytes = from.type == to.type && from.width == to.width &&
                           from.decimals == to.decimals && to.type != 'M' && from.nullBit < 0 &&
                           to.nullBit < 0;
    }
    auto total = source.recordCount();
    if (!total) return total.status();
    std::string in(source.recordLength(), '\0');
    std::string out(header_.recordLength, '\0');
    uint32_t appended = 0;
    for (uint32_t r = 1; r <= *total; ++r) {
        if (auto s = source.readRecord(r, in.data()); !s) return s;
        if (filter && !filter(r, in.data())) continue;
        dbf::blankRecord(header_, out.data());
        out[0] = in[0] == '*' ? '*' : ' ';
        for (size_t i = 0; i < map.size(); ++i) {
            if (map[i].from < 0) continue;
            const FieldInfo& to = header_.fields[i];
            const FieldInfo& from = source.field(map[i].from);
            if (map[i].sameBytes) {
                std::memcpy(out.data() + to.offset, in.data() + from.offset,
                            static_cast<size_t>(to.width));
                continue;
            }
            if (to.type == 'M' && from.type == 'M') {
                auto memo = source.readMemo(in.data(), map[i].from);
                if (!memo) return memo.status();
                if (auto s = writeMemo(out.data(), static_cast<int>(i), *memo); !s) return s;
                continue;
            }
            if (to.type == 'M' || from.type == 'M')
                continue;  // no conversion between memo and others
            const Value v = fieldValue(source.header(), from, in.data());
            if (v.isNull() && to.nullBit < 0) continue;
            Status s = setFieldValue(header_, to, out.data(), v);
            if (s.code() == ErrorCode::NumericOverflow) return s;
            if (!s) blankField(header_, to, out.data());  // types that do not convert start blank
        }
        auto recno = appendRecord(out.data());
        if (!recno) return recno.status();
        ++appended;
    }
    return appended;
}

}  // namespace kelvora::dbf
