// Money through the expression engine: N fields read as exact decimals, so ROUND(), STR(), a key
// and a filter give the same cent as the decimal type's own table of cases.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "table_test_support.h"

namespace kelvora::dbf {
namespace {

Decimal dec(const char* text) {
    return Decimal::parse(text).value();
}

Value evaluate(WorkArea& area, const std::string& expression) {
    auto v = area.evaluate(expression);
    EXPECT_TRUE(v.ok()) << expression << ": " << v.status().message();
    return v.ok() ? *v : Value();
}

// The benchmark fixture (written by another engine): AMOUNT N(8,2) of row i is i / 100.
TEST(MoneyExpressions, RoundOfAFifteenPercentShareOverTheFixtureIsExact) {
    testing::TempDir dir;
    for (const char* ext : {".dbf", ".fpt", ".cdx"})
        std::filesystem::copy_file(
            std::string(KELVORA_FIXTURES_DIR) + "/xbase/bench20000/BENCH" + ext,
            dir / (std::string("BENCH") + ext));
    Session session;
    auto area = session.open(dir / "BENCH.dbf");
    ASSERT_TRUE(area.ok()) << area.status().message();
    WorkArea& a = **area;
    ASSERT_TRUE(a.setOrder("").ok());
    ASSERT_TRUE(a.goTop().ok());
    int rows = 0;
    while (!a.eof()) {
        const int64_t cents = a.recno();  // amount = recno / 100
        const Value share = evaluate(a, "ROUND(AMOUNT * 0.15, 2)");
        ASSERT_TRUE(share.isExact());
        // Half away from zero on the exact value: (cents x 15 + 50) div 100, in cents.
        const Decimal want = Decimal((cents * 15 + 50) / 100).dividedBy(Decimal(100), 2);
        ASSERT_EQ(share.decimal(), want) << "row " << cents;
        ASSERT_EQ(share.decimal(), a.field("AMOUNT")->decimal().percent(Decimal(15), 2));
        ++rows;
        ASSERT_TRUE(a.skip().ok());
    }
    EXPECT_EQ(rows, 20000);
    // The row of the table of cases: 4.10 x 15 % = 0.615, rounded 0.62 (a double gives 0.61).
    ASSERT_TRUE(a.goTo(410).ok());
    EXPECT_EQ(evaluate(a, "STR(ROUND(AMOUNT * 0.15, 2), 6, 2)").bytes(), "  0.62");
    EXPECT_EQ(evaluate(a, "STR(AMOUNT * 0.15, 8, 3)").bytes(), "   0.615");
    EXPECT_TRUE(evaluate(a, "AMOUNT * 0.15 = 0.615").logical());
    // SUM over every shown row is exact too: 0.01 + ... + 200.00.
    ASSERT_TRUE(a.setFilter("").ok());
    auto total = a.sum("AMOUNT");
    ASSERT_TRUE(total.ok());
    EXPECT_EQ(*total, dec("2000100"));
}

TEST(MoneyExpressions, ArithmeticOnNumbersStaysExact) {
    Session session;
    auto area = session.createCursor("T", {{"AMT", 'N', 10, 3}});
    ASSERT_TRUE(area.ok());
    WorkArea& a = **area;
    ASSERT_TRUE(a.appendRow(Row{{Value::fromDecimal(dec("0.145"))}, false}).ok());
    ASSERT_TRUE(a.goTo(1).ok());
    struct Case {
        const char* expression;
        const char* expected;
    };
    for (const Case c :
         {Case{"STR(AMT, 10, 2)", "      0.15"}, Case{"STR(-AMT, 10, 2)", "     -0.15"},
          Case{"STR(0.1 + 0.2, 5, 2)", " 0.30"}, Case{"STR(ROUND(2.675, 2), 6, 2)", "  2.68"},
          Case{"STR(ROUND(1.005, 2), 6, 2)", "  1.01"},
          Case{"STR(ROUND(-0.004, 2), 6, 2)", "  0.00"}, Case{"STR(ROUND(1250, -2), 6)", "  1300"},
          Case{"STR(INT(-7.99), 4)", "  -7"}, Case{"STR(VAL('12.345') * 2, 8, 3)", "  24.690"},
          Case{"STR(1 / 3 * 3, 21, 18)", " 0.999999999999999999"},
          Case{"STR(AMT * 1000000000000000000000, 5)", "*****"}}) {
        const Value v = evaluate(a, c.expression);
        ASSERT_EQ(v.type(), ValueType::Character) << c.expression;
        EXPECT_EQ(v.bytes(), c.expected) << c.expression;
    }
    EXPECT_TRUE(evaluate(a, "0.1 + 0.2 = 0.3").logical());
    EXPECT_TRUE(evaluate(a, "AMT * 100 = 14.5").logical());
    // A value past the decimal range goes on as a double rather than wrapping.
    EXPECT_FALSE(evaluate(a, "100000000000000000000 * 100").isExact());
    EXPECT_GT(evaluate(a, "100000000000000000000 * 100").number(), 1e21);
}

TEST(MoneyExpressions, ATagOnStrOrdersAsTheRoundedAmounts) {
    Session session;
    auto area = session.createCursor("T", {{"AMT", 'N', 10, 3}});
    ASSERT_TRUE(area.ok());
    WorkArea& a = **area;
    const char* amounts[] = {"2.675", "0.145", "1.005",  "0.005", "2.674",
                             "0.154", "1.004", "99.995", "0.000", "10.125"};
    for (const char* s : amounts)
        ASSERT_TRUE(a.appendRow(Row{{Value::fromDecimal(dec(s))}, false}).ok());
    ASSERT_TRUE(a.store().createTag({"S", "STR(AMT, 10, 2)", "", false, false}).ok());
    ASSERT_TRUE(a.setOrder("S").ok());
    std::vector<std::pair<Decimal, uint32_t>> want;
    for (uint32_t r = 1; r <= std::size(amounts); ++r)
        want.emplace_back(dec(amounts[r - 1]).rounded(2), r);
    std::sort(want.begin(), want.end());
    std::vector<uint32_t> wantOrder, got;
    for (const auto& [amount, recno] : want)
        wantOrder.push_back(recno);
    ASSERT_TRUE(a.goTop().ok());
    while (!a.eof()) {
        got.push_back(a.recno());
        ASSERT_TRUE(a.skip().ok());
    }
    EXPECT_EQ(got, wantOrder);
    // The key of a row is the text STR() gives it.
    auto found = a.seek(Value::character("      2.68"));
    ASSERT_TRUE(found.ok() && *found);
    EXPECT_EQ(a.recno(), 1u);
}

// Typed amounts with more places than the field holds are rounded, not cut; an amount beyond the
// width is refused and nothing is written, in a table and in a cursor alike.
TEST(MoneyExpressions, StoringRoundsHalfAwayAndRefusesWhatDoesNotFit) {
    testing::TempDir dir;
    auto t = Table::create(dir / "amounts", {{"AMT", 'N', 8, 2}});
    ASSERT_OK(t);
    auto r = t->appendBlank();
    ASSERT_OK(r);
    Session session;
    auto cursor = session.createCursor("C", {{"AMT", 'N', 8, 2}});
    ASSERT_TRUE(cursor.ok());
    ASSERT_TRUE((*cursor)->appendBlank().ok());
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused, the field keeps what it had
    };
    for (const Case c :
         {Case{"0.145", "0.15"}, Case{"-0.145", "-0.15"}, Case{"2.675", "2.68"},
          Case{"1.005", "1.01"}, Case{"-0.004", "0.00"}, Case{"99999.994", "99999.99"},
          Case{"99999.995", nullptr}, Case{"-99999.99", nullptr}}) {
        const Value typed = Value::fromDecimal(dec(c.typed));
        const Decimal before = t->value(*r, 0).value().decimal();
        const Status s = t->replace(*r, 0, typed);
        const Status sc = (*cursor)->replace("AMT", typed);
        if (c.stored == nullptr) {
            EXPECT_EQ(s.code(), ErrorCode::NumericOverflow) << c.typed;
            EXPECT_EQ(sc.code(), ErrorCode::NumericOverflow) << c.typed;
            EXPECT_EQ(t->value(*r, 0).value().decimal(), before) << c.typed;
            continue;
        }
        ASSERT_OK(s);
        ASSERT_TRUE(sc.ok()) << sc.message();
        EXPECT_EQ(t->value(*r, 0).value().decimal(), dec(c.stored)) << c.typed;
        EXPECT_EQ((*cursor)->field("AMT")->decimal(), dec(c.stored)) << c.typed;
        EXPECT_EQ(t->value(*r, 0).value().decimal().text(2), c.stored) << c.typed;
    }
}

}  // namespace
}  // namespace kelvora::dbf
