#include "platform/ui/date_format.h"

#include <gtest/gtest.h>

namespace kelvora::ui {
namespace {

TEST(DateFormat, OrderComesFromTheLocale) {
    EXPECT_EQ(dateOrderOf(QLocale(QLocale::English, QLocale::UnitedStates)), DateOrder::MDY);
    EXPECT_EQ(dateOrderOf(QLocale(QLocale::German, QLocale::Germany)), DateOrder::DMY);
    // Same language as the first line but another order, so the country must count as well as the
    // language.
    EXPECT_EQ(dateOrderOf(QLocale(QLocale::English, QLocale::UnitedKingdom)), DateOrder::DMY);
    EXPECT_EQ(dateOrderOf(QLocale(QLocale::Swedish, QLocale::Sweden)), DateOrder::YMD);
    EXPECT_EQ(dateOrderOf(QLocale(QLocale::Japanese, QLocale::Japan)), DateOrder::YMD);
}

TEST(DateFormat, TwoDigitDayAndMonthSlashAndYearDigitsPerOrder) {
    struct Case {
        DateOrder order;
        YearDigits years;
        const char* expected;
    };
    const QDate d(2026, 3, 7);
    const Case cases[] = {
        {DateOrder::MDY, YearDigits::Four, "03/07/2026"},
        {DateOrder::MDY, YearDigits::Two, "03/07/26"},
        {DateOrder::DMY, YearDigits::Four, "07/03/2026"},
        {DateOrder::DMY, YearDigits::Two, "07/03/26"},
        {DateOrder::YMD, YearDigits::Four, "2026/03/07"},
        {DateOrder::YMD, YearDigits::Two, "26/03/07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateFormat(c.order).text(d, c.years), QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(DateFormat(DateOrder::MDY).text(QDate()), QStringLiteral("  /  /    "));
    EXPECT_EQ(DateFormat(DateOrder::YMD).text(QDate(), YearDigits::Two),
              QStringLiteral("  /  /  "));
    EXPECT_EQ(DateFormat::timeText(QTime(7, 5, 9)), QStringLiteral("07:05:09"));
    EXPECT_EQ(DateFormat::timeText(QTime(23, 59, 0)), QStringLiteral("23:59:00"));
}

TEST(DateFormat, ParsesInItsOrderWithTheCenturyRule) {
    const DateFormat mdy(DateOrder::MDY), dmy(DateOrder::DMY), ymd(DateOrder::YMD);
    EXPECT_EQ(mdy.parse(QStringLiteral("3/7/2026")), QDate(2026, 3, 7));
    EXPECT_EQ(dmy.parse(QStringLiteral("07/03/2026")), QDate(2026, 3, 7));
    EXPECT_EQ(ymd.parse(QStringLiteral("2026/03/07")), QDate(2026, 3, 7));
    // The default rule splits at 30: 29 is read as 2029 and 30 as 1930.
    EXPECT_EQ(mdy.parse(QStringLiteral("12/31/29")), QDate(2029, 12, 31));
    EXPECT_EQ(mdy.parse(QStringLiteral("01/01/30")), QDate(1930, 1, 1));
    // Years from the second argument up fall in the given century, lower ones in the next. With 19
    // and 10, 10 gives 1910 and 09 gives 2009; with 20 and 50, 45 gives 2145.
    const CenturyRule shop = centuryRule(19, 10);
    EXPECT_EQ(mdy.parse(QStringLiteral("01/01/09"), shop), QDate(2009, 1, 1));
    EXPECT_EQ(mdy.parse(QStringLiteral("01/01/10"), shop), QDate(1910, 1, 1));
    EXPECT_EQ(mdy.parse(QStringLiteral("01/01/45"), centuryRule(20, 50)), QDate(2145, 1, 1));
    EXPECT_EQ(mdy.parse(QStringLiteral("01/01/55"), centuryRule(20, 50)), QDate(2055, 1, 1));
    // With century 0 the result fits the default split at 30, not the 50 passed here.
    EXPECT_EQ(mdy.parse(QStringLiteral("01/01/45"), centuryRule(0, 50)), QDate(1945, 1, 1));
    // Blank input must return a value holding a null date; an empty result would not compare equal
    // to it.
    EXPECT_EQ(mdy.parse(QStringLiteral("  /  /    ")), QDate());
    EXPECT_EQ(mdy.parse(QString()), QDate());
    EXPECT_FALSE(mdy.parse(QStringLiteral("02/30/2026")).has_value());
    EXPECT_FALSE(mdy.parse(QStringLiteral("13/01/2026")).has_value());
    EXPECT_FALSE(mdy.parse(QStringLiteral("1/1/202")).has_value());
    EXPECT_FALSE(mdy.parse(QStringLiteral("abc")).has_value());
}

}  // namespace
}  // namespace kelvora::ui
