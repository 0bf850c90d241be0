// Interop both ways with an independent implementation, Debian's python3-dbf (see interop.py): we
// read exactly what it writes (Visual FoxPro with memos, dBASE III), and it reads exactly what we
// write (every field type, deleted rows, memos of many sizes, binary bytes in C fields).

#include <gtest/gtest.h>

#include "platform/dbf/decimal.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/table.h"
#include "support/run_command.h"
#include "table_test_support.h"

namespace kelvora::dbf {
namespace {

const std::string kScript = std::string(KELVORA_SOURCE_DIR) + "/tests/platform/dbf/interop.py";

using ::kelvora::testing::runCommand;

// The other implementation is a Debian package (python3-dbf, installed by scripts/deps); without it
// these tests say so and are skipped instead of failing on a missing module.
bool python3DbfInstalled() {
    // Trying the import itself shows whether this very interpreter, the one the tests run later,
    // can load the module. Its error text is dropped; the exit code is enough.
    int code = 0;
    (void)runCommand("/usr/bin/python3 -c 'import dbf' 2>/dev/null", code);
    return code == 0;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in; inside a
// helper it would leave the helper and the test body would run on.
#define SKIP_WITHOUT_PYTHON3_DBF() \
    if (!python3DbfInstalled())    \
    GTEST_SKIP() << "python3-dbf is not installed (Debian package python3-dbf, see scripts/deps)"

std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The bytes are taken as unsigned: where char is signed, 0xA0 would be negative and its
    // shifted value would index before the digits. As it is, 0xA0 gives "a0".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

bool allBlank(std::string_view s) {
    return s.find_first_not_of(' ') == std::string_view::npos;
}

// The same canonical dump interop.py prints, from our engine's reading.
std::string dump(Table& t) {
    // One line per row: '*' or '-' for the deletion mark, then '|' before each field, then a
    // newline. A live row with the name "c1" and the number 5 gives "-|6331|5". The text is
    // compared whole with the script's, so a change in the format has to be made on both sides.
    std::string out;
    // One buffer serves all rows; recordLength counts the deletion mark, so rec[0] is the mark.
    std::string rec(t.recordLength(), '\0');
    const uint32_t count = t.recordCount().value();
    for (uint32_t r = 1; r <= count; ++r) {
        EXPECT_OK(t.readRecord(r, rec.data()));
        out += rec[0] == '*' ? "*" : "-";
        for (int i = 0; i < t.fieldCount(); ++i) {
            const FieldInfo& f = t.field(i);
            const std::string_view raw = fieldBytes(f, rec.data());
            out += "|";
            char buf[64];
            switch (f.type) {
                case 'C': {
                    std::string_view v = raw;
                    // C fields are padded to their width, so trailing blanks carry no information
                    // and are cut; leading and inner blanks stay. "c1  " becomes "6331", an
                    // all-blank field becomes nothing.
                    while (!v.empty() && v.back() == ' ')
                        v.remove_suffix(1);
                    out += hex(v);
                    break;
                }
                case 'M':
                    // The row holds just a block number; readMemo follows it to the bytes, printed
                    // in hex because they may be binary.
                    out += hex(t.readMemo(rec.data(), i).value());
                    break;
                case 'N':
                case 'F':
                    // A blank number prints as nothing, which keeps it apart from a stored zero.
                    // The value goes through the decimal reader and not through a double, so the
                    // digits printed are those in the file.
                    if (!allBlank(raw)) out += fieldDecimal(f, rec.data()).value().text(f.decimals);
                    break;
                case 'D':
                    if (!fieldDate(f, rec.data()).empty()) out += fieldDate(f, rec.data()).dtos();
                    break;
                case 'L':
                    // Both a blank and '?' stand for a logical that was not set, and print as
                    // nothing, unlike a stored false.
                    if (raw[0] != ' ' && raw[0] != '?')
                        out += fieldLogical(f, rec.data()) ? "T" : "F";
                    break;
                case 'T': {
                    const DateTime dt = fieldDateTime(f, rec.data());
                    if (dt.empty()) break;
                    // msec counts from midnight. 3661001 splits into 1 hour, 61 % 60 = 1 minute,
                    // 3661 % 60 = 1 second and 1 millisecond, printed as "010101.001" right after
                    // the date.
                    const int ms = dt.msec;
                    std::snprintf(buf, sizeof buf, "%s%02d%02d%02d.%03d",
                                  Date{dt.jd}.dtos().c_str(), ms / 3600000, ms / 60000 % 60,
                                  ms / 1000 % 60, ms % 1000);
                    out += buf;
                    break;
                }
                case 'I':
                    // A double holds every 32-bit integer exactly, so going through fieldNumber
                    // loses nothing here.
                    out += std::to_string(static_cast<long>(fieldNumber(f, rec.data())));
                    break;
                case 'Y':
                    // Currency has four decimals by definition of the type, whatever the field
                    // description says.
                    out += formatDecimal(fieldNumber(f, rec.data()), 4).value();
                    break;
                case 'B':
                    // Ten significant digits keep differences in the last bits of a double out of
                    // the comparison; 1000000000000.25 prints as "1e+12".
                    std::snprintf(buf, sizeof buf, "%.10g", fieldNumber(f, rec.data()));
                    out += buf;
                    break;
            }
        }
        out += "\n";
    }
    return out;
}

std::string memoBytes(size_t n) {  // as interop.py's memo_bytes
    std::string out;
    // The loop runs on the output's length, not on i, so a skipped byte is made up for by a later
    // one and the result has exactly n bytes; n = 0 gives an empty string.
    for (size_t i = 0; out.size() < n; ++i) {
        const auto b = static_cast<unsigned char>((i * 131 + 7) % 256);
        // These five values have no character in code page 1252, so they could not pass through a
        // text decoding on the Python side. The sequence starts 0x07, 0x8A, 0x0D.
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            out.push_back(static_cast<char>(b));
    }
    return out;
}

TEST(Interop, WeReadExactlyWhatPython3DbfWrites) {
    SKIP_WITHOUT_PYTHON3_DBF();
    testing::TempDir dir;
    int code = -1;
    const std::string expected =
        runCommand("/usr/bin/python3 " + kScript + " write " + dir.path(), code);
    ASSERT_EQ(code, 0) << "python3-dbf failed: " << expected;
    // Sections "== NAME\n" followed by that table's dump.
    std::vector<std::pair<std::string, std::string>> sections;
    // Each pass cuts out one section: the name up to the newline, the body up to the next marker
    // or the end of the text. "== A\n-|61\n== B\n" gives A with "-|61\n" and B with an empty body.
    // The dump's own output has no equals sign, so a marker cannot turn up inside a body.
    for (size_t at = expected.find("== "); at != std::string::npos;) {
        const size_t nameEnd = expected.find('\n', at);
        const size_t next = expected.find("== ", nameEnd);
        sections.emplace_back(
            expected.substr(at + 3, nameEnd - at - 3),
            expected.substr(nameEnd + 1,
                            (next == std::string::npos ? expected.size() : next) - nameEnd - 1));
        at = next;
    }
    // Without this count, output with no sections would skip the loop below and pass.
    ASSERT_EQ(sections.size(), 5u);
    for (const auto& [name, want] : sections) {
        auto t = Table::open(dir / name, {OpenMode::Shared, true, false});
        ASSERT_OK(t);
        EXPECT_EQ(dump(*t), want) << name;
    }
    auto t = Table::open(dir / "PYNULL", {OpenMode::Shared, true, false});
    ASSERT_OK(t);
    EXPECT_EQ(t->header().fileType, 0x30);
    // python3-dbf stores None as blanks and leaves the NULL bits clear, so here the values are
    // blank, not NULL (table_test checks real NULL bits).
    EXPECT_EQ(t->header().nullFlags.width, 1);
    EXPECT_EQ(t->field(1).nullBit, 1);
    EXPECT_FALSE(t->value(1, 1)->isNull());
    EXPECT_EQ(t->fieldCount(), 4);  // _NullFlags is not a user field
    auto fox = Table::open(dir / "PYFOX", {OpenMode::Shared, true, false});
    ASSERT_OK(fox);
    // 0xF5 marks a FoxPro 2 table with a memo file, 0x30 above a Visual FoxPro one, so both header
    // forms are read.
    EXPECT_EQ(fox->header().fileType, 0xF5);
    EXPECT_EQ(fox->field(1).width, 10);
}

TEST(Interop, Python3DbfReadsExactlyWhatWeWrite) {
    SKIP_WITHOUT_PYTHON3_DBF();
    testing::TempDir dir;
    {
        // Types with a fixed size are given width 0 and leave the width to the engine.
        auto t = Table::create(dir / "ours", {{"NAME", 'C', 10, 0},
                                              {"AMT", 'N', 8, 2},
                                              {"QTY", 'N', 5, 0},
                                              {"RATE", 'F', 10, 3},
                                              {"DUE", 'D', 0, 0},
                                              {"PAID", 'L', 0, 0},
                                              {"NOTES", 'M', 0, 0},
                                              {"CNT", 'I', 0, 0},
                                              {"STAMP", 'T', 0, 0},
                                              {"PRICE", 'Y', 0, 0},
                                              {"RATIO", 'B', 0, 2}});
        ASSERT_OK(t);
        // Lengths on both sides of 512, an empty memo, and one that runs over many blocks.
        const size_t sizes[] = {0, 1, 511, 512, 513, 100000};
        for (int i = 0; i < 6; ++i) {
            auto r = t->appendBlank();
            ASSERT_OK(r);
            // In field order, since the loop below stores values[f] into field f. The explicit
            // length 4 for the name keeps its zero byte, which would otherwise end the string. The
            // CNT values start one above the lowest 32-bit integer.
            const std::vector<Value> values = {
                Value::character(std::string("c\x00\xA0\xFF", 4) + std::to_string(i)),
                Value::number(2.675 * i - 3),
                Value::number(-7 * i),
                Value::number(0.0625 * i),
                Value::date(Date::fromYmd(1999, 12, 28 + i)),
                Value::logical(i % 2 == 1),
                Value::character(memoBytes(sizes[i])),
                Value::number(-2147483647 + i),
                Value::dateTime(
                    DateTime{Date::fromYmd(2026, 1, 2 + i).jd, 1000 * (3600 * i + 61) + i}),
                Value::number(12.3456 * i),
                Value::number(i * 1e12 + 0.25)};
            for (int f = 0; f < t->fieldCount(); ++f)
                ASSERT_OK(t->replace(*r, f, values[static_cast<size_t>(f)]));
        }
        // Row 7 stays blank, so the empty form of every field type is compared too. Deleting rows
        // 2 and 7 tries the mark on a filled row and on a blank one.
        ASSERT_OK(t->appendBlank());
        ASSERT_OK(t->setDeleted(2, true));
        ASSERT_OK(t->setDeleted(7, true));
        // Closed before the other implementation reads, so that it finds finished files.
        ASSERT_OK(t->close());
    }
    {  // the same rows in the older format, through copy
        auto t = Table::open(dir / "ours", {OpenMode::Shared, true, false});
        ASSERT_OK(t);
        // dBASE III has no integer, datetime, currency or double fields, so the copy goes through
        // a table of four plain types. appendFrom pairs fields by name, which drops the other
        // columns.
        auto older = Table::create(
            dir / "older",
            {{"NAME", 'C', 10, 0}, {"AMT", 'N', 8, 2}, {"DUE", 'D', 0, 0}, {"PAID", 'L', 0, 0}});
        ASSERT_OK(older);
        ASSERT_OK(older->appendFrom(*t));
        ASSERT_OK(older->copyTo(dir / "ourdb3", {}, TableFormat::DbaseIII));
    }
    // The script gets the bare path, so the name must match the upper-case file on disk.
    for (const char* name : {"OURS", "OURDB3"}) {
        auto t = Table::open(dir / name, {OpenMode::Shared, true, false});
        ASSERT_OK(t);
        int code = -1;
        const std::string theirs =
            runCommand("/usr/bin/python3 " + kScript + " read " + (dir / name) + ".DBF", code);
        ASSERT_EQ(code, 0) << "python3-dbf failed: " << theirs;
        EXPECT_EQ(theirs, dump(*t)) << name;
        // Guards against two empty or nearly empty dumps being equal.
        EXPECT_GT(theirs.size(), 50u);
    }
}

// Amounts at two places and rates at five, as interop.py's MONEY: exact both ways.
constexpr std::pair<const char*, const char*> kMoney[] = {
    {"0.01", "0.00001"},        {"-0.01", "-0.14500"},        {"4.10", "15.00000"},
    {"0.62", "3.14159"},        {"1234567.89", "1234.56789"}, {"-999999.99", "-9999.99999"},
    {"99999999.99", "0.61500"}, {"0.00", "20.00000"}};

TEST(Interop, AmountsAndRatesRoundTripExactlyAtTwoAndFivePlaces) {
    testing::TempDir dir;
    int code = -1;
    const std::string written =
        runCommand("/usr/bin/python3 " + kScript + " money " + dir.path(), code);
    ASSERT_EQ(code, 0) << "python3-dbf failed: " << written;
    // Written in the dump's format; no row is deleted, so each line starts with '-'. The strings
    // already have two and five decimals, as the dump prints them.
    std::string expected;
    for (const auto& [amount, rate] : kMoney)
        expected += std::string("-|") + amount + "|" + rate + "\n";
    {  // what python3-dbf wrote, read here as exact decimals
        auto t = Table::open(dir / "PYMONEY", {OpenMode::Shared, true, false});
        ASSERT_OK(t);
        ASSERT_EQ(t->recordCount().value(), std::size(kMoney));
        for (uint32_t r = 1; r <= std::size(kMoney); ++r) {
            const Value amount = t->value(r, 0).value();
            const Value rate = t->value(r, 1).value();
            // Asserted before decimal() is used, so that the comparison is between decimals and
            // not between rounded doubles.
            ASSERT_TRUE(amount.isExact() && rate.isExact());
            EXPECT_EQ(amount.decimal(), Decimal::parse(kMoney[r - 1].first).value());
            EXPECT_EQ(rate.decimal(), Decimal::parse(kMoney[r - 1].second).value());
        }
        EXPECT_EQ(dump(*t), expected);
    }
    {  // ours, read there
        // Twelve characters hold the longest entries: "99999999.99" and "-9999.99999" take eleven
        // each.
        auto t = Table::create(dir / "ourmoney", {{"AMT", 'N', 12, 2}, {"RATE", 'N', 12, 5}});
        ASSERT_OK(t);
        for (const auto& [amount, rate] : kMoney) {
            auto r = t->appendBlank();
            ASSERT_OK(r);
            // Values enter as parsed decimals because most such fractions, 0.01 or 0.145 for
            // instance, have no exact double.
            ASSERT_OK(t->replace(*r, 0, Value::fromDecimal(Decimal::parse(amount).value())));
            ASSERT_OK(t->replace(*r, 1, Value::fromDecimal(Decimal::parse(rate).value())));
        }
        ASSERT_OK(t->close());
    }
    const std::string theirs =
        runCommand("/usr/bin/python3 " + kScript + " read " + (dir / "OURMONEY") + ".DBF", code);
    ASSERT_EQ(code, 0) << "python3-dbf failed: " << theirs;
    EXPECT_EQ(theirs, expected);
}

}  // namespace
}  // namespace kelvora::dbf
