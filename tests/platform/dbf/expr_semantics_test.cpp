// The value rules of the expression language, as tables of {text, expected value}.

#include <gtest/gtest.h>

#include "expr_fake_row.h"
#include "platform/dbf/expression.h"

namespace kelvora::dbf {
namespace {

using namespace kelvora::dbf::testing;

// The type of the expected value is part of the expectation: a text "3" does not satisfy a case
// that expects the number 3.
struct Case {
    const char* text;
    Value expected;
};

// Gives a value as text with its type in front, so comparing two such texts checks type and
// content at once and a failure prints both sides readably. Bytes outside printable ASCII are
// spelled as numbers, which keeps a zero byte distinct from a blank in the message.
std::string show(const Value& v) {
    switch (v.type()) {
        case ValueType::Character: {
            std::string out = "C\"";
            for (unsigned char c : v.bytes()) {
                if (c >= 0x20 && c < 0x7F) {
                    out.push_back(static_cast<char>(c));
                } else {
                    out += "\\x" + std::to_string(c);
                }
            }
            return out + "\"";
        }
        case ValueType::Numeric:
            return "N " + std::to_string(v.number());
        case ValueType::Date:
            return "D " + v.date().dtos();
        case ValueType::Logical:
            return v.logical() ? ".T." : ".F.";
        case ValueType::DateTime:
            return "T " + std::to_string(v.dateTime().jd) + "/" + std::to_string(v.dateTime().msec);
        case ValueType::Null:
            return "null";
    }
    return "?";
}

// Compiles and evaluates each case against the same row. A failed ASSERT leaves this function
// only, not the calling test: the rest of this table is skipped, but a later expectAll() in the
// same test still runs. A wrong value is an EXPECT, so the cases after it are still checked. The
// row is not const because binder() may build its binder on first use.
void expectAll(FakeRow& row, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        CompileResult compiled = compile(c.text, row.binder());
        ASSERT_TRUE(compiled.ok()) << c.text << ": " << compiled.error().message;
        // Declared inside the loop so that each case starts from a fresh value and cannot match by
        // what the previous case left behind.
        Value out;
        Status status = compiled.value().evaluate(row, out);
        ASSERT_TRUE(status.ok()) << c.text << ": " << status.message();
        // Numbers are compared as doubles, within a few units in the last place, because show()
        // prints six decimals and would take 0.0000001 for 0. When just one side is numeric, the
        // comparison below fails on the differing type prefix.
        if (c.expected.type() == ValueType::Numeric && out.type() == ValueType::Numeric) {
            EXPECT_DOUBLE_EQ(out.number(), c.expected.number()) << c.text;
        } else {
            EXPECT_EQ(show(out), show(c.expected)) << c.text;
        }
    }
}

// The right side sets how far the comparison reaches. The rows fit one procedure: compare over the
// shorter length, then require the rest of the right side to be blank. So 'ABCD' = 'AB' matches on
// two bytes, 'AB' = 'ABCD' fails on the leftover CD, and anything equals ''. A right side of
// blanks is not the same as an empty one: 'AB' = '  ' already differs at the first byte.
TEST(ExprCompare, TextEqualityIsNotExactByDefault) {
    FakeRow row = sampleRow();
    expectAll(row, {
                       {"'ABCD' = 'AB'", L(true)},
                       {"'AB' = 'ABCD'", L(false)},
                       {"name = ''", L(true)},
                       {"'' = 'A'", L(false)},
                       {"name = 'Smith'", L(true)},
                       {"name = 'Smi'", L(true)},
                       {"'Smi' = name", L(false)},
                       {"'AB' = 'AB  '", L(true)},  // trailing blanks never count
                       {"'AB  ' = 'AB'", L(true)},
                       {"'AB' = '  '", L(false)},
                       {"'ABCD' <> 'AB'", L(false)},  // the negation of =
                       {"'AB' != 'ABCD'", L(true)},
                       {"'AB' # 'AB'", L(false)},
                       {"category = CHR(33)", L(true)},  // a prefix compare on binary bytes
                       {"category = CHR(33) + CHR(5) + CHR(0)", L(true)},
                       {"category = CHR(33) + CHR(6)", L(false)},
                   });
}

// Here the order of the operands does not matter: the shorter text is taken as if filled with
// blanks to the length of the longer. 'Smith' therefore equals the ten-character name field, while
// '' does not, since S differs from a blank.
TEST(ExprCompare, ExactModeAndDoubleEqualPadTheShorterWithBlanks) {
    FakeRow row = sampleRow();
    expectAll(row, {
                       {"'Pawn  ' == 'Pawn'", L(true)},
                       {"'Pawn' == 'Pawn  '", L(true)},
                       {"'AB' == 'ABC'", L(false)},
                       {"'ABC' == 'AB'", L(false)},
                       {"name == 'Smith'", L(true)},
                       {"name == ''", L(false)},
                       {"'' == '   '", L(true)},
                       {"CHR(0) == ' '", L(false)},  // zero bytes are data, not blanks
                       {"REPLICATE(CHR(0),8) == REPLICATE(CHR(0),8)", L(true)},
                   });
    // With exact on, = follows the padding rule of ==, and <>, > and INLIST() change with it.
    // 'ABCD' > 'AB' becomes true because C is now compared with a blank, and 'Buyer' no longer
    // matches 'Buy' by its prefix.
    row.settingsValue.exact = true;
    expectAll(row, {
                       {"'ABCD' = 'AB'", L(false)},
                       {"'AB' = 'AB  '", L(true)},
                       {"name = 'Smith'", L(true)},
                       {"name = 'Smi'", L(false)},
                       {"name = ''", L(false)},
                       {"'ABCD' <> 'AB'", L(true)},
                       {"'ABCD' > 'AB'", L(true)},
                       {"INLIST('Buyer', 'Buy', 'Pawn')", L(false)},
                   });
}

// One compiled expression is evaluated three times while the setting goes off, on and off again.
// Compiling the mode in, or remembering it from the first evaluation, would break the second or
// third check. A stored filter thus follows the session's current setting without being compiled
// again.
TEST(ExprCompare, ExactModeIsReadAtEvaluationNotAtCompileTime) {
    FakeRow row = sampleRow();
    CompileResult compiled = compile("name = 'Smi'", row.binder());
    ASSERT_TRUE(compiled.ok());
    std::vector<Expression> kept;  // a compiled expression can be moved into storage
    // Moves the expression out of the result, so compiled must not be used for evaluation after
    // this; the checks below go through kept.
    kept.push_back(std::move(compiled).value());
    EXPECT_TRUE(*kept[0].test(row));
    row.settingsValue.exact = true;
    EXPECT_FALSE(*kept[0].test(row));
    row.settingsValue.exact = false;
    EXPECT_TRUE(*kept[0].test(row));
}

// Ordering uses the same reach as =, so swapping the operands does not simply mirror the result:
// 'AB' < 'ABCD' is true, yet 'ABCD' > 'AB' is false because the two count as equal over two bytes.
// Bytes must be compared unsigned; as a signed char, 200 would be -56 and sort before z. Digits
// held as text order correctly only at equal width, as in '0000099' < '0000100'.
TEST(ExprCompare, OrderingIsBytewiseUnsigned) {
    FakeRow row = sampleRow();
    expectAll(row, {
                       {"'AB' < 'ABCD'", L(true)},
                       {"'ABCD' < 'AB'", L(false)},
                       {"'ABCD' > 'AB'", L(false)},  // not exact: equal as far as the right reaches
                       {"'ABCD' >= 'AB'", L(true)},
                       {"'ABCD' <= 'AB'", L(true)},
                       {"'AB ' < 'AB'", L(false)},
                       {"'0000099' < '0000100'", L(true)},
                       {"'999900' > '999899'", L(true)},
                       {"'ZZZZZZY' > 'ZZZZZZX'", L(true)},
                       {"'9' < 'A'", L(true)},  // digits before capitals, as the numbering needs
                       {"'Z' < 'a'", L(true)},
                       {"CHR(200) > 'z'", L(true)},  // unsigned bytes
                       {"CHR(0) < ' '", L(true)},
                   });
}

// The empty date is an ordinary value below the real dates here, not an unknown: due < DATE() + 1
// is true, while BETWEEN() rejects it for lying under the lower bound. The stamp row differs by
// one second, so the time takes part in the comparison. An empty text is not found by $, unlike
// std::string::find, which reports a match at position 0.
TEST(ExprCompare, OtherTypes) {
    FakeRow row = sampleRow();
    expectAll(row, {
                       {"1 = 1.0", L(true)},
                       {"2 < 10", L(true)},
                       {"-1 < 0", L(true)},
                       {"qty * price = 37.5", L(true)},
                       {"{} < {^1900-01-01}", L(true)},  // the empty date sorts first
                       {"{} = {}", L(true)},
                       {"due = {}", L(true)},
                       {"due < DATE() + 1", L(true)},  // so an empty due date counts as overdue
                       {"a_date <= {^2024-02-28}", L(true)},
                       {"BETWEEN(due, {^2024-01-01}, {^2024-12-31})", L(false)},
                       {"BETWEEN(a_date, {^2024-01-01}, {^2024-12-31})", L(true)},
                       {".F. < .T.", L(true)},
                       {"flag = .T.", L(true)},
                       {"stamp > {^2024-03-05 14:29:59}", L(true)},
                       {"'AB' $ 'xABy'", L(true)},
                       {"'ab' $ 'xABy'", L(false)},  // case-sensitive
                       {"'' $ 'abc'", L(false)},
                       {"'abc' $ ''", L(false)},
                   });
}

// Rounding works on the decimal digits, half away from zero: 2.675 is stored as a double slightly
// below that, yet must give 2.68, and -1.5 gives -2. The width is 10 when not given. If the text
// is too wide, decimals go first: 1234.5 in width 5 with 2 decimals has no room for a point and a
// digit, so it is rounded to 1235. If the whole part or its sign still does not fit, the field is
// filled with asterisks, as for -10 in width 2. A result of zero carries no minus sign.
TEST(ExprStr, RoundsOnTheDecimalValueAndOverflowsToAsterisks) {
    FakeRow row = sampleRow();
    expectAll(row, {
                       {"STR(8.995,5,2)", C(" 9.00")},
                       {"STR(2.675,6,2)", C("  2.68")},
                       {"STR(123)", C("       123")},
                       {"STR(0.5)", C("         1")},
                       {"STR(-1.5,4)", C("  -2")},
                       {"STR(2.5,3)", C("  3")},
                       {"STR(-0.004,6,2)", C("  0.00")},
                       {"STR(12,2)", C("12")},
                       {"STR(5,2)", C(" 5")},
                       {"STR(1234,3)", C("***")},
                       {"STR(-10,2)", C("**")},
                       {"STR(123456789012)", C("**********")},
                       {"STR(3.14159,4,3)", C("3.14")},  // decimals that do not fit are dropped
                       {"STR(99999.995,8,2)", C("100000.0")},
                       {"STR(1234.5,5,2)", C(" 1235")},
                       {"STR(price,8,2)", C("   12.50")},
                       {"STR(qty,0)", C("")},
                       {"LTRIM(STR(42))", C("42")},
                   });
}

// Tab, carriage return and line feed count as blank along with the space, but a zero byte does
// not. Treating zero bytes as blank would make a binary field of eight zeros look unfilled. For
// the other types, 0, .F. and the empty date are empty, and a small number such as 0.01 is not.
TEST(ExprEmpty, BlanksAreEmptyZeroBytesAreData) {
    FakeRow row = sampleRow();
    expectAll(row, {
                       {"EMPTY('')", L(true)},
                       {"EMPTY('   ')", L(true)},
                       {"EMPTY(CHR(9) + CHR(13) + CHR(10) + ' ')", L(true)},
                       {"EMPTY(CHR(0))", L(false)},
                       {"EMPTY(REPLICATE(CHR(0), 8))", L(false)},
                       {"EMPTY(' x ')", L(false)},
                       {"EMPTY(0)", L(true)},
                       {"EMPTY(0.01)", L(false)},
                       {"EMPTY({})", L(true)},
                       {"EMPTY(due)", L(true)},
                       {"EMPTY(a_date)", L(false)},
                       {"EMPTY(.F.)", L(true)},
                       {"EMPTY(flag)", L(false)},
                       {"EMPTY(memo)", L(true)},
                       {"!EMPTY(name)", L(true)},
                   });
}

// Minus on text moves the left side's trailing blanks to the end and keeps the total length: 'ab
// ' - 'cd' has six characters, like the sum. Numbers added to a date are days, to a date with time
// seconds, so stamp + 36000 is ten hours on and passes midnight. The empty date plus 5 stays
// empty. NOT binds looser than a comparison, so NOT 1 = 2 negates the whole of 1 = 2.
TEST(ExprOperators, ArithmeticConcatenationAndDates) {
    FakeRow row = sampleRow();
    expectAll(row, {
                       {"2 + 3 * 4", N(14)},
                       {"(2 + 3) * 4", N(20)},
                       {"7 / 2", N(3.5)},
                       {"-qty", N(-3)},
                       {"- -2", N(2)},
                       {"+2", N(2)},
                       {"10 - 2 - 3", N(5)},
                       {"'ab  ' + 'cd'", C("ab  cd")},
                       {"'ab  ' - 'cd'", C("abcd  ")},
                       {"name - '!'", C("Smith!     ")},
                       {"{^2024-02-28} + 2", D(2024, 3, 1)},
                       {"2 + {^2024-02-28}", D(2024, 3, 1)},
                       {"{^2024-03-01} - 1", D(2024, 2, 29)},
                       {"{^2024-03-05} - {^2024-02-28}", N(6)},
                       {"DATE() - a_date", N(6)},
                       {"{^2025-01-01} - {^2024-01-01}", N(366)},
                       {"{} + 5", Value::date(Date{})},
                       {"stamp + 3600", T(2024, 3, 5, 15, 30, 0)},
                       {"stamp + 36000", T(2024, 3, 6, 0, 30, 0)},
                       {"stamp - {^2024-03-05 14:00:00}", N(1800)},
                       {".T. AND .F.", L(false)},
                       {".T. .AND. .T.", L(true)},
                       {".F. OR .T.", L(true)},
                       {".F..OR..F.", L(false)},
                       {"NOT .T.", L(false)},
                       {".NOT. .F.", L(true)},
                       {"!.F.", L(true)},
                       {"NOT 1 = 2", L(true)},
                       {"!flag OR qty > 2 AND price < 13", L(true)},
                       {".Y. AND !.N.", L(true)},
                       {"[a'b] + \"c\"", C("a'bc")},
                   });
}

// Case mapping covers bytes above 127 and is no plain shift by 32: 224 becomes 192, but 255
// becomes 159, and 247, 223 and 181 stay as they are. Positions count from 1, a start of 0 reads
// from the first character, and AT() gives 0 when nothing is found. Both PADL() and PADR() keep
// the left part when the text is too long. ALLTRIM() stops at a zero byte, so the blank behind a
// leading one remains.
TEST(ExprFunctions, Text) {
    FakeRow row = sampleRow();
    // Expected texts with a zero byte carry an explicit length, since a plain literal would end
    // there. The literal in the LOWER() case is split because the letters a and b would otherwise
    // be read as further digits of the hex escape before them.
    expectAll(
        row,
        {
            {"UPPER('abcXYZ09')", C("ABCXYZ09")},
            {"UPPER(CHR(224) + CHR(247) + CHR(254) + CHR(255) + CHR(154) + CHR(156) + CHR(158) + "
             "CHR(223) + CHR(181))",
             C("\xC0\xF7\xDE\x9F\x8A\x8C\x8E\xDF\xB5")},
            {"LOWER(CHR(192) + CHR(215) + CHR(222) + CHR(159) + CHR(138) + CHR(140) + CHR(142) + "
             "'AbZ' + CHR(0))",
             C(std::string("\xE0\xD7\xFE\xFF\x9A\x9C\x9E"
                           "abz\0",
                           11))},
            {"ALLTRIM('  ab  ')", C("ab")},
            {"ALLTRIM(CHR(0) + ' a ')", C(std::string("\0 a", 3))},
            {"TRIM('ab  ')", C("ab")},
            {"RTRIM(' ab  ')", C(" ab")},
            {"LTRIM('  ab ')", C("ab ")},
            {"ALLT(name)", C("Smith")},
            {"LEFT('abc', 2)", C("ab")},
            {"LEFT('abc', 5)", C("abc")},
            {"LEFT('abc', -1)", C("")},
            {"RIGHT('abc', 2)", C("bc")},
            {"RIGHT('abc', 9)", C("abc")},
            {"SUBSTR('abcdef', 2, 3)", C("bcd")},
            {"SUBSTR('abcdef', 4)", C("def")},
            {"SUBSTR('abc', 5, 2)", C("")},
            {"SUBSTR('abc', 0, 2)", C("ab")},
            {"SUBS('abc', 2)", C("bc")},
            {"LEN('abc ')", N(4)},
            {"LEN(name)", N(10)},
            {"LEN(memo)", N(0)},
            {"VAL(' 12.5xyz')", N(12.5)},
            {"VAL('-3')", N(-3)},
            {"VAL('+.5')", N(0.5)},
            {"VAL('abc')", N(0)},
            {"CHR(65)", C("A")},
            {"CHR(0)", C(std::string(1, '\0'))},
            {"ASC('A')", N(65)},
            {"ASC(CHR(200))", N(200)},
            {"ASC(category)", N(33)},
            {"ASC('')", N(0)},
            {"REPLICATE('ab', 3)", C("ababab")},
            {"REPL(CHR(0), 2)", C(std::string(2, '\0'))},
            {"REPLICATE('x', 0)", C("")},
            {"SPACE(3)", C("   ")},
            {"PADL('ab', 4)", C("  ab")},
            {"PADR('ab', 4, '*')", C("ab**")},
            {"PADL('abcdef', 3)", C("abc")},
            {"PADR('abcdef', 3)", C("abc")},
            {"AT('b', 'abcb')", N(2)},
            {"AT('b', 'abcb', 2)", N(4)},
            {"AT('z', 'abc')", N(0)},
            {"AT('', 'abc')", N(0)},
            {"'SER#' + UPPER(ALLTRIM(' ab1 ')) $ UPPER('Mfg: x' + CHR(13) + CHR(10) + "
             "'Ser#AB123;')",
             L(true)},
        });
}

TEST(ExprFunctions, NumbersLogicAndRow) {
    FakeRow row = sampleRow();
    row.deleted_ = true;
    // Differs from the value 77 of the field named recno, so the cases below show whether a name
    // was taken as the function or as the field.
    row.recno_ = 42;
    expectAll(row, {
                       {"DELETED()", L(true)},
                       {"!DELETED()", L(false)},
                       {"DELE()", L(true)},
                       {"RECNO()", N(42)},
                       {"recno", N(77)},  // the field, not the function
                       {"RECN() >= 40", L(true)},
                       {"IIF(.T., 'a', 'b')", C("a")},
                       {"IIF(qty > 5, 1, 2)", N(2)},
                       {"IIF(.F., 1/0, 3)", N(3)},  // only the chosen branch runs
                       {"INLIST('Buy', 'Pawn', 'Buy')", L(true)},
                       {"INLIST(ALLTRIM('Buy   '), 'Pawn', 'Buy')", L(true)},
                       {"INLIST(3, 1, 2)", L(false)},
                       {"BETWEEN(5, 1, 10)", L(true)},
                       {"BETWEEN(10, 1, 10)", L(true)},
                       {"BETWEEN(11, 1, 10)", L(false)},
                       {"ROUND(2.675, 2)", N(2.68)},
                       {"ROUND(-2.5, 0)", N(-3)},
                       {"ROUND(1250, -2)", N(1300)},
                       {"INT(-2.7)", N(-2)},
                       {"INT(2.7)", N(2)},
                       {"ABS(-3)", N(3)},
                       {"MAX(1, 5, 3)", N(5)},
                       {"MIN('b', 'a')", C("a")},
                       {"MAX({}, a_date)", D(2024, 2, 28)},
                       {"andy = 1", L(true)},  // a name that starts with AND
                       {"1 = 1 AND (2 = 3 OR 4 = 4)", L(true)},
                   });
}

// DTOS() of an empty date is eight blanks, which keeps the width of a filled one. CTOD() answers
// text that names no real day, such as month 13 or February 29 of 2023, with the empty date and no
// error. Two-digit years turn at 30 under the default settings: 29 is 2029 and 30 is 1930. The
// caret form puts the year first although the session's order is month first.
TEST(ExprFunctions, Dates) {
    FakeRow row = sampleRow();
    expectAll(row, {
                       {"DATE()", D(2024, 3, 5)},
                       {"DTOS({^2024-03-05} + 30)", C("20240404")},
                       {"DTOS({})", C("        ")},
                       {"DTOS(due)", C("        ")},
                       {"DTOS(stamp)", C("20240305")},
                       {"DTOC({^2024-03-05})", C("03/05/2024")},
                       {"DTOC({})", C("  /  /    ")},
                       {"DTOC({^2024-03-05}, 1)", C("20240305")},
                       {"CTOD('03/05/2024')", D(2024, 3, 5)},
                       {"CTOD('3/5/24')", D(2024, 3, 5)},
                       {"CTOD('03/05/45')", D(1945, 3, 5)},
                       {"CTOD('01/01/30')", D(1930, 1, 1)},
                       {"CTOD('01/01/29')", D(2029, 1, 1)},
                       {"CTOD('')", Value::date(Date{})},
                       {"CTOD('  /  /    ')", Value::date(Date{})},
                       {"CTOD('13/45/2024')", Value::date(Date{})},
                       {"CTOD('02/29/2023')", Value::date(Date{})},
                       {"CTOD('^2024-03-05')", D(2024, 3, 5)},
                       {"TTOD(stamp)", D(2024, 3, 5)},
                       {"TTOD({^2024-03-05 23:59:59})", D(2024, 3, 5)},
                       {"YEAR(a_date)", N(2024)},
                       {"MONTH(a_date)", N(2)},
                       {"DAY(a_date)", N(28)},
                       {"YEAR({})", N(0)},
                       {"MONTH(stamp)", N(3)},
                       {"date", D(2023, 12, 31)},  // the field named date
                       {"date < DATE()", L(true)},
                   });
    // The order applies both to writing and to reading, so text made by DTOC() can be read back by
    // CTOD() under the same settings.
    row.settingsValue.dateOrder = DateOrder::YMD;
    expectAll(row, {
                       {"DTOC({^2024-03-05})", C("2024/03/05")},
                       {"CTOD('2024/03/05')", D(2024, 3, 5)},
                   });
    row.settingsValue.dateOrder = DateOrder::DMY;
    // Without the century the text is eight characters wide instead of ten, for an empty date too.
    // Reading 24 back still gives 2024, as it lies below the default turning point.
    row.settingsValue.century = false;
    row.settingsValue.dateSeparator = '.';
    expectAll(row, {
                       {"DTOC({^2024-03-05})", C("05.03.24")},
                       {"DTOC({})", C("  .  .  ")},
                       {"CTOD('05.03.24')", D(2024, 3, 5)},
                   });
    // Drops the day-first, dotted settings from above, so that the next table differs from the
    // defaults at most in the two fields set below.
    row.settingsValue = EvalSettings{};
    row.settingsValue.centuryBase = 19;
    // Two-digit years below this number fall in the century after centuryBase, the others in
    // centuryBase itself: 09 gives 2009 and 10 gives 1910. A year written with four digits is
    // taken as it stands.
    row.settingsValue.rollover = 10;
    expectAll(row, {
                       {"CTOD('01/01/09')", D(2009, 1, 1)},
                       {"CTOD('01/01/10')", D(1910, 1, 1)},
                       {"CTOD('01/01/2009')", D(2009, 1, 1)},
                   });
}

}  // namespace
}  // namespace kelvora::dbf
