#pragma once
// The date picker `cal`: a month of 42 day buttons under the weekday line, moved by year and month
// arrows, a month list and a year box; a click on a day returns that date, Esc returns none.

#include <QDate>
#include <QString>
#include <array>
#include <optional>

#include "core/run_state.h"
#include "platform/ui/form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kelvora::core {

inline constexpr int kCalendarFirstYear = 1800;
inline constexpr int kCalendarLastYear = 9999;  // the year box takes four digits

// The month shown and the day the focus is on.
class CalendarMonth {
  public:
    explicit CalendarMonth(QDate start) : date_(start) {}
    [[nodiscard]] QDate date() const { return date_; }
    // The 42 buttons' days (0 = blank): the 1st under its weekday (Sunday first), the rest after.
    [[nodiscard]] std::array<int, 42> buttons() const;
    // The button index of the current day.
    [[nodiscard]] int currentButton() const;
    // Moves by months (the year arrows are 12), keeping the day of the month cut to the month's
    // end.
    void moveMonths(int months);
    void chooseMonth(int month);  // 1..12, same year
    // False (nothing moves) for a year outside 1800..9999.
    [[nodiscard]] bool chooseYear(int year);

  private:
    void moveTo(int year, int month);
    QDate date_;
};

class CalendarForm final : public ui::Form {
  public:
    explicit CalendarForm(QDate start, QWidget* parent = nullptr);
    [[nodiscard]] std::optional<QDate> picked() const { return picked_; }
    [[nodiscard]] const CalendarMonth& month() const { return month_; }
    [[nodiscard]] QPushButton* dayButton(int index) const { return days_[index]; }
    // The button that has (or, off screen, would have) the focus.
    [[nodiscard]] QPushButton* focusButton() const { return days_[month_.currentButton()]; }

  private:
    void showMonth();
    void dayClicked(int index);
    void yearTyped();

    CalendarMonth month_;
    std::array<QPushButton*, 42> days_{};
    QComboBox* monthList_ = nullptr;
    QLineEdit* yearBox_ = nullptr;
    std::optional<QDate> picked_;
};

// The date clicked, or nullopt (an empty date) when Esc closed the picker; starts on `start`, or
// today when none is given.
[[nodiscard]] std::optional<QDate> cal(RunState& rs, std::optional<QDate> start = std::nullopt);

}  // namespace kelvora::core
