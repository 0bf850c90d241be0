/*
 * Runs tables through create, write, close and reopen in a temporary directory, checking both what
 * the table calls return and, for headers and counters, the raw bytes on disk. Record numbers
 * start at 1, field indexes at 0, and byte 0 of each record buffer holds the deletion mark, so
 * field data begins at offset 1. Some cases build a file image from a header and hand-written
 * rows, then let the table open it. The last two cases need no table: they compare the routines
 * that write and read numeric field text with slower general ones over many generated values.
 */
#include "platform/dbf/table.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>

#include "platform/dbf/byte_order.h"
#include "platform/dbf/decimal.h"
#include "platform/dbf/field_codec.h"
#include "table_test_support.h"

namespace kelvora::dbf {
namespace {

using testing::readFileBytes;
using testing::TempDir;

// One field of each supported type, with width 0 where the type fixes its own size. Order matters:
// the round-trip test pairs its values with these fields by index, and the header test adds up the
// widths in the same sequence.
std::vector<FieldSpec> everyType() {
    return {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"QTY", 'N', 5, 0},   {"RATE", 'F', 10, 3},
            {"DUE", 'D', 0, 0},   {"PAID", 'L', 0, 0},   {"NOTES", 'M', 0, 0}, {"COUNT", 'I', 0, 0},
            {"STAMP", 'T', 0, 0}, {"PRICE", 'Y', 0, 0},  {"RATIO", 'B', 0, 2}};
}

TEST(TableCreate, WritesTheVisualFoxProHeaderExactly) {
    TempDir dir;
    auto t = Table::create(dir / "stock", everyType());
    ASSERT_OK(t);
    EXPECT_EQ(t->path(), dir / "STOCK.DBF");
    EXPECT_EQ(t->memoPath(), dir / "STOCK.FPT");
    // One row makes the stored record count 1 and puts exactly one record between the header and
    // the end mark in the size check below.
    ASSERT_OK(t->appendBlank());
    ASSERT_OK(t->close());

    const std::string b = readFileBytes(dir / "STOCK.DBF");
    const size_t n = everyType().size();
    // A 32-byte main header, 32 bytes per field, one terminator byte and 263 zero bytes give 296 +
    // 32 * n. With 11 fields that is 648.
    const size_t headerLength = 296 + 32 * n;
    ASSERT_GE(b.size(), headerLength);
    EXPECT_EQ(static_cast<uint8_t>(b[0]), 0x30);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and the header keeps only two digits, so 2024 gives 124 % 100 = 24.
    // tm_mon starts at 0, hence the + 1 on the next check.
    EXPECT_EQ(static_cast<uint8_t>(b[1]), local.tm_year % 100);
    EXPECT_EQ(static_cast<uint8_t>(b[2]), local.tm_mon + 1);
    EXPECT_EQ(static_cast<uint8_t>(b[3]), local.tm_mday);
    EXPECT_EQ(le::u32(b.data() + 4), 1u);
    EXPECT_EQ(le::u16(b.data() + 8), headerLength);
    // The leading 1 is the deletion mark; the rest are the field widths in everyType order,
    // including the sizes chosen for the types given as width 0. The sum is 75, so the whole file
    // is 648 + 75 + 1 = 724 bytes.
    const size_t recordLength = 1 + 10 + 8 + 5 + 10 + 8 + 1 + 4 + 4 + 8 + 8 + 8;
    EXPECT_EQ(le::u16(b.data() + 10), recordLength);
    EXPECT_EQ(static_cast<uint8_t>(b[28]), 0x02);  // memo, no structural index
    EXPECT_EQ(static_cast<uint8_t>(b[29]), 0x03);  // code page 1252
    EXPECT_EQ(b[32 + 32 * n], '\x0D');
    EXPECT_EQ(b.substr(33 + 32 * n, 263), std::string(263, '\0'));
    EXPECT_EQ(b.size(), headerLength + recordLength + 1);
    EXPECT_EQ(b.back(), '\x1A');
    // First descriptor: name, type, displacement 1, width.
    EXPECT_EQ(b.substr(32, 5), std::string("NAME\0", 5));
    EXPECT_EQ(b[32 + 11], 'C');
    // Displacement counts from the start of the record, so the first field sits at 1, just past
    // the deletion mark.
    EXPECT_EQ(le::u32(b.data() + 32 + 12), 1u);
    EXPECT_EQ(static_cast<uint8_t>(b[32 + 16]), 10);

    const std::string memo = readFileBytes(dir / "STOCK.FPT");
    ASSERT_EQ(memo.size(), 512u);
    // Memo numbers are big-endian, unlike those in the table header. Blocks are 64 bytes, so the
    // 512-byte memo header takes up blocks 0 to 7 and block 8 is the first free one.
    EXPECT_EQ(be::u32(memo.data()), 8u);       // next free block after the 512-byte header
    EXPECT_EQ(be::u16(memo.data() + 6), 64u);  // block size
}

TEST(TableCreate, RefusesBadFieldListsAndLeavesNothingBehind) {
    TempDir dir;
    // Each list breaks one rule: no fields at all, a name over the length limit, character widths
    // 0 and 255 on either side of the range, a numeric width of 21, an unknown type, names that
    // differ only in case, a name starting with a digit. N 5,4 fails because the point and four
    // decimals fill all five places and leave none for a digit before the point.
    const std::vector<std::vector<FieldSpec>> bad = {
        {},
        {{"TOO_LONG_NAME", 'C', 5, 0}},
        {{"A", 'C', 0, 0}},
        {{"A", 'C', 255, 0}},
        {{"A", 'N', 21, 0}},
        {{"A", 'N', 5, 4}},
        {{"A", 'X', 5, 0}},
        {{"A", 'C', 5, 0}, {"a", 'N', 5, 0}},
        {{"1A", 'C', 5, 0}},
    };
    for (const auto& fields : bad) {
        auto t = Table::create(dir / "bad", fields);
        EXPECT_EQ(t.code(), ErrorCode::InvalidArgument);
    }
    // The directory must still be empty after all nine attempts, so a refused create may not leave
    // a partly made table or memo file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(TableCreate, RefusesAnExistingTableInAnyCaseAndAStrayMemoFile) {
    TempDir dir;
    // One byte is no valid table, so the refusal has to come from the name being taken and not
    // from reading the contents.
    testing::writeFileBytes(dir / "merch.dbf", "x");
    EXPECT_EQ(Table::create(dir / "MERCH", {{"A", 'C', 5, 0}}).code(), ErrorCode::AlreadyExists);
    // Here only the memo name is taken. Creation must still fail, and without leaving a new
    // PAWN.DBF beside the old memo file.
    testing::writeFileBytes(dir / "pawn.fpt", "x");
    EXPECT_EQ(Table::create(dir / "PAWN", {{"M", 'M', 0, 0}}).code(), ErrorCode::AlreadyExists);
    EXPECT_FALSE(testing::fileExists(dir / "PAWN.DBF"));
}

TEST(TableCreate, DbaseIIIFormatForOlderReaders) {
    TempDir dir;
    CreateOptions options;
    options.format = TableFormat::DbaseIII;
    // This format refuses a memo field outright, so the same options are used again below with
    // plain fields only.
    EXPECT_EQ(Table::create(dir / "old", {{"M", 'M', 0, 0}}, options).code(),
              ErrorCode::InvalidArgument);
    auto t = Table::create(dir / "old",
                           {{"NAME", 'C', 6, 0}, {"QTY", 'N', 4, 0}, {"DUE", 'D', 0, 0}}, options);
    ASSERT_OK(t);
    ASSERT_OK(t->replace(t->appendBlank().value(), 0, Value::character("x")));
    ASSERT_OK(t->close());
    const std::string b = readFileBytes(dir / "OLD.DBF");
    EXPECT_EQ(static_cast<uint8_t>(b[0]), 0x03);
    // There is no 263-byte tail in this format: 32 + 3 * 32 + 1 = 129. A record is 1 + 6 + 4 + 8 =
    // 19 bytes, so the file with one row and its end mark is 149.
    EXPECT_EQ(le::u16(b.data() + 8), 32 + 3 * 32 + 1);
    EXPECT_EQ(b[32 + 3 * 32], '\x0D');
    EXPECT_EQ(b.size(), 32 + 3 * 32 + 1 + 19 + 1u);
    EXPECT_EQ(Table::open(dir / "old")->value(1, 0)->bytes(), "x     ");
}

TEST(TableCreate, RemoveDropsEveryFileButNotWhileTheTableIsOpen) {
    TempDir dir;
    ASSERT_OK(Table::create(dir / "gone", {{"M", 'M', 0, 0}}).value().close());
    // An index file with the table's base name counts as part of the table: the directory is empty
    // after the removal only if this one goes too.
    testing::writeFileBytes(dir / "gone.cdx", "");
    {
        // The inner scope matters: the open table must be destroyed before the next remove, which
        // would otherwise be refused as in use.
        auto open = Table::open(dir / "gone");
        ASSERT_OK(open);
        EXPECT_EQ(Table::remove(dir / "GONE").code(), ErrorCode::InUse);
    }
    ASSERT_OK(Table::remove(dir / "Gone"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_EQ(Table::remove(dir / "gone").code(), ErrorCode::NotFound);
}

TEST(TableNames, AreMatchedCaseInsensitivelyWithTheirMemoFile) {
    TempDir dir;
    {
        auto t = Table::create(dir / "merch", {{"DESC0", 'C', 20, 0}, {"MEMO", 'M', 0, 0}});
        ASSERT_OK(t);
        std::string rec = t->blankRecord();
        ASSERT_OK(setFieldValue(t->header(), t->field(0), rec.data(), Value::character("ring")));
        // Writing the memo stores its text and puts the reference to it into the record buffer, so
        // it has to come before appendRecord; otherwise the row would be written without a link to
        // "gold".
        ASSERT_OK(t->writeMemo(rec.data(), 1, "gold"));
        ASSERT_OK(t->appendRecord(rec.data()));
        ASSERT_OK(t->close());
    }
    // Creation gives upper-case names, so the files are renamed to mixed case, each in a different
    // way. Every spelling below must find both, and path() and memoPath() must report the names on
    // disk, not the name asked for.
    std::filesystem::rename(dir / "MERCH.DBF", dir / "Merch.Dbf");
    std::filesystem::rename(dir / "MERCH.FPT", dir / "merch.fpt");
    for (const char* name : {"merch", "MERCH", "Merch.DBF", "merch.dbf"}) {
        auto t = Table::open(dir / name);
        ASSERT_OK(t);
        EXPECT_EQ(t->path(), dir / "Merch.Dbf");
        EXPECT_EQ(t->memoPath(), dir / "merch.fpt");
        auto memo = t->value(1, t->fieldIndex("memo"));
        ASSERT_OK(memo);
        EXPECT_EQ(memo->bytes(), "gold");
    }
    EXPECT_EQ(Table::open(dir / "nothing").code(), ErrorCode::NotFound);
}

TEST(TableRows, RoundTripEveryFieldTypeAndBinaryBytes) {
    TempDir dir;
    // Exactly ten bytes, the full width of NAME, so no padding hides a change. The zero bytes
    // would cut the value short if any step treated it as a C string.
    const std::string binary("\x01\x00\xA0\xFF\x58\x00\x00\x20\x80\x7F", 10);
    const DateTime stamp{Date::fromYmd(2024, 3, 5).jd, 51150500};
    {
        auto t = Table::create(dir / "all", everyType());
        ASSERT_OK(t);
        auto r = t->appendBlank();
        ASSERT_OK(r);
        // Several values sit at the edge of their field: 12345.67 fills all 8 places of AMOUNT,
        // 2147483647 is the largest signed 32-bit integer, -1234.5678 uses four decimals, and
        // -1e10 must survive in RATIO although that field declares only 2 decimals.
        const std::vector<Value> values = {Value::character(binary),
                                           Value::number(12345.67),
                                           Value::number(-42),
                                           Value::number(3.125),
                                           Value::date(Date::fromYmd(2024, 3, 5)),
                                           Value::logical(true),
                                           Value::character(std::string("memo\0bytes\r\n", 12)),
                                           Value::number(2147483647),
                                           Value::dateTime(stamp),
                                           Value::number(-1234.5678),
                                           Value::number(-1e10)};
        for (int i = 0; i < t->fieldCount(); ++i)
            ASSERT_OK(t->replace(*r, i, values[i]));
        ASSERT_OK(t->appendBlank());
        ASSERT_OK(t->close());
    }
    // Reopening makes the checks read what reached the files, not anything the first table object
    // still held in memory.
    auto t = Table::open(dir / "all");
    ASSERT_OK(t);
    ASSERT_EQ(t->recordCount().value(), 2u);
    auto v = [&](uint32_t r, const char* name) { return t->value(r, t->fieldIndex(name)).value(); };
    EXPECT_EQ(v(1, "name").bytes(), binary);
    EXPECT_EQ(v(1, "amount").number(), 12345.67);
    EXPECT_EQ(v(1, "qty").number(), -42);
    EXPECT_EQ(v(1, "rate").number(), 3.125);
    EXPECT_EQ(v(1, "due").date(), Date::fromYmd(2024, 3, 5));
    EXPECT_TRUE(v(1, "paid").logical());
    EXPECT_EQ(v(1, "notes").bytes(), std::string("memo\0bytes\r\n", 12));
    EXPECT_EQ(v(1, "count").number(), 2147483647);
    EXPECT_EQ(v(1, "stamp").dateTime(), stamp);
    EXPECT_EQ(v(1, "price").number(), -1234.5678);
    EXPECT_EQ(v(1, "ratio").number(), -1e10);
    // The blank row: blanks and zeros read as empty values.
    EXPECT_EQ(v(2, "name").bytes(), std::string(10, ' '));
    EXPECT_EQ(v(2, "amount").number(), 0);
    EXPECT_TRUE(v(2, "due").date().empty());
    EXPECT_FALSE(v(2, "paid").logical());
    EXPECT_EQ(v(2, "notes").bytes(), "");
    EXPECT_TRUE(v(2, "stamp").dateTime().empty());
    EXPECT_EQ(v(2, "ratio").number(), 0);
    // The structure by position.
    auto s = t->structure();
    ASSERT_EQ(s.size(), 11u);
    EXPECT_EQ(s[1].name, "AMOUNT");
    EXPECT_EQ(s[1].type, 'N');
    EXPECT_EQ(s[1].width, 8);
    EXPECT_EQ(s[1].decimals, 2);
    EXPECT_EQ(t->fieldIndex("Amount"), 1);
    EXPECT_EQ(t->fieldIndex("none"), -1);
}

TEST(TableRows, TextIsCutOrPaddedWithBlanksOnly) {
    TempDir dir;
    auto t = Table::create(dir / "t", {{"C", 'C', 4, 0}});
    ASSERT_OK(t);
    ASSERT_OK(t->appendBlank());
    // Text longer than the field is cut without an error, unlike numbers, which are refused when
    // they do not fit. Shorter text is filled with blanks after its last byte, and a leading zero
    // byte counts as data.
    ASSERT_OK(t->replace(1, 0, Value::character("abcdef")));
    EXPECT_EQ(t->value(1, 0)->bytes(), "abcd");
    ASSERT_OK(t->replace(1, 0, Value::character(std::string("\0a", 2))));
    EXPECT_EQ(t->value(1, 0)->bytes(), std::string("\0a  ", 4));
    EXPECT_EQ(t->replace(1, 0, Value::number(1)).code(), ErrorCode::InvalidArgument);
}

struct NumericCase {
    double value;
    const char* stored;  // nullptr: refused as overflow
};

// Runs one table write per NumericCase. The expected text is the whole 8-character field with its
// leading blanks, so alignment is checked along with the digits.
class NumericStore : public ::testing::TestWithParam<NumericCase> {};

TEST_P(NumericStore, RoundsHalfAwayFromZeroAndRefusesOverflow) {
    TempDir dir;
    auto t = Table::create(dir / "n", {{"AMT", 'N', 8, 2}});
    ASSERT_OK(t);
    ASSERT_OK(t->appendBlank());
    // A known value goes in first, so a refused write can be shown to leave the old text in place
    // instead of blanks, asterisks or cut-off digits.
    ASSERT_OK(t->replace(1, 0, Value::number(7)));
    const Status s = t->replace(1, 0, Value::number(GetParam().value));
    std::string rec(t->recordLength(), '\0');
    ASSERT_OK(t->readRecord(1, rec.data()));
    if (GetParam().stored == nullptr) {
        EXPECT_EQ(s.code(), ErrorCode::NumericOverflow);
        EXPECT_NE(s.message().find("AMT"), std::string::npos);
        EXPECT_EQ(fieldBytes(t->field(0), rec.data()), "    7.00");  // left as it was
    } else {
        ASSERT_TRUE(s.ok()) << s.message();
        EXPECT_EQ(fieldBytes(t->field(0), rec.data()), GetParam().stored);
    }
}

// The doubles nearest 2.675 and 1.005 lie slightly below those numbers, so rounding the binary
// value would give 2.67 and 1.00; the expected results need rounding of the decimal text.
// 99999.995 rounds up to 100000.00, nine characters for eight places, and -10000 needs nine as
// well because of its sign. NaN has no field text and is refused in the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumericStore,
    ::testing::Values(NumericCase{2.675, "    2.68"}, NumericCase{1.005, "    1.01"},
                      NumericCase{-0.125, "   -0.13"}, NumericCase{99999.99, "99999.99"},
                      NumericCase{-9999.99, "-9999.99"}, NumericCase{0, "    0.00"},
                      NumericCase{99999.995, nullptr}, NumericCase{-10000, nullptr},
                      NumericCase{1e300, nullptr}, NumericCase{NAN, nullptr}));

TEST(TableRows, AsterisksFromAnotherToolReadAsTheOverflowMarker) {
    TempDir dir;
    auto t = Table::create(dir / "n", {{"AMT", 'N', 6, 2}});
    ASSERT_OK(t);
    std::string rec = t->blankRecord();
    // The + 1 skips the deletion mark, and six asterisks fill the whole field. The value then
    // reads as NaN, while fieldIsOverflow recognises the marker from the raw record.
    std::memcpy(rec.data() + 1, "******", 6);
    ASSERT_OK(t->appendRecord(rec.data()));
    auto v = t->value(1, 0);
    ASSERT_OK(v);
    EXPECT_TRUE(std::isnan(v->number()));
    ASSERT_OK(t->readRecord(1, rec.data()));
    EXPECT_TRUE(fieldIsOverflow(t->field(0), rec.data()));
}

TEST(TableRows, DeleteRecallAndCount) {
    TempDir dir;
    auto t = Table::create(dir / "d", {{"A", 'C', 3, 0}});
    ASSERT_OK(t);
    for (int i = 0; i < 3; ++i)
        ASSERT_OK(t->appendBlank());
    // Deletion only sets a mark: the row keeps its number, still counts in recordCount and can be
    // recalled. Row 3 is marked just before closing to show that the mark is kept in the file.
    ASSERT_OK(t->setDeleted(2, true));
    EXPECT_TRUE(t->isDeleted(2).value());
    EXPECT_FALSE(t->isDeleted(1).value());
    EXPECT_EQ(t->recordCount().value(), 3u);
    ASSERT_OK(t->setDeleted(2, false));
    EXPECT_FALSE(t->isDeleted(2).value());
    ASSERT_OK(t->setDeleted(3, true));
    ASSERT_OK(t->close());
    auto again = Table::open(dir / "d");
    ASSERT_OK(again);
    EXPECT_TRUE(again->isDeleted(3).value());
    EXPECT_EQ(again->recordCount().value(), 3u);
    // With three rows the valid numbers are 1 to 3, so both 4 and 0 are refused as bad arguments
    // instead of being reported as not deleted.
    EXPECT_EQ(again->isDeleted(4).code(), ErrorCode::InvalidArgument);
    EXPECT_EQ(again->isDeleted(0).code(), ErrorCode::InvalidArgument);
}

TEST(TableRows, BlockReadsGiveTheSameRowsAsSingleReads) {
    TempDir dir;
    {
        auto t = Table::create(dir / "b", {{"N", 'N', 6, 0}});
        ASSERT_OK(t);
        for (int i = 1; i <= 1000; ++i)
            ASSERT_OK(t->replace(t->appendBlank().value(), 0, Value::number(i)));
        ASSERT_OK(t->close());
    }
    for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
        auto t = Table::open(dir / "b", {mode, false, false});
        ASSERT_OK(t);
        // Rows arrive back to back with no gaps, so row i of a block begins at i * recordLength.
        std::string block(t->recordLength() * 300, '\0');
        uint32_t next = 1;
        while (next <= 1000) {
            // A request reaching past the last row returns fewer rows: next goes 1, 301, 601, 901,
            // and the final read gives 100, ending at 1001. A read that starts past the end is an
            // error, not a count of zero.
            auto got = t->readRecords(next, 300, block.data());
            ASSERT_OK(got);
            for (uint32_t i = 0; i < *got; ++i)
                ASSERT_EQ(fieldNumber(t->field(0), block.data() + i * t->recordLength()), next + i);
            next += *got;
        }
        EXPECT_EQ(next, 1001u);
        EXPECT_EQ(t->readRecords(1001, 1, block.data()).code(), ErrorCode::InvalidArgument);
    }
}

// Exclusive opens keep blocks of the file for random reads and a window for forward reads: rows
// written meanwhile (in place, or appended and flushed into a kept block) must read back new.
TEST(TableRows, ExclusiveRandomReadsSeeEveryWrite) {
    TempDir dir;
    {
        auto t = Table::create(dir / "r", {{"N", 'N', 7, 0}, {"PAD", 'C', 50, 0}});
        ASSERT_OK(t);
        for (int i = 1; i <= 3000; ++i)
            ASSERT_OK(t->replace(t->appendBlank().value(), 0, Value::number(i)));
        ASSERT_OK(t->close());
    }
    auto t = Table::open(dir / "r", {OpenMode::Exclusive, false, false});
    ASSERT_OK(t);
    // The expected value of each row, indexed by record number, so slot 0 is unused and size() - 1
    // is the row count. Appended rows are pushed on the end, which brings them into the random
    // range of the next round.
    std::vector<int> want(3001);
    for (int i = 1; i <= 3000; ++i)
        want[static_cast<size_t>(i)] = i;
    std::string rec(t->recordLength(), '\0');
    auto check = [&](uint32_t recno) {
        ASSERT_OK(t->readRecord(recno, rec.data()));
        ASSERT_EQ(fieldNumber(t->field(0), rec.data()), want[recno]) << "row " << recno;
    };
    // A fixed seed gives the same sequence of rows on each run, so a failure can be repeated.
    std::mt19937 rng(5);
    for (int round = 0; round < 4; ++round) {
        for (int k = 0; k < 2000; ++k) {
            const uint32_t recno = 1 + rng() % static_cast<uint32_t>(want.size() - 1);
            check(recno);
            if (k % 7 == 0) {
                // The round is part of the value, so a stale read from an earlier round cannot
                // pass: row 12 becomes -12 in round 0 and -14 in round 2. The next visit to the
                // row, random or in the forward pass, checks it.
                want[recno] = -static_cast<int>(recno) - round;
                ASSERT_OK(t->replace(recno, 0, Value::number(want[recno])));
            }
        }
        for (uint32_t recno = 1; recno < want.size(); ++recno)  // forward, through the window
            check(recno);
        for (int k = 0; k < 100; ++k) {  // appended rows land in blocks read before
            const uint32_t recno = t->appendBlank().value();
            // Appended rows get ten times their number, so row 3001 holds 30010. The blank row is
            // appended first and filled in afterwards, which means the later reads must show the
            // second write and not the blank.
            want.push_back(static_cast<int>(recno) * 10);
            ASSERT_OK(t->replace(recno, 0, Value::number(want.back())));
        }
        ASSERT_OK(t->flush(false));
    }
    // Reads every row from last to first, against the forward order used above. The unsigned
    // counter stops at 0, before it could wrap.
    for (uint32_t recno = static_cast<uint32_t>(want.size()) - 1; recno >= 1; --recno)
        check(recno);
}

// Random reads over a file far larger than the kept blocks go straight to the file, then back
// through the blocks once reads come back to them; every write must show either way.
TEST(TableRows, ExclusiveRandomReadsOverALargeFileSeeEveryWrite) {
    TempDir dir;
    constexpr uint32_t kRows = 40000;  // rows of 708 bytes: 28 MB
    {
        // The padding is split over three fields because a character field of width 255 is already
        // refused. The record is 1 + 7 + 200 + 250 + 250 = 708 bytes.
        auto t = Table::create(
            dir / "big",
            {{"N", 'N', 7, 0}, {"PAD", 'C', 200, 0}, {"PAD2", 'C', 250, 0}, {"PAD3", 'C', 250, 0}});
        ASSERT_OK(t);
        // One buffer serves all rows: only N changes between appends, so the padding stays blank
        // and each row takes a single write.
        std::string rec = t->blankRecord();
        for (uint32_t i = 1; i <= kRows; ++i) {
            ASSERT_OK(setFieldValue(t->header(), t->field(0), rec.data(), Value::number(i)));
            ASSERT_OK(t->appendRecord(rec.data()));
        }
        ASSERT_OK(t->close());
    }
    auto t = Table::open(dir / "big", {OpenMode::Exclusive, false, false});
    ASSERT_OK(t);
    std::vector<int> want(kRows + 1);
    for (uint32_t i = 1; i <= kRows; ++i)
        want[i] = static_cast<int>(i);
    std::string rec(t->recordLength(), '\0');
    auto check = [&](uint32_t recno) {
        ASSERT_OK(t->readRecord(recno, rec.data()));
        ASSERT_EQ(fieldNumber(t->field(0), rec.data()), want[recno]) << "row " << recno;
    };
    std::mt19937 rng(9);
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 6000; ++k) {  // all over the file
            const uint32_t recno = 1 + rng() % kRows;
            check(recno);
            if (k % 5 == 0) {
                want[recno] = -static_cast<int>(recno) - round;
                ASSERT_OK(t->replace(recno, 0, Value::number(want[recno])));
            }
        }
        for (int k = 0; k < 6000; ++k) {  // back and forth among a few hundred rows
            // Picks one of 300 fixed rows spaced 97 apart: 1, 98, 195 and so on up to 29004. The
            // largest product is 299 * 97 = 29003, below kRows, so the modulo changes nothing at
            // these sizes but keeps the row valid if kRows is made smaller.
            const uint32_t recno = 1 + (rng() % 300) * 97 % kRows;
            check(recno);
            if (k % 11 == 0) {
                // These values are positive and those of the first loop negative, so a mismatch
                // shows which write was lost. In round 1, row 98 gets -99 from the first loop and
                // 295 from this one.
                want[recno] = static_cast<int>(recno) * 3 + round;
                ASSERT_OK(t->replace(recno, 0, Value::number(want[recno])));
            }
        }
        // Only the middle round flushes, so reads are checked both with and without a flush
        // between the rounds.
        if (round == 1) ASSERT_OK(t->flush(false));
    }
    for (uint32_t recno = 1; recno <= kRows; recno += 7)
        check(recno);
}

// A VFP table with two nullable fields and the _NullFlags system field, made byte by byte.
TEST(TableRows, NullFlagsMarkNullValuesAndWritesKeepThem) {
    TempDir dir;
    auto h = makeVfpHeader({{"NAME", 'C', 5, 0}, {"AMT", 'N', 5, 1}, {"OK", 'L', 0, 0}}, 3);
    ASSERT_OK(h);
    // 0x02 marks the field as nullable, and nullBit names its bit in the flags byte at the end of
    // each record: NAME uses bit 0, AMT bit 1. OK gets neither, which is why a NULL is refused
    // there later.
    h->fields[0].flags = 0x02;
    h->fields[0].nullBit = 0;
    h->fields[1].flags = 0x02;
    h->fields[1].nullBit = 1;
    // The flags byte goes right after the last field, so its offset has to be taken from
    // recordLength, here 12, before that is raised to 13. The header grows by 32 for the extra
    // descriptor. fieldCount() still reports 3, so callers do not see this field.
    h->nullFlags = FieldInfo{"_NullFlags", '0', 1, 0, h->recordLength, 0x05, -1, false};
    h->recordLength += 1;
    h->headerLength += 32;
    h->recordCount = 2;
    std::string file = serializeTableHeader(*h);
    // Each string holds the 12 bytes of deletion mark, NAME, AMT and OK, and the added character
    // is the flags byte. In the second row AMT contains 22.0, but bit 1 is set, so it must read as
    // NULL whatever its text says.
    file += std::string(" ab    12.5T") + '\x00';  // nothing NULL
    file += std::string("       22.0F") + '\x03';  // NAME and AMT NULL
    file += '\x1A';
    testing::writeFileBytes(dir / "NULLS.DBF", file);

    auto t = Table::open(dir / "nulls");
    ASSERT_OK(t);
    EXPECT_EQ(t->fieldCount(), 3);
    EXPECT_EQ(t->value(1, 0)->bytes(), "ab   ");
    EXPECT_EQ(t->value(1, 1)->number(), 12.5);
    EXPECT_TRUE(t->value(2, 0)->isNull());
    EXPECT_TRUE(t->value(2, 1)->isNull());
    EXPECT_FALSE(t->value(2, 2)->logical());
    // The flags byte goes from 0x03 to 0x01, so AMT has a value again while NAME stays NULL.
    ASSERT_OK(t->replace(2, 1, Value::number(3)));  // clears AMT's bit only
    EXPECT_EQ(t->value(2, 1)->number(), 3);
    EXPECT_TRUE(t->value(2, 0)->isNull());
    ASSERT_OK(t->replace(1, 0, Value()));  // NULL into a nullable field
    EXPECT_TRUE(t->value(1, 0)->isNull());
    EXPECT_EQ(t->replace(1, 2, Value()).code(), ErrorCode::InvalidArgument);  // OK is not nullable
    auto blank = t->appendBlank();
    ASSERT_OK(blank);
    EXPECT_FALSE(t->value(*blank, 0)->isNull());
}

// A 0x31 table with an autoincrement integer (next value 5, step 2), made byte by byte.
TEST(TableRows, AppendsGiveAutoIncrementFieldsTheirNextValues) {
    TempDir dir;
    auto h = makeVfpHeader({{"ID", 'I', 0, 0}, {"NAME", 'C', 4, 0}}, 3);
    ASSERT_OK(h);
    h->fileType = 0x31;
    h->fields[0].flags = 0x0C;
    std::string file = serializeTableHeader(*h);
    // The counter is written into the first descriptor of the finished image, at byte 32: the next
    // value takes four bytes from offset 19 and the step one byte at offset 23.
    le::put32(file.data() + 32 + 19, 5);
    file[32 + 23] = 2;
    file += '\x1A';
    testing::writeFileBytes(dir / "AUTO.DBF", file);
    // Two appends in each mode give IDs 5 and 7, then 9 and 11. The second open can only continue
    // at 9 if the first one left its advanced counter in the file.
    for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
        auto t = Table::open(dir / "auto", {mode, false, false});
        ASSERT_OK(t);
        for (int i = 0; i < 2; ++i)
            ASSERT_OK(t->appendBlank());
        ASSERT_OK(t->close());
    }
    auto t = Table::open(dir / "auto", {OpenMode::Exclusive, false, false});
    ASSERT_OK(t);
    ASSERT_OK(t->setDeleted(1, true));
    ASSERT_OK(t->pack());  // keeps the counter where the appends left it
    ASSERT_OK(t->appendBlank());
    std::vector<double> ids;
    for (uint32_t r = 1; r <= t->recordCount().value(); ++r)
        ids.push_back(t->value(r, 0)->number());
    // Pack dropped row 1 with ID 5, so the rows left move up with 7, 9 and 11, and the new row
    // gets 13. Five appends in steps of 2 take the counter from 5 to 15, the value checked in the
    // closed file.
    EXPECT_EQ(ids, (std::vector<double>{7, 9, 11, 13}));
    ASSERT_OK(t->close());
    EXPECT_EQ(le::u32(readFileBytes(dir / "AUTO.DBF").data() + 32 + 19), 15u);
}

TEST(TableRows, ReadOnlyOpensRefuseWrites) {
    TempDir dir;
    ASSERT_OK(Table::create(dir / "r", {{"A", 'C', 3, 0}}).value().close());
    // The second option asks for a read-only open. Opening must succeed; only the write is
    // refused.
    auto t = Table::open(dir / "r", {OpenMode::Shared, true});
    ASSERT_OK(t);
    EXPECT_FALSE(t->appendBlank().ok());
}

}  // namespace
}  // namespace kelvora::dbf

namespace kelvora::dbf {
namespace {

// Compares formatNumericField with formatFixedWidth for every value at 49 combinations of width
// and decimals, among them impossible ones such as width 1 with 9 decimals. Both must agree first
// on whether the number fits and then on every character.
TEST(NumericText, FieldFormattingAgreesWithTheGeneralRoutine) {
    std::vector<double> values = {0.0,       -0.0,   0.5,   -0.5,           0.05,   2.675,
                                  1.005,     -0.125, 8.995, 9.995,          99.995, 99999.995,
                                  -9999.995, 1e-7,   5e-5,  123456789012.5, 1e15,   1e16,
                                  1e17,      1e19,   -1e20, 1e300,          4.35,   0.045,
                                  1.45,      2.5,    -2.5,  999999.5};
    // The seed must not be zero, since xorshift would then produce zeros for ever.
    uint64_t x = 88172645463325252ull;  // xorshift: a fixed, reproducible spread of values
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Gives 0 to 99999.999 in steps of 0.001, then scales it by a power of ten from -4 to 4,
        // so sizes run from tiny fractions to just under a thousand million.
        const double mantissa = static_cast<double>(x % 100000000) / 1000.0;
        const int scale = static_cast<int>((x >> 40) % 9) - 4;
        values.push_back((x & 1 ? -1 : 1) * mantissa * std::pow(10.0, scale));
    }
    // Half-way points of every place count and their nearest doubles, where rounding the binary
    // value and rounding its shortest text part ways.
    for (int places = 0; places <= 9; ++places) {
        for (int i = 0; i < 300; ++i) {
            // Builds a number ending in a 5 one digit past the given places: i = 1 with 2 places
            // gives 7919.5 / 100 = 79.195. Few of these have an exact double, so the stored value
            // lies slightly to one side of the tie.
            double v = (static_cast<double>(i * 7919 % 100000) + 0.5) / std::pow(10.0, places);
            for (int step = 0; step < 3; ++step) {
                values.push_back(v);
                values.push_back(-v);
                values.push_back(std::nextafter(v, 1e300));
                values.push_back(std::nextafter(v, -1e300));
                // Moves to the next double up, so three passes cover the tie, the two doubles
                // above it and their neighbours on both sides, each tie also with its sign
                // reversed.
                v = std::nextafter(v, 1e300);
            }
        }
    }
    char out[40];
    for (double v : values) {
        for (int width : {1, 3, 5, 8, 10, 12, 20}) {
            for (int decimals : {0, 1, 2, 3, 4, 6, 9}) {
                auto expected = formatFixedWidth(v, width, decimals);
                const bool fits = formatNumericField(v, width, decimals, out);
                ASSERT_EQ(fits, expected.has_value()) << v << " " << width << " " << decimals;
                if (fits) {
                    // The string is built from exactly width characters, so the check does not
                    // depend on a terminator in out.
                    ASSERT_EQ(std::string(out, static_cast<size_t>(width)), *expected) << v;
                }
            }
        }
    }
}

// Plain field texts are read without the general parser; every text must read as it reads them.
TEST(NumericText, FieldReadingAgreesWithTheGeneralParser) {
    std::vector<std::string> texts = {"",
                                      "   ",
                                      "0",
                                      "-0",
                                      "-0.00",
                                      "12.",
                                      ".5",
                                      "-.5",
                                      "1e3",
                                      "12abc",
                                      "+5",
                                      "+-5",
                                      "--5",
                                      "1.2.3",
                                      "-",
                                      ".",
                                      "   -123.45",
                                      "123456789012345",
                                      "1234567890123456",
                                      "0.000000000000001",
                                      "999999999999.999",
                                      "12 34",
                                      "7.5-",
                                      "1E-2"};
    uint64_t x = 2463534242ull;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        char buf[40];
        const int places = static_cast<int>(x % 8);
        const double v = (x & 1 ? -1.0 : 1.0) * static_cast<double>((x >> 8) % 10000000000ull) /
                         std::pow(10.0, places);
        // Pads on the left to a width of 10 to 15, like a right-aligned field. The number before
        // scaling has at most ten digits, so the text stays well inside buf.
        std::snprintf(buf, sizeof buf, "%*.*f", static_cast<int>(x >> 50) % 6 + 10, places, v);
        texts.push_back(buf);
    }
    for (const std::string& text : texts) {
        // from_chars accepts neither leading blanks nor a plus sign, so both are removed first.
        // Only one plus goes: "+-5" becomes "-5" and reads as -5, while "--5" fails and counts as
        // 0. Parsing stops at the first character that does not belong, so "12abc" gives 12 and
        // "1.2.3" gives 1.2.
        std::string_view t = text;
        while (!t.empty() && t.front() == ' ')
            t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ')
            t.remove_suffix(1);
        if (!t.empty() && t.front() == '+') t.remove_prefix(1);
        double expected = 0.0;
        if (std::from_chars(t.data(), t.data() + t.size(), expected).ec != std::errc{})
            expected = 0.0;
        // A field description made by hand stands in for a table. The blank in front of the text
        // takes the place of the deletion mark, which is why the offset is 1; the empty text gives
        // a field of width 0.
        FieldInfo f;
        f.type = 'N';
        f.width = static_cast<int>(text.size());
        f.offset = 1;
        const std::string record = " " + text;
        const double got = fieldNumber(f, record.data());
        // Compares bit patterns because 0.0 == -0.0 is true: "-0.00" has to read as negative zero,
        // just as the general parser reads it.
        ASSERT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(expected))
            << "'" << text << "'";
    }
}

}  // namespace
}  // namespace kelvora::dbf
