// The date picker: the month's buttons, moves that keep the day cut to the month's end, the year
// limits, and the picker run through the scripted Ui.

#include "core/calendar.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "repair_test_support.h"

namespace kelvora::core {
namespace {

using namespace testing;

// Buttons count from Sunday at 0, and 0 stands for a blank button. December 2026 has two blanks in
// front, so day d is on button d + 1: the 21st on 22 and the 31st on 32.
TEST(CalendarMonthTest, FirstDayStandsUnderItsWeekday) {
    const auto days = CalendarMonth(QDate(2026, 12, 21)).buttons();  // 1 Dec 2026: a Tuesday
    EXPECT_EQ(days[0], 0);
    EXPECT_EQ(days[1], 0);
    EXPECT_EQ(days[2], 1);
    EXPECT_EQ(days[32], 31);
    EXPECT_EQ(days[33], 0);
    EXPECT_EQ(CalendarMonth(QDate(2026, 12, 21)).currentButton(), 22);
    EXPECT_EQ(CalendarMonth(QDate(2026, 2, 1)).buttons()[0], 1);  // a Sunday
}

// A negative number of months moves back.
struct Move {
    QDate start;
    int months;
    QDate expected;
};

// The day is cut only when the target month is shorter, so 31 January becomes 28 or 29 February. A
// move past the year limits is not made at all: 10 June 1800 less 12 months stays where it is and
// does not stop at January 1800.
TEST(CalendarMonthTest, MovesKeepTheDayCutToTheMonthsEnd) {
    const Move moves[] = {
        {QDate(2026, 1, 31), 1, QDate(2026, 2, 28)},   {QDate(2024, 1, 31), 1, QDate(2024, 2, 29)},
        {QDate(2024, 2, 29), 12, QDate(2025, 2, 28)},  {QDate(2026, 3, 31), -1, QDate(2026, 2, 28)},
        {QDate(2026, 1, 15), -1, QDate(2025, 12, 15)}, {QDate(1800, 1, 10), -1, QDate(1800, 1, 10)},
        {QDate(1800, 6, 10), -12, QDate(1800, 6, 10)}, {QDate(9999, 12, 1), 1, QDate(9999, 12, 1)},
    };
    for (const auto& m : moves) {
        CalendarMonth c(m.start);
        c.moveMonths(m.months);
        EXPECT_EQ(c.date(), m.expected) << m.start.toString().toStdString() << " " << m.months;
    }
}

TEST(CalendarMonthTest, YearLimits) {
    CalendarMonth c(QDate(2024, 2, 29));
    // A refused year returns false and leaves the date alone.
    EXPECT_FALSE(c.chooseYear(1799));
    EXPECT_EQ(c.date(), QDate(2024, 2, 29));
    EXPECT_FALSE(c.chooseYear(10000));
    EXPECT_TRUE(c.chooseYear(1800));
    EXPECT_EQ(c.date(), QDate(1800, 2, 28));  // 1800 is no leap year
    EXPECT_TRUE(c.chooseYear(9999));
    c.chooseMonth(12);
    // The day cut to 28 for 1800 is not restored later, so December 9999 has the 28th and not the
    // 29th.
    EXPECT_EQ(c.date(), QDate(9999, 12, 28));
}

TEST(CalendarFormLayout, EachWeekdayNameStandsOverItsColumnOfDays) {
    CalendarForm form(QDate(2026, 12, 21));
    form.show();
    QApplication::processEvents();
    const char* names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int column = 0; column < 7; ++column) {
        const auto* name = form.findChild<QLabel*>(QStringLiteral("weekday%1").arg(column));
        ASSERT_NE(name, nullptr) << column;
        EXPECT_EQ(name->text(), QLatin1String(names[column]));
        // The name's text, centred in its cell, lies within every day button of its column.
        const int textWidth = name->fontMetrics().horizontalAdvance(name->text());
        const int left = name->x() + (name->width() - textWidth) / 2;
        for (int row = 0; row < 6; ++row) {
            const QPushButton* day = form.dayButton(row * 7 + column);
            EXPECT_GE(left, day->x()) << names[column] << " row " << row;
            EXPECT_LE(left + textWidth, day->x() + day->width()) << names[column] << " row " << row;
            EXPECT_LT(name->y() + name->height(), day->y() + 1) << names[column];
        }
    }
}

class CalendarFormTest : public ::testing::Test {
  protected:
    // Declared before st_, which is built on its path and must be destroyed first.
    TempFolder dir_;
    Station st_{dir_.path()};
};

TEST_F(CalendarFormTest, MonthForwardFromJanuaryThe31stThenABlankThenADay) {
    st_.ui.onForm(QStringLiteral("cal"), [](ui::Form& f) {
        auto& form = dynamic_cast<CalendarForm&>(f);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Pick a date - ESC cancels"));
        // The focus stands on the current day, so after the move to February it follows the cut
        // from 31 to 28.
        EXPECT_EQ(form.focusButton()->text(), QStringLiteral("31"));
        f.findChild<QPushButton*>(QStringLiteral("MonthForward"))->click();
        EXPECT_EQ(form.focusButton()->text(), QStringLiteral("28"));
        EXPECT_EQ(f.findChild<QComboBox*>(QStringLiteral("Month"))->currentText(),
                  QStringLiteral("2-Feb"));
        // February 2026 fills buttons 0 to 27, so button 41 is blank and clicking it must leave
        // the form open.
        form.dayButton(41)->click();  // blank: nothing
        EXPECT_FALSE(f.isClosed());
        form.dayButton(13)->click();  // Feb 2026 starts on a Sunday: button 13 is the 14th
    });
    EXPECT_EQ(cal(st_.rs, QDate(2026, 1, 31)), QDate(2026, 2, 14));
}

TEST_F(CalendarFormTest, YearBoxRefusesYearsBefore1800AndEscReturnsNothing) {
    st_.ui.onForm(QStringLiteral("cal"), [](ui::Form& f) {
        auto& form = dynamic_cast<CalendarForm&>(f);
        auto* year = f.findChild<QLineEdit*>(QStringLiteral("Year"));
        EXPECT_EQ(year->text(), QStringLiteral("2026"));  // today by default
        year->setText(QStringLiteral("1799"));
        // setText doesn't send editingFinished, so the signal is sent by hand, as leaving the box
        // would do.
        emit year->editingFinished();
        // The refused year leaves the month on the station's today, 21 December 2026.
        EXPECT_EQ(form.month().date(), QDate(2026, 12, 21));
        year->setText(QStringLiteral("1999"));
        emit year->editingFinished();
        EXPECT_EQ(form.month().date(), QDate(1999, 12, 21));
        f.findChild<QPushButton*>(QStringLiteral("Escape"))->click();
    });
    // Escape gives no date, even though the picker had already moved to 1999.
    EXPECT_EQ(cal(st_.rs), std::nullopt);
}

}  // namespace
}  // namespace kelvora::core
