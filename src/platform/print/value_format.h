#pragma once
// How printed values look. Dates always show two-digit day and month, "/" and a four-digit year, or
// a two-digit year where a layout or report asks for it; the order of day, month and year follows
// the system's locale.

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace kelvora::print {

enum class DateOrder { MDY, DMY, YMD };

struct DateStyle {
    DateOrder order = DateOrder::MDY;
    int yearDigits = 4;  // 4 or 2
};

// The date order of the locale's short date format.
[[nodiscard]] DateOrder dateOrderOf(const QLocale& locale);

// An empty date prints as blanks of the date's width, as an empty date field would.
[[nodiscard]] QString formatDate(const QDate& date, const DateStyle& style);

// A number with `decimals` places, right-aligned in `width` characters (wider when it does not
// fit).
[[nodiscard]] QString formatNumber(double value, int width, int decimals);

// The text a field object prints for a value: dates by `style`, logicals as ".T."/".F.", numbers
// without trailing zeros, text as it is; a null value prints nothing.
[[nodiscard]] QString formatValue(const QVariant& value, const DateStyle& style);

}  // namespace kelvora::print
