#pragma once
// How dates and times look on screen and in reports. Only the ORDER of day, month and year comes
// from the locale; day and month always have two digits, the separator is always "/", and years
// have four digits except while a report is built. Times are always "HH:mm:ss".

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

namespace kelvora::ui {

enum class DateOrder { MDY, DMY, YMD };
enum class YearDigits { Four, Two };

// The order of the locale's short date format; a format we cannot read counts as MDY.
[[nodiscard]] DateOrder dateOrderOf(const QLocale& locale);

// Turns a typed two-digit year (0-99) into a full year.
using CenturyRule = std::function<int(int twoDigitYear)>;

// The rule when no century base is set: two-digit years fall in 1930-2029.
[[nodiscard]] int defaultCentury(int twoDigitYear);

// A base and rollover as the shop sets them: base B and rollover R give B*100+y for y >= R and
// (B+1)*100+y below R. A base of 0 keeps the default rule.
[[nodiscard]] CenturyRule centuryRule(int base, int rollover);

class DateFormat {
  public:
    explicit DateFormat(DateOrder order = DateOrder::MDY) : order_(order) {}
    [[nodiscard]] static DateFormat fromLocale(const QLocale& locale = QLocale::system()) {
        return DateFormat(dateOrderOf(locale));
    }

    [[nodiscard]] DateOrder order() const { return order_; }
    // "MM/dd/yyyy", "dd/MM/yy", ... for QDate::toString.
    [[nodiscard]] QString pattern(YearDigits years = YearDigits::Four) const;
    // The date as shown; an invalid (empty) date gives blanks in the shape of the pattern: "  /  /
    // ".
    [[nodiscard]] QString text(const QDate& date, YearDigits years = YearDigits::Four) const;
    [[nodiscard]] static QString timeText(const QTime& time) {
        return time.toString(QStringLiteral("HH:mm:ss"));
    }

    // Reads a date typed in this order: one or two digits for day and month, two or four for the
    // year (two-digit years through the rule), separated by "/", "-" or ".". Blank text gives an
    // invalid QDate (the empty date); text that is not a date gives nullopt.
    [[nodiscard]] std::optional<QDate> parse(const QString& typed,
                                             const CenturyRule& rule = defaultCentury) const;

  private:
    DateOrder order_;
};

}  // namespace kelvora::ui
