/*
 * Tests the small expression language of the print layouts in its two stages: Expression::parse
 * accepts or refuses the text, then evaluate computes a value, asking a callback for each name and
 * using a DateStyle for dates. Most tests go through the helper run, which does both against a
 * fixed set of values. The others compare number output with the table engine's STR(), and check
 * date formats, the date order of a locale and what counts as true.
 */
#include "platform/print/expression.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>

#include "platform/dbf/session.h"

namespace kelvora::print {
namespace {

// Returns the value, or the error as text with a prefix that tells a parse error from an
// evaluation error. A failing case therefore shows its reason in the comparison.
QVariant run(const char* text, const DateStyle& style = {}) {
    // The keys must be in lower case because the lookup below lowers each name it is asked for.
    // That is how ITEM_NO and PARAMS.ffl_no are found.
    static const QHash<QString, QVariant> values = {
        {QStringLiteral("item_no"), QStringLiteral(" 000123  ")},
        {QStringLiteral("retail_ea"), 1234.5},
        {QStringLiteral("qty"), 0},
        {QStringLiteral("a_date"), QDate(2026, 3, 7)},
        {QStringLiteral("newpage"), true},
        {QStringLiteral("params.ffl_no"), QStringLiteral("1-59-012-01-2A-12345")},
        {QStringLiteral("comp_dat"), QStringLiteral("12 Main St\r\nSpringfield\r\n555-1234")},
        {QStringLiteral("m4473_list"),
         QStringList{QStringLiteral("REMINGTON"), QStringLiteral("MK-XX")}},
        {QStringLiteral("blank"), QStringLiteral("   ")},
    };
    const auto e = Expression::parse(QString::fromUtf8(text));
    if (!e) return QStringLiteral("parse error: ") + e.status().message();
    const auto v = e->evaluate(
        [](const QString& name) -> std::optional<QVariant> {
            const auto it = values.constFind(name.toLower());
            // An empty optional means that the name is unknown, which is different from a known
            // name with an empty value.
            if (it == values.constEnd()) return std::nullopt;
            return *it;
        },
        style);
    if (!v) return QStringLiteral("error: ") + v.status().message();
    return *v;
}

TEST(Expression, EvaluatesNamesAndFormatters) {
    // List items and lines count from 1. Past the end, a list gives a null value and line() an
    // empty string. num() pads on the left: 1234.5 with width 9 and 2 places is "  1234.50". With
    // width 3 and no places it rounds to 1235 and keeps all four digits.
    const struct {
        const char* expr;
        QVariant expected;
    } cases[] = {
        {"item_no", QStringLiteral(" 000123  ")},
        {"ITEM_NO", QStringLiteral(" 000123  ")},
        {"trim(item_no)", QStringLiteral("000123")},
        {"rtrim(item_no)", QStringLiteral(" 000123")},
        {"ltrim(item_no)", QStringLiteral("000123  ")},
        {"left(trim(item_no), 3)", QStringLiteral("000")},
        {"right(trim(item_no),2)", QStringLiteral("23")},
        {"upper('abc')", QStringLiteral("ABC")},
        {"num(retail_ea, 9, 2)", QStringLiteral("  1234.50")},
        {"num(retail_ea, 3, 0)", QStringLiteral("1235")},  // wider when it does not fit
        {"date2(a_date)", QStringLiteral("03/07/26")},
        {"date4(a_date)", QStringLiteral("03/07/2026")},
        {"PARAMS.ffl_no", QStringLiteral("1-59-012-01-2A-12345")},
        {"m4473_list[2]", QStringLiteral("MK-XX")},
        {"m4473_list[3]", QVariant()},
        {"line(comp_dat, 2)", QStringLiteral("Springfield")},
        {"line(comp_dat, 9)", QString()},
        {"concat(trim(item_no), \" - \", 'x')", QStringLiteral("000123 - x")},
        {"not(newpage)", false},
        {"empty(qty)", true},
        {"empty(blank)", true},
        {"empty(item_no)", false},
        {"eq(qty, 0)", true},
        {"eq(item_no, ' 000123')", true},  // trailing blanks do not count
        {"ne(qty, 1)", true},
        {"and(newpage, eq(qty, 0))", true},
        {"or(empty(item_no), not(newpage))", false},
        {"12.5", QVariant::fromValue(dbf::Decimal::parse("12.5").value())},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.expr), c.expected) << c.expr;
}

// The layouts' num() and the table engine's STR() print an amount through one routine.
TEST(Expression, NumPrintsAnAmountAsStrDoes) {
    dbf::Session session;
    // AMT has three decimals, so that values such as 0.615 reach STR() without being rounded
    // first.
    auto area = session.createCursor("T", {{"AMT", 'N', 12, 3}});
    ASSERT_TRUE(area.ok());
    // Most of these sit exactly on a half cent or close to zero, where rounding errors show.
    // 99999.995 rounds to 100000.00 and -99999.99 is also nine characters long, so neither fits
    // the width of 8.
    for (const char* text : {"0.615", "2.675", "-0.145", "1.005", "0.005", "-0.004", "1234.5",
                             "99999.995", "-99999.99"}) {
        const dbf::Decimal amount = dbf::Decimal::parse(text).value();
        ASSERT_TRUE((*area)->appendRow(dbf::Row{{dbf::Value::fromDecimal(amount)}, false}).ok());
        const auto str = (*area)->evaluate("STR(AMT, 8, 2)");
        ASSERT_TRUE(str.ok());
        const auto num = Expression::parse(QStringLiteral("num(amt, 8, 2)"));
        ASSERT_TRUE(num.ok());
        // The callback answers with the same amount whatever the name, so both printers start from
        // one decimal value.
        const auto printed = num->evaluate(
            [&](const QString&) -> std::optional<QVariant> { return QVariant::fromValue(amount); },
            {});
        ASSERT_TRUE(printed.ok());
        // Where the places fit the width both print alike; beyond, STR() gives up places and num()
        // widens.
        if (amount.fieldText(8, 2))
            EXPECT_EQ(printed->toString().toStdString(), str->bytes()) << text;
        else
            EXPECT_EQ(printed->toString().toStdString(), amount.text(2)) << text;
    }
    // An exact decimal half rounds away from zero, giving 0.62, and two blanks fill the width of
    // 6.
    EXPECT_EQ(formatNumber(dbf::Decimal::parse("0.615").value(), 6, 2), QStringLiteral("  0.62"));
}

TEST(Expression, DateOrderAndYearsFollowTheStyle) {
    // A bare date keeps its type; the style matters only once the date is turned into text.
    EXPECT_EQ(run("a_date", {DateOrder::DMY, 4}), QVariant(QDate(2026, 3, 7)));
    // The function name fixes the number of year digits and the style gives only the order: date4
    // prints 2026 although the style asks for two digits, and date2 below prints 26 although it
    // asks for four.
    EXPECT_EQ(run("date4(a_date)", {DateOrder::DMY, 2}), QStringLiteral("07/03/2026"));
    EXPECT_EQ(run("date2(a_date)", {DateOrder::YMD, 4}), QStringLiteral("26/03/07"));
    EXPECT_EQ(formatDate(QDate(1999, 12, 31), {DateOrder::MDY, 4}), QStringLiteral("12/31/1999"));
    // An invalid date prints as eight blanks, the width of a date with a two-digit year, so
    // columns stay aligned.
    EXPECT_EQ(formatDate(QDate(), {DateOrder::MDY, 2}), QStringLiteral("        "));
}

TEST(DateStyle, OrderComesFromTheLocale) {
    EXPECT_EQ(dateOrderOf(QLocale(QLocale::English, QLocale::UnitedStates)), DateOrder::MDY);
    EXPECT_EQ(dateOrderOf(QLocale(QLocale::German, QLocale::Germany)), DateOrder::DMY);
    // Same language as the first case but another country, so the order has to come from the
    // territory.
    EXPECT_EQ(dateOrderOf(QLocale(QLocale::English, QLocale::UnitedKingdom)), DateOrder::DMY);
    EXPECT_EQ(dateOrderOf(QLocale(QLocale::Japanese, QLocale::Japan)), DateOrder::YMD);
}

TEST(Expression, RefusesAnythingButTheSmallLanguage) {
    // All of these must fail in parse, before any value is looked up: unknown functions,
    // operators, missing brackets or arguments, an open string, an index that is zero or not a
    // number, text after the end, and an empty part in a dotted name.
    for (const char* bad :
         {"", "system('rm -rf /')", "item_no + 1", "trim(", "trim(item_no", "left(item_no)",
          "\"open", "m4473_list[0]", "m4473_list[x]", "item_no; qty", "a..b"}) {
        const auto e = Expression::parse(QString::fromUtf8(bad));
        EXPECT_FALSE(e.ok()) << bad;
    }
}

TEST(Expression, UnknownNameIsAnError) {
    // The name is well formed, so parsing succeeds and the error comes from evaluation, when the
    // callback finds no value.
    EXPECT_EQ(run("trim(nosuchfield)"),
              QStringLiteral("error: Variable 'nosuchfield' is not found"));
}

TEST(Expression, Truth) {
    // Null, blank text, zero and an invalid date count as false; other text, a nonzero number even
    // if negative, and a valid date count as true.
    EXPECT_FALSE(isTrue(QVariant()));
    EXPECT_FALSE(isTrue(QStringLiteral("  ")));
    EXPECT_TRUE(isTrue(QStringLiteral("x")));
    EXPECT_FALSE(isTrue(0.0));
    EXPECT_TRUE(isTrue(-1));
    EXPECT_FALSE(isTrue(QDate()));
    EXPECT_TRUE(isTrue(QDate(2026, 1, 1)));
}

}  // namespace
}  // namespace kelvora::print
