// The memo file, and the whole-table operations that move memos: pack, zap, copy, append from.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dbf/byte_order.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/table.h"
#include "table_test_support.h"

namespace kelvora::dbf {
namespace {

using testing::readFileBytes;
using testing::TempDir;

std::string binaryOfSize(size_t n) {
    std::string s(n, '\0');
    // 131 is odd, so the values run through all 256 bytes before repeating, zero bytes included.
    // The sequence starts 7, 138, 13.
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + 7) % 256);
    return s;
}

// A memo block has 64 bytes, 8 of them header, so 56 fills one block exactly and 57 needs a
// second. The values around 512 and the large one cover longer runs.
const std::vector<size_t> kMemoSizes = {0, 1, 55, 56, 57, 511, 512, 513, 100000};

TEST(Memo, BinaryMemosOfEverySizeRoundTripInBothOpenModes) {
    for (OpenMode mode : {OpenMode::Exclusive, OpenMode::Shared}) {
        TempDir dir;
        // Created and closed first, so that the open below really uses the mode being tried.
        ASSERT_OK(
            Table::create(dir / "m", {{"ID", 'N', 4, 0}, {"DATA", 'M', 0, 0}}).value().close());
        {
            auto t = Table::open(dir / "m", {mode, false, false});
            ASSERT_OK(t);
            for (size_t size : kMemoSizes) {
                auto r = t->appendBlank();
                ASSERT_OK(r);
                ASSERT_OK(t->replace(*r, 1, Value::character(binaryOfSize(size))));
            }
            // Read back before closing (from the buffers of an exclusive open) and after.
            for (size_t i = 0; i < kMemoSizes.size(); ++i)
                EXPECT_EQ(t->value(static_cast<uint32_t>(i + 1), 1)->bytes(),
                          binaryOfSize(kMemoSizes[i]));
            ASSERT_OK(t->close());
        }
        // Reading through a new open shows that the memos reached the file, not just the buffers.
        auto t = Table::open(dir / "m");
        ASSERT_OK(t);
        for (size_t i = 0; i < kMemoSizes.size(); ++i)
            EXPECT_EQ(t->value(static_cast<uint32_t>(i + 1), 1)->bytes(),
                      binaryOfSize(kMemoSizes[i]));
        // Layout: block numbers count 64-byte blocks after the 512-byte header; each block starts
        // with its type (1) and length, big-endian.
        const std::string fpt = readFileBytes(dir / "M.FPT");
        std::string rec(t->recordLength(), '\0');
        // Row 2 and not row 1, whose memo is empty and takes no block. Row 2 therefore owns the
        // first block after the header, 512 / 64 = 8, with a length of 1.
        ASSERT_OK(t->readRecord(2, rec.data()));
        EXPECT_EQ(memoBlock(t->field(1), rec.data()), 8u);
        EXPECT_EQ(be::u32(fpt.data() + 512), 1u);
        EXPECT_EQ(be::u32(fpt.data() + 516), 1u);
        // The file ends on a whole block, and the header's next free block times 64 is exactly its
        // size, so nothing lies beyond the pointer.
        EXPECT_EQ(fpt.size() % 64, 0u);
        EXPECT_EQ(be::u32(fpt.data()) * 64, fpt.size());
    }
}

TEST(Memo, RewriteReusesBlocksWhenTheValueFitsElseAppends) {
    TempDir dir;
    auto t = Table::create(dir / "m", {{"DATA", 'M', 0, 0}});
    ASSERT_OK(t);
    ASSERT_OK(t->appendBlank());
    std::string rec(t->recordLength(), '\0');
    // Reads the row again on each call, because a rewrite may have stored a new block number in
    // it.
    auto blockOf = [&] {
        EXPECT_OK(t->readRecord(1, rec.data()));
        return memoBlock(t->field(0), rec.data());
    };
    // With the 8-byte header, 100 characters make 108 bytes and 120 make 128, both 2 blocks; 121
    // make 129 and need a third.
    ASSERT_OK(t->replace(1, 0, Value::character(std::string(100, 'a'))));  // 2 blocks
    const uint32_t first = blockOf();
    ASSERT_OK(t->replace(1, 0, Value::character(std::string(120, 'b'))));  // still 2 blocks
    EXPECT_EQ(blockOf(), first);
    ASSERT_OK(t->replace(1, 0, Value::character(std::string(121, 'c'))));  // 3 blocks: moves
    // The old memo filled first and first + 1, so the next free block is first + 2. The two old
    // blocks stay behind unused.
    EXPECT_EQ(blockOf(), first + 2);
    EXPECT_EQ(t->value(1, 0)->bytes(), std::string(121, 'c'));
    ASSERT_OK(t->replace(1, 0, Value::character("")));
    // An empty memo is stored as block number 0, with no block of its own.
    EXPECT_EQ(blockOf(), 0u);
}

// An exclusive open keeps file blocks for memo reads that jump about: every rewrite in place,
// every memo appended (still in memory or written) must show in the next read.
TEST(Memo, ExclusiveReadsThatJumpAboutSeeEveryWrite) {
    TempDir dir;
    auto memoOf = [](uint32_t recno, int version) {
        // The text names its row and version, so a stale or misplaced read cannot look right.
        std::string m = "memo " + std::to_string(recno) + "/" + std::to_string(version) + ":";
        // Lengths run from 20 to 719 and shift with the version, so rewrites both shrink and grow.
        // Row 1 at version 0 gets 20 + 37 = 57 characters. The prefix stays below 20 characters
        // and is not cut.
        m.resize(20 + (recno * 37 + static_cast<uint32_t>(version)) % 700, 'a' + recno % 26);
        return m;
    };
    // One unused entry at the front lets want be indexed by record number, which starts at 1.
    std::vector<std::string> want(1);
    {
        auto t = Table::create(dir / "m", {{"N", 'N', 5, 0}, {"M", 'M', 4, 0}});
        ASSERT_OK(t);
        for (uint32_t i = 1; i <= 2000; ++i) {
            want.push_back(memoOf(i, 0));
            ASSERT_OK(t->replace(t->appendBlank().value(), 1, Value::character(want.back())));
        }
        ASSERT_OK(t->close());
    }
    auto t = Table::open(dir / "m", {OpenMode::Exclusive, false, false});
    ASSERT_OK(t);
    auto check = [&](uint32_t recno) {
        auto v = t->value(recno, 1);
        ASSERT_OK(v);
        ASSERT_EQ(v->bytes(), want[recno]) << "row " << recno;
    };
    for (int round = 1; round <= 4; ++round) {
        for (uint32_t k = 0; k < 3000; ++k) {
            // The large stride makes neighbouring reads land far apart. With 2000 rows, round 1
            // starts at row 2 and goes on to 1921. The remainder plus 1 stays within 1 and the
            // last row.
            const auto recno = static_cast<uint32_t>(1 + (k * 7919u + round) % (want.size() - 1));
            check(recno);
            if (k % 5 == 0) {  // shorter or longer: in place or moved to the end
                want[recno] = memoOf(recno, round * 1000 + static_cast<int>(k));
                ASSERT_OK(t->replace(recno, 1, Value::character(want[recno])));
            }
        }
        for (int k = 0; k < 50; ++k) {
            // want.size() before the push is the number that the next appended row will get.
            want.push_back(memoOf(static_cast<uint32_t>(want.size()), round));
            ASSERT_OK(t->replace(t->appendBlank().value(), 1, Value::character(want.back())));
        }
        // Flushing in even rounds only leaves appended memos in memory during some rounds and
        // written in others; reads must be right in both cases.
        if (round % 2 == 0) ASSERT_OK(t->flush(false));
    }
    // A last pass over every row, since the jumps above need not have touched each one after its
    // final write.
    for (uint32_t recno = 1; recno < want.size(); ++recno)
        check(recno);
}

TEST(Memo, AHeaderPointingIntoUsedBlocksDoesNotMakeUsOverwriteMemos) {
    for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
        TempDir dir;
        {
            auto t = Table::create(dir / "m", {{"DATA", 'M', 0, 0}});
            ASSERT_OK(t);
            // Each memo takes 8 + 300 = 308 bytes, 5 blocks, so the two fill blocks 8 to 17 and
            // the true next free block is 18.
            for (int i = 0; i < 2; ++i)
                ASSERT_OK(t->replace(t->appendBlank().value(), 0,
                                     Value::character(std::string(300, 'a' + i))));
            ASSERT_OK(t->close());
        }
        std::string fpt = readFileBytes(dir / "M.FPT");
        // Block 8 is the first one after the header. Taken at its word, the next memo would
        // overwrite row 1's.
        be::put32(fpt.data(), 8);  // claims nothing is used
        testing::writeFileBytes(dir / "M.FPT", fpt);
        auto t = Table::open(dir / "m", {mode, false, false});
        ASSERT_OK(t);
        ASSERT_OK(t->replace(t->appendBlank().value(), 0, Value::character(std::string(300, 'z'))));
        // The two old memos are the ones at risk; the new one must have gone elsewhere and still
        // be readable.
        EXPECT_EQ(t->value(1, 0)->bytes(), std::string(300, 'a'));
        EXPECT_EQ(t->value(2, 0)->bytes(), std::string(300, 'b'));
        EXPECT_EQ(t->value(3, 0)->bytes(), std::string(300, 'z'));
    }
}

// A table of six rows with memos, rows 2 and 5 deleted.
void makeSample(const std::string& path) {
    auto t = Table::create(path, {{"NAME", 'C', 8, 0}, {"AMT", 'N', 8, 2}, {"NOTE", 'M', 0, 0}});
    ASSERT_OK(t);
    for (int i = 1; i <= 6; ++i) {
        auto r = t->appendBlank();
        ASSERT_OK(r);
        ASSERT_OK(t->replace(*r, 0, Value::character("row" + std::to_string(i))));
        // Multiples of 1.25 are exact both as doubles and at two decimals, so they can be compared
        // for equality later.
        ASSERT_OK(t->replace(*r, 1, Value::number(i * 1.25)));
        ASSERT_OK(
            t->replace(*r, 2, Value::character(std::string(i * 100, static_cast<char>('a' + i)))));
        // Deleted after its fields are filled, so the marked rows have real memos as well.
        if (i == 2 || i == 5) ASSERT_OK(t->setDeleted(*r, true));
    }
    ASSERT_OK(t->close());
}

TEST(Maintenance, PackRemovesDeletedRowsRenumbersAndCompactsTheMemoFile) {
    TempDir dir;
    makeSample(dir / "s");
    {  // leave dead memo space behind
        auto t = Table::open(dir / "s", {OpenMode::Exclusive, false, false});
        ASSERT_OK(t);
        // Growing from 100 to 2000 bytes moves the memo to the end and leaves its 2 old blocks
        // dead, space that pack has to win back.
        ASSERT_OK(t->replace(1, 2, Value::character(std::string(2000, 'z'))));
        EXPECT_EQ(t->pack().code(), ErrorCode::Ok);
        EXPECT_EQ(t->recordCount().value(), 4u);
        // Old row 2 is gone, so old row 3 now has number 2, within the same open.
        EXPECT_EQ(t->value(2, 0)->bytes(), "row3    ");
        ASSERT_OK(t->close());
    }
    auto t = Table::open(dir / "s");
    ASSERT_OK(t);
    // The old row number behind each new one; names, amounts and memos are all derived from it.
    const int expected[] = {1, 3, 4, 6};
    for (uint32_t r = 1; r <= 4; ++r) {
        const int i = expected[r - 1];
        EXPECT_EQ(t->value(r, 0)->bytes(), "row" + std::to_string(i) + "    ");
        EXPECT_EQ(t->value(r, 1)->number(), i * 1.25);
        EXPECT_EQ(t->value(r, 2)->bytes(), i == 1
                                               ? std::string(2000, 'z')
                                               : std::string(i * 100, static_cast<char>('a' + i)));
        EXPECT_FALSE(t->isDeleted(r).value());
    }
    // Compact: every memo back to back after the header.
    size_t blocks = 0;
    // Rounded up per memo: 5, 7 and 10 blocks for rows 3, 4 and 6, and 32 for row 1's 2008 bytes.
    // That makes 54 blocks, a file of 3968 bytes.
    for (int i : {3, 4, 6})
        blocks += (8 + i * 100 + 63) / 64;
    blocks += (8 + 2000 + 63) / 64;
    EXPECT_EQ(std::filesystem::file_size(dir / "S.FPT"), 512 + blocks * 64);
    EXPECT_FALSE(testing::fileExists(dir / "S.DBF.pack~"));
}

TEST(Maintenance, FailedPackLeavesTheTableIntact) {
    TempDir dir;
    makeSample(dir / "s");
    {  // point row 3's memo beyond the memo file
        auto t = Table::open(dir / "s", {OpenMode::Exclusive, false, false});
        ASSERT_OK(t);
        std::string rec(t->recordLength(), '\0');
        ASSERT_OK(t->readRecord(3, rec.data()));
        // Writing the raw row puts in a block number that replace would not produce. Row 3 is
        // live, so pack has to read its memo and fails there.
        setMemoBlock(t->field(2), rec.data(), 999999);
        ASSERT_OK(t->writeRecord(3, rec.data()));
        ASSERT_OK(t->close());
    }
    // Taken after the damage was done, so any later difference is pack's doing.
    const std::string dbfBefore = readFileBytes(dir / "S.DBF");
    const std::string fptBefore = readFileBytes(dir / "S.FPT");
    {
        auto t = Table::open(dir / "s", {OpenMode::Exclusive, false, false});
        ASSERT_OK(t);
        EXPECT_EQ(t->pack().code(), ErrorCode::MemoInvalid);
        // The open table must stay usable after the failure, with its old numbering, not just the
        // files.
        EXPECT_EQ(t->recordCount().value(), 6u);
        EXPECT_EQ(t->value(4, 0)->bytes(), "row4    ");
    }
    EXPECT_EQ(readFileBytes(dir / "S.DBF"), dbfBefore);
    EXPECT_EQ(readFileBytes(dir / "S.FPT"), fptBefore);
    // Exactly the table and its memo file: no temporary file may be left over.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(Maintenance, PackAndZapNeedAnExclusiveOpen) {
    TempDir dir;
    makeSample(dir / "s");
    // An open without options is not exclusive, which is what gets both calls refused.
    auto t = Table::open(dir / "s");
    ASSERT_OK(t);
    EXPECT_EQ(t->pack().code(), ErrorCode::InvalidArgument);
    EXPECT_EQ(t->zap().code(), ErrorCode::InvalidArgument);
    EXPECT_EQ(t->recordCount().value(), 6u);
}

TEST(Maintenance, ZapEmptiesTableAndMemoFile) {
    TempDir dir;
    makeSample(dir / "s");
    {
        auto t = Table::open(dir / "s", {OpenMode::Exclusive, false, false});
        ASSERT_OK(t);
        ASSERT_OK(t->zap());
        EXPECT_EQ(t->recordCount().value(), 0u);
        auto r = t->appendBlank();
        ASSERT_OK(r);
        // Numbering starts again at 1 after a zap.
        EXPECT_EQ(*r, 1u);
        ASSERT_OK(t->replace(1, 2, Value::character("again")));
        ASSERT_OK(t->close());
    }
    auto t = Table::open(dir / "s");
    ASSERT_OK(t);
    EXPECT_EQ(t->recordCount().value(), 1u);
    EXPECT_EQ(t->value(1, 2)->bytes(), "again");
    // "again" with its header takes 13 bytes, one block. A larger file would mean that old memos
    // had survived the zap.
    EXPECT_EQ(std::filesystem::file_size(dir / "S.FPT"), 512u + 64u);
}

TEST(Maintenance, CopyToWritesTheChosenRowsWithMemosAndMarks) {
    TempDir dir;
    makeSample(dir / "s");
    auto t = Table::open(dir / "s");
    ASSERT_OK(t);
    ASSERT_OK(t->copyTo(dir / "all"));
    // The filter sees the raw record, so it can test the deletion mark in byte 0; deleted rows are
    // left out. Row 3 of the result is then source row 4.
    ASSERT_OK(t->copyTo(dir / "live", [](uint32_t, const char* rec) { return rec[0] != '*'; }));
    auto all = Table::open(dir / "ALL");
    ASSERT_OK(all);
    EXPECT_EQ(all->recordCount().value(), 6u);
    // Without a filter deleted rows are copied too, and keep their mark.
    EXPECT_TRUE(all->isDeleted(5).value());
    EXPECT_EQ(all->value(6, 2)->bytes(), std::string(600, 'g'));
    auto live = Table::open(dir / "live");
    ASSERT_OK(live);
    EXPECT_EQ(live->recordCount().value(), 4u);
    EXPECT_EQ(live->value(3, 0)->bytes(), "row4    ");
    EXPECT_EQ(live->value(3, 2)->bytes(), std::string(400, 'e'));
    // A copy onto an existing table is refused and leaves it alone.
    EXPECT_EQ(t->copyTo(dir / "all").code(), ErrorCode::AlreadyExists);
    EXPECT_EQ(Table::open(dir / "all")->recordCount().value(), 6u);
}

TEST(Maintenance, AppendFromMatchesFieldsByNameCuttingAndPadding) {
    TempDir dir;
    makeSample(dir / "s");
    // Order, letter case and widths all differ from the source, so neither position nor exact
    // spelling can do the matching.
    auto target = Table::create(
        dir / "t",
        {{"note", 'M', 0, 0}, {"Name", 'C', 4, 0}, {"amt", 'N', 10, 3}, {"EXTRA", 'C', 3, 0}});
    ASSERT_OK(target);
    auto s = Table::open(dir / "s");
    ASSERT_OK(s);
    auto n = target->appendFrom(*s);
    ASSERT_OK(n);
    EXPECT_EQ(*n, 6u);
    EXPECT_EQ(target->value(3, 1)->bytes(), "row3");  // cut to 4
    EXPECT_EQ(target->value(3, 2)->number(), 3.75);   // re-stored with 3 decimals
    std::string rec(target->recordLength(), '\0');
    ASSERT_OK(target->readRecord(3, rec.data()));
    // The number is formatted anew for the target, 3.75 becoming "3.750" right-aligned in ten
    // characters, and not copied as text.
    EXPECT_EQ(fieldBytes(target->field(2), rec.data()), "     3.750");
    EXPECT_EQ(target->value(3, 3)->bytes(), "   ");  // no source field: blank
    // The memo's bytes are carried over, not its block number, which would mean nothing in the
    // target's own memo file.
    EXPECT_EQ(target->value(4, 0)->bytes(), std::string(400, 'e'));
    EXPECT_TRUE(target->isDeleted(2).value());

    // A number that does not fit the target stops with an overflow.
    auto narrow = Table::create(dir / "narrow", {{"AMT", 'N', 3, 1}});
    ASSERT_OK(narrow);
    // With one decimal this needs five characters and the field has three. Row 1 is the first to
    // be copied, so the append stops right there.
    ASSERT_OK(s->replace(1, 1, Value::number(123.45)));
    EXPECT_EQ(narrow->appendFrom(*s).code(), ErrorCode::NumericOverflow);
}

}  // namespace
}  // namespace kelvora::dbf
