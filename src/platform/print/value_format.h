#pragma once
// How printed values look. Dates always show two-digit day and month, "/" and a four-digit year, or
// a two-digit year where a layout or report asks for it; the order of day, month and year follows
// the system's locale.

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

#include "platform/dbf/decimal.h"

// Amounts travel through the layouts' values as exact decimals.
Q_DECLARE_METATYPE(kelvora::dbf::Decimal)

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
// fit). Rounded and laid out by the same routine as STR() and the N fields.
[[nodiscard]] QString formatNumber(const dbf::Decimal& value, int width, int decimals);

// A value holding a number as a decimal: a Decimal as it is, whole numbers exactly, a double
// through its shortest text. Anything else, or a double that is no amount: nullopt.
[[nodiscard]] std::optional<dbf::Decimal> decimalOf(const QVariant& value);
// True for a value holding a number of any kind (Decimal included).
[[nodiscard]] bool isNumber(const QVariant& value);

// The text a field object prints for a value: dates by `style`, logicals as ".T."/".F.", numbers
// without trailing zeros, text as it is; a null value prints nothing.
[[nodiscard]] QString formatValue(const QVariant& value, const DateStyle& style);

}  // namespace kelvora::print
