// Tables written by an independent xBase engine (see the fixtures' README) read exactly.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dbf/field_codec.h"
#include "platform/dbf/table.h"
#include "table_test_support.h"

namespace kelvora::dbf {
namespace {

// Also fixed at compile time, and so independent of the working directory.
const std::string kFixtures = std::string(KELVORA_FIXTURES_DIR) + "/xbase";
// Used wherever a fixture is opened in place; the tests that open in another mode copy the files
// first.
const OpenOptions kReadOnly{OpenMode::Shared, true, false};

// Fills up with zeros on the left: digits(42, 7) is 0000042. The number must fit the width, or the
// subtraction wraps round to a huge count and the string constructor throws.
std::string digits(long v, int width) {
    std::string s = std::to_string(v);
    return std::string(static_cast<size_t>(width) - s.size(), '0') + s;
}

// Works on its own copy and sets the exact width, so a longer text would be cut, not only a
// shorter one filled.
std::string padded(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

TEST(Fixtures, TypesTableReadsEveryRowFieldAndMemoExactly) {
    auto t = Table::open(kFixtures + "/types/types", kReadOnly);  // stored as TYPES.dbf / .fpt
    ASSERT_OK(t);
    ASSERT_EQ(t->recordCount().value(), 4u);
    ASSERT_EQ(t->fieldCount(), 10);
    // Fields are looked up by name, so the checks do not depend on column order. A failed read is
    // recorded and gives an empty Value, which lets the remaining checks run; an ASSERT could not
    // be used in a lambda that returns a value.
    auto v = [&](uint32_t r, const char* name) {
        auto got = t->value(r, t->fieldIndex(name));
        EXPECT_TRUE(got.ok()) << got.status().message();
        return got.ok() ? *got : Value();
    };
    EXPECT_EQ(v(1, "C10").bytes(), padded("abc", 10));
    // The comparison is exact: the decimal text in the table has to give the same double as the
    // literal here.
    EXPECT_EQ(v(1, "N82").number(), 12345.67);
    EXPECT_EQ(v(1, "N5").number(), -42);
    EXPECT_EQ(v(1, "F103").number(), 3.125);
    EXPECT_EQ(v(1, "D").date(), Date::fromYmd(2024, 3, 5));
    EXPECT_TRUE(v(1, "L").logical());
    EXPECT_EQ(v(1, "M").bytes(), "first memo");
    EXPECT_EQ(v(1, "I").number(), 2147483647);
    // A time is held as the day number plus milliseconds since midnight: 14:12:30 is 51150
    // seconds, so with the half second it is 51150500.
    EXPECT_EQ(v(1, "T").dateTime(),
              (DateTime{Date::fromYmd(2024, 3, 5).jd, (14 * 3600 + 12 * 60 + 30) * 1000 + 500}));
    EXPECT_EQ(v(1, "B").number(), 2.5);

    // The length is passed because the second byte is zero; without it the expected string would
    // end after one byte. The field must come back byte for byte, with no character conversion.
    EXPECT_EQ(v(2, "C10").bytes(), std::string("\x01\x00\xA0\xFF\x58     ", 10));
    EXPECT_EQ(v(2, "N82").number(), -9999.99);
    EXPECT_EQ(v(2, "N5").number(), 0);
    EXPECT_EQ(v(2, "F103").number(), -0.5);
    EXPECT_TRUE(v(2, "D").date().empty());
    EXPECT_FALSE(v(2, "L").logical());
    EXPECT_EQ(v(2, "M").bytes(), std::string(600, 'x'));
    EXPECT_EQ(v(2, "I").number(), -2147483647);
    EXPECT_TRUE(v(2, "T").dateTime().empty());
    EXPECT_EQ(v(2, "B").number(), -10000000000.0);

    // Row 3 is the blank one: empty fields read as zero, false, an empty date or an empty memo,
    // and not as errors.
    EXPECT_EQ(v(3, "C10").bytes(), std::string(10, ' '));
    EXPECT_EQ(v(3, "N82").number(), 0);
    EXPECT_EQ(v(3, "F103").number(), 0);
    EXPECT_TRUE(v(3, "D").date().empty());
    EXPECT_FALSE(v(3, "L").logical());
    EXPECT_EQ(v(3, "M").bytes(), "");
    EXPECT_EQ(v(3, "I").number(), 0);
    EXPECT_TRUE(v(3, "T").dateTime().empty());
    EXPECT_EQ(v(3, "B").number(), 0);

    // A deleted row is only marked, and its fields can still be read.
    EXPECT_EQ(v(4, "C10").bytes(), padded("deleted", 10));
    EXPECT_EQ(v(4, "N82").number(), 1.0);
    EXPECT_TRUE(v(4, "D").date().empty());
    EXPECT_EQ(v(4, "M").bytes(), "");
    for (uint32_t r = 1; r <= 4; ++r)
        EXPECT_EQ(t->isDeleted(r).value(), r == 4) << r;
}

// Checks BENCH row by row against the recipe of the fixtures' README.
void expectBenchRecipe(Table& t, uint32_t rows) {
    ASSERT_EQ(t.recordCount().value(), rows);
    const int itemNo = t.fieldIndex("ITEM_NO"), trxNo = t.fieldIndex("TRX_NO"),
              desc0 = t.fieldIndex("DESC0");
    const int qty = t.fieldIndex("QTY"), amount = t.fieldIndex("AMOUNT"),
              date = t.fieldIndex("DATE");
    const int pbvoid = t.fieldIndex("PBVOID"), memo = t.fieldIndex("MEMO");
    // An index below zero means the field was not found, and it must not be used to reach into the
    // record.
    ASSERT_TRUE(itemNo >= 0 && trxNo >= 0 && desc0 >= 0 && qty >= 0 && amount >= 0 && date >= 0 &&
                pbvoid >= 0 && memo >= 0);
    const Date start = Date::fromYmd(2000, 1, 1);
    // One buffer serves every row. Its first byte is the delete mark, which the last condition
    // below reads.
    std::string rec(t.recordLength(), '\0');
    int failures = 0;
    // Stops after five bad rows, so a general fault does not print thousands of lines.
    for (uint32_t i = 1; i <= rows && failures < 5; ++i) {
        ASSERT_OK(t.readRecord(i, rec.data()));
        const char* r = rec.data();
        std::string memoText;
        // Only every fourth row has a memo, and the others must read as empty. Row 20 has 20 % 13
        // + 1 = 8 lines, with a line break between them but none at the end.
        if (i % 4 == 0)
            for (uint32_t k = 0; k < i % 13 + 1; ++k)
                memoText += (k ? "\r\n" : "") + ("Memo of item " + std::to_string(i));
        auto storedMemo = t.readMemo(r, memo);
        ASSERT_OK(storedMemo);
        // Row 20, for example, is item 0000020 of transaction 22 / 3 = 000007, quantity 1, amount
        // 0.20, dated 21 January 2000, not void as 20 % 7 is 6, and deleted. Dividing two exact
        // numbers gives the double nearest to 0.20, so the amount can be compared exactly.
        const bool ok =
            fieldBytes(t.field(itemNo), r) == digits(i, 7) &&
            fieldBytes(t.field(trxNo), r) == digits((i + 2) / 3, 6) &&
            fieldBytes(t.field(desc0), r) == padded("ITEM " + std::to_string(i), 70) &&
            fieldNumber(t.field(qty), r) == i % 5 + 1 &&
            fieldNumber(t.field(amount), r) == static_cast<double>(i % 100000) / 100 &&
            fieldDate(t.field(date), r).jd == start.jd + static_cast<int32_t>(i % 9000) &&
            fieldLogical(t.field(pbvoid), r) == (i % 7 == 0) && *storedMemo == memoText &&
            (rec[0] == '*') == (i % 10 == 0);
        if (!ok) {
            ++failures;
            ADD_FAILURE() << "row " << i << " differs from the recipe";
        }
    }
}

TEST(Fixtures, Bench20000FollowsTheRecipeInEveryRow) {
    auto t = Table::open(kFixtures + "/bench20000/BENCH", kReadOnly);
    ASSERT_OK(t);
    EXPECT_TRUE(t->header().hasStructuralIndex());
    expectBenchRecipe(*t, 20000);
}

// The files are named BENCH but opened as bench, so the name has to be matched in any case. The
// copy is needed because this open may write.
TEST(Fixtures, ExclusiveOpenReadsTheSameRows) {
    testing::TempDir dir;
    for (const char* f : {"BENCH.dbf", "BENCH.fpt", "BENCH.cdx"})
        std::filesystem::copy_file(kFixtures + "/bench20000/" + f, dir / f);
    auto t = Table::open(dir / "bench", {OpenMode::Exclusive, false, false});
    ASSERT_OK(t);
    expectBenchRecipe(*t, 20000);
}

// Changing rows without updating the index would leave the two out of step, so both kinds of write
// are refused and row 1 stays undeleted. Reading still works.
TEST(Fixtures, StructuralIndexFlagWithoutTheIndexLayerIsReadOnly) {
    testing::TempDir dir;
    for (const char* f : {"BENCH.dbf", "BENCH.fpt", "BENCH.cdx"})
        std::filesystem::copy_file(kFixtures + "/bench20000/" + f, dir / f);
    {
        auto t = Table::open(dir / "BENCH");
        ASSERT_OK(t);
        EXPECT_EQ(t->appendBlank().code(), ErrorCode::Unsupported);
        EXPECT_EQ(t->setDeleted(1, true).code(), ErrorCode::Unsupported);
        EXPECT_FALSE(t->isDeleted(1).value());
    }
    // The block above has closed the table by now, so the index file is not removed from under an
    // open one.
    std::filesystem::remove(dir / "BENCH.cdx");
    auto missing = Table::open(dir / "BENCH");
    EXPECT_EQ(missing.code(), ErrorCode::IndexMissing);
    EXPECT_EQ(missing.status().number(), 1707);
    EXPECT_NE(missing.status().message().find("BENCH.CDX"), std::string::npos);
    // The last option lets the table open although its index is missing, which a repair depends
    // on; the rows are still there to be counted.
    auto repair = Table::open(dir / "BENCH", {OpenMode::Exclusive, false, true});
    ASSERT_OK(repair);
    EXPECT_EQ(repair->recordCount().value(), 20000u);
}

TEST(Fixtures, TagsTableOpensWithItsRows) {
    auto t = Table::open(kFixtures + "/tags/TAGS", kReadOnly);
    ASSERT_OK(t);
    ASSERT_EQ(t->recordCount().value(), 3000u);
    // The buffer must have the full record length before readRecord fills it.
    std::string rec(t->recordLength(), '\0');
    ASSERT_OK(t->readRecord(5, rec.data()));
    // code of row 5: chr(6), chr(66), then six zero bytes (5 mod 5 = 0).
    EXPECT_EQ(fieldBytes(t->field(t->fieldIndex("CODE")), rec.data()),
              std::string("\x06\x42\0\0\0\0\0\0", 8));
    EXPECT_EQ(fieldBytes(t->field(t->fieldIndex("NAME")), rec.data()), padded("Jones 2996", 20));
}

}  // namespace
}  // namespace kelvora::dbf
