#include "date_format.h"

#include <QRegularExpression>
#include <QStringList>

namespace kelvora::ui {

DateOrder dateOrderOf(const QLocale& locale) {
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype d = f.indexOf(QLatin1Char('d'));
    const qsizetype m = f.indexOf(QLatin1Char('M'));
    const qsizetype y = f.indexOf(QLatin1Char('y'));
    // A letter that does not occur gives -1, which would spoil the comparisons below.
    if (d < 0 || m < 0 || y < 0) return DateOrder::MDY;
    if (y < m && m < d) return DateOrder::YMD;
    if (d < m) return DateOrder::DMY;
    return DateOrder::MDY;
}

// For example, 29 becomes 2029 and 30 becomes 1930.
int defaultCentury(int twoDigitYear) {
    return twoDigitYear < 30 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

CenturyRule centuryRule(int base, int rollover) {
    if (base <= 0) return defaultCentury;
    return
        [base, rollover](int y) { return y >= rollover ? base * 100 + y : (base + 1) * 100 + y; };
}

QString DateFormat::pattern(YearDigits years) const {
    const QString y = years == YearDigits::Four ? QStringLiteral("yyyy") : QStringLiteral("yy");
    switch (order_) {
        case DateOrder::DMY:
            return QStringLiteral("dd/MM/") + y;
        case DateOrder::YMD:
            return y + QStringLiteral("/MM/dd");
        case DateOrder::MDY:
            break;
    }
    return QStringLiteral("MM/dd/") + y;
}

QString DateFormat::text(const QDate& date, YearDigits years) const {
    const QString p = pattern(years);
    if (!date.isValid()) {
        QString blank(p.size(), QLatin1Char(' '));
        for (qsizetype i = 0; i < p.size(); ++i) {
            if (p.at(i) == QLatin1Char('/')) blank[i] = QLatin1Char('/');
        }
        return blank;
    }
    return date.toString(p);
}

std::optional<QDate> DateFormat::parse(const QString& typed, const CenturyRule& rule) const {
    const QString t = typed.trimmed();
    static const QRegularExpression blankDate(QStringLiteral("^[/ .-]*$"));
    if (blankDate.match(t).hasMatch()) return QDate();
    static const QRegularExpression parts(
        QStringLiteral("^(\\d{1,4})[/.-](\\d{1,2})[/.-](\\d{1,4})$"));
    const QRegularExpressionMatch m = parts.match(t);
    if (!m.hasMatch()) return std::nullopt;
    const QString a = m.captured(1), b = m.captured(2), c = m.captured(3);
    QString ys, ms, ds;
    switch (order_) {
        case DateOrder::MDY:
            ms = a, ds = b, ys = c;
            break;
        case DateOrder::DMY:
            ds = a, ms = b, ys = c;
            break;
        case DateOrder::YMD:
            ys = a, ms = b, ds = c;
            break;
    }
    if (ds.size() > 2 || (ys.size() != 2 && ys.size() != 4)) return std::nullopt;
    int year = ys.toInt();
    if (ys.size() == 2) year = rule ? rule(year) : defaultCentury(year);
    const QDate date(year, ms.toInt(), ds.toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

}  // namespace kelvora::ui
