#include "core/calendar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kelvora::core {

std::array<int, 42> CalendarMonth::buttons() const {
    std::array<int, 42> out{};
    const QDate first(date_.year(), date_.month(), 1);
    // The remainder turns Sunday's 7 into 0, the leftmost column. A 31-day month starting on
    // Saturday has offset 6 and ends at index 36, so six rows of seven are enough.
    const int offset = first.dayOfWeek() % 7;  // Qt: Monday 1 .. Sunday 7
    for (int d = 1; d <= date_.daysInMonth(); ++d)
        out[static_cast<size_t>(offset + d - 1)] = d;
    return out;
}

// Uses the same offset as buttons(), and the two must agree: in a month starting on Wednesday, day
// 10 is at 3 + 10 - 1 = 12.
int CalendarMonth::currentButton() const {
    return QDate(date_.year(), date_.month(), 1).dayOfWeek() % 7 + date_.day() - 1;
}

void CalendarMonth::moveTo(int year, int month) {
    // The day is cut before the date is built, because 31 February would be an invalid QDate. The
    // cut day is kept: 31 January moved on by two single months ends on 28 or 29 March.
    const int last = QDate(year, month, 1).daysInMonth();
    date_ = QDate(year, month, std::min(date_.day(), last));
}

void CalendarMonth::moveMonths(int months) {
    // Counting months from year 0 lets a move cross the year's end by plain division: December
    // 2023 plus 1 is 24276 + 11 + 1 = 24288, which is year 2024, remainder 0, January.
    const int index = date_.year() * 12 + (date_.month() - 1) + months;
    const int year = index / 12;
    // A move past either limit is dropped whole, not cut to the nearest allowed month.
    if (year < kCalendarFirstYear || year > kCalendarLastYear) return;
    moveTo(year, index % 12 + 1);
}

void CalendarMonth::chooseMonth(int month) {
    if (month >= 1 && month <= 12) moveTo(date_.year(), month);
}

bool CalendarMonth::chooseYear(int year) {
    if (year < kCalendarFirstYear || year > kCalendarLastYear) return false;
    moveTo(year, date_.month());
    return true;
}

CalendarForm::CalendarForm(QDate start, QWidget* parent) : ui::Form(parent), month_(start) {
    setObjectName(QStringLiteral("cal"));
    setWindowTitle(QStringLiteral("Pick a date - ESC cancels"));
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndFreeEsc);
    auto* layout = new QVBoxLayout(this);
    auto* moves = new QHBoxLayout;
    layout->addLayout(moves);
    auto arrow = [&](const char* name, const char* caption, int months) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, months] {
            month_.moveMonths(months);
            showMonth();
        });
        moves->addWidget(b);
    };
    arrow("YearBack", "<<", -12);
    arrow("MonthBack", "<", -1);
    monthList_ = new QComboBox(this);
    monthList_->setObjectName(QStringLiteral("Month"));
    const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 1; m <= 12; ++m)
        monthList_->addItem(QString::number(m) + QLatin1Char('-') +
                            QString::fromLatin1(names[m - 1]));
    connect(monthList_, &QComboBox::activated, this, [this](int index) {
        month_.chooseMonth(index + 1);
        showMonth();
    });
    moves->addWidget(monthList_);
    yearBox_ = new QLineEdit(this);
    yearBox_->setObjectName(QStringLiteral("Year"));
    yearBox_->setMaxLength(4);
    yearBox_->setValidator(new QIntValidator(0, 9999, yearBox_));
    connect(yearBox_, &QLineEdit::editingFinished, this, [this] { yearTyped(); });
    moves->addWidget(yearBox_);
    arrow("MonthForward", ">", 1);
    arrow("YearForward", ">>", 12);

    // Each weekday's name in its own cell over its column of days.
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    const QString weekdays[] = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                                QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                                QStringLiteral("Sat")};
    for (int column = 0; column < 7; ++column) {
        auto* name = new QLabel(weekdays[column], this);
        name->setObjectName(QStringLiteral("weekday") + QString::number(column));
        name->setAlignment(Qt::AlignCenter);
        grid->addWidget(name, 0, column);
    }
    for (int i = 0; i < 42; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("day") + QString::number(i));
        connect(b, &QPushButton::clicked, this, [this, i] { dayClicked(i); });
        grid->addWidget(b, 1 + i / 7, i % 7);
        days_[static_cast<size_t>(i)] = b;
    }
    auto* escape = new QPushButton(QStringLiteral("Cancel"), this);
    escape->setObjectName(QStringLiteral("Escape"));
    escape->hide();
    connect(escape, &QPushButton::clicked, this, [this] {
        picked_.reset();
        done(0);
    });
    setEscapeButton(escape);
    showMonth();
}

void CalendarForm::showMonth() {
    const auto days = month_.buttons();
    for (size_t i = 0; i < days.size(); ++i)
        days_[i]->setText(days[i] ? QString::number(days[i]) : QString());
    monthList_->setCurrentIndex(month_.date().month() - 1);
    yearBox_->setText(QString::number(month_.date().year()));
    focusButton()->setFocus();
}

void CalendarForm::dayClicked(int index) {
    const int day = month_.buttons()[static_cast<size_t>(index)];
    // Blank buttons before the 1st and after the last day pick nothing, and the form stays open.
    if (day == 0) {
        focusButton()->setFocus();
        return;
    }
    picked_ = QDate(month_.date().year(), month_.date().month(), day);
    done(1);
}

void CalendarForm::yearTyped() {
    bool ok = false;
    const int year = yearBox_->text().toInt(&ok);
    if (!ok || !month_.chooseYear(year)) {
        yearBox_->setFocus();  // a year below 1800 keeps the focus here
        return;
    }
    showMonth();
}

std::optional<QDate> cal(RunState& rs, std::optional<QDate> start) {
    // A missing or invalid start becomes today by the run's clock, so the month arithmetic begins
    // from a valid date.
    CalendarForm form(start && start->isValid() ? *start : rs.clock().now().date());
    (void)rs.ui().runModal(form);
    return form.picked();
}

}  // namespace kelvora::core
