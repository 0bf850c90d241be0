/*
 * Turns values into the text that is printed and sorts out which values count as numbers.
 * formatValue chooses by the type held in the QVariant and passes dates on to formatDate, whose
 * order and year length come from the DateStyle.
 */
#include "value_format.h"

#include <algorithm>

namespace kelvora::print {

DateOrder dateOrderOf(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype d = format.indexOf(QLatin1Char('d'));
    const qsizetype m = format.indexOf(QLatin1Char('M'));
    const qsizetype y = format.indexOf(QLatin1Char('y'));
    // The order is read from where the letters first appear: "yyyy-MM-dd" gives YMD, "dd.MM.yyyy"
    // DMY and "M/d/yy" MDY. A letter that is absent has index -1, hence the tests for negative
    // values.
    if (y >= 0 && (y < m || m < 0) && (y < d || d < 0)) return DateOrder::YMD;
    if (d >= 0 && m >= 0 && d < m) return DateOrder::DMY;
    return DateOrder::MDY;
}

QString formatDate(const QDate& date, const DateStyle& style) {
    const bool twoDigits = style.yearDigits == 2;
    if (!date.isValid()) return QString(twoDigits ? 8 : 10, QLatin1Char(' '));
    const QString dd = QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    const QString mm = QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
    const QString yy = twoDigits
                           ? QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'))
                           : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    const QChar slash = QLatin1Char('/');
    switch (style.order) {
        case DateOrder::DMY:
            return dd + slash + mm + slash + yy;
        case DateOrder::YMD:
            return yy + slash + mm + slash + dd;
        case DateOrder::MDY:
            break;
    }
    return mm + slash + dd + slash + yy;
}

QString formatNumber(const dbf::Decimal& value, int width, int decimals) {
    // Width is raised to at least 1 and decimals to at least 0 before the fixed layout is tried.
    if (auto fixed = value.fieldText(std::max(width, 1), std::max(decimals, 0)))
        return QString::fromLatin1(*fixed);
    return QString::fromLatin1(value.text(std::max(decimals, 0)));  // wider: every digit shows
}

std::optional<dbf::Decimal> decimalOf(const QVariant& value) {
    // Decimal is a type registered by the program, with no constant of its own in QMetaType, so it
    // is compared before the switch.
    if (value.metaType() == QMetaType::fromType<dbf::Decimal>()) return value.value<dbf::Decimal>();
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
            return dbf::Decimal(value.toLongLong());
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return dbf::Decimal::fromDouble(value.toDouble());
        default:
            return std::nullopt;
    }
}

// Accepts the same types as decimalOf but looks only at the type: a double that decimalOf turns
// down is still a number here.
bool isNumber(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<dbf::Decimal>()) return true;
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

QString formatValue(const QVariant& value, const DateStyle& style) {
    if (!value.isValid() || value.isNull()) return {};
    if (value.metaType() == QMetaType::fromType<dbf::Decimal>())
        return QString::fromLatin1(value.value<dbf::Decimal>().text());
    switch (value.typeId()) {
        case QMetaType::QDate:
            return formatDate(value.toDate(), style);
        case QMetaType::QDateTime:
            return formatDate(value.toDateTime().date(), style) + QLatin1Char(' ') +
                   value.toDateTime().time().toString(QStringLiteral("HH:mm:ss"));
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
        case QMetaType::Double:
        case QMetaType::Float:
            // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
            return QString::number(value.toDouble(), 'g', 15);
        case QMetaType::QStringList:
            // One line per entry; the planner's `printable` later turns each CR LF into a single
            // line break.
            return value.toStringList().join(QStringLiteral("\r\n"));
        default:
            return value.toString();
    }
}

}  // namespace kelvora::print
