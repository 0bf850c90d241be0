/*
 * Feeds a layout with the rows of a work area. The area itself is the cursor: next moves it and
 * field reads the record it stands on, so nothing else should move it between rows. Lookups return
 * nullopt for an unknown name and an empty QVariant for a known field that has no readable value.
 */
#include "work_area_rows.h"

#include "platform/os/code_page.h"
#include "platform/print/value_format.h"

namespace kelvora::core {

QVariant toVariant(const dbf::Value& value) {
    switch (value.type()) {
        case dbf::ValueType::Character:
            return os::decodeText(value.bytes());
        case dbf::ValueType::Numeric:
            if (value.isExact()) return QVariant::fromValue(value.decimal());
            return value.number();
        case dbf::ValueType::Date:
            return value.date().empty() ? QDate() : QDate::fromJulianDay(value.date().jd);
        case dbf::ValueType::Logical:
            return value.logical();
        case dbf::ValueType::DateTime:
            if (value.dateTime().empty()) return QDateTime();
            return QDateTime(QDate::fromJulianDay(value.dateTime().jd),
                             QTime::fromMSecsSinceStartOfDay(value.dateTime().msec));
        case dbf::ValueType::Null:
            break;
    }
    return {};
}

// The first call goes to the top, later ones skip one row. A failed move ends the rows just as the
// end of the table does.
bool WorkAreaRows::next() {
    const dbf::Status moved = started_ ? area_.skip(1) : area_.goTop();
    started_ = true;
    return moved.ok() && !area_.eof();
}

std::optional<QVariant> WorkAreaRows::field(const QString& name) const {
    const std::string wanted = name.toStdString();
    if (dbf::findColumn(area_.columns(), wanted) < 0) return std::nullopt;
    if (!started_ || area_.eof()) return QVariant();
    auto value = area_.field(wanted);
    if (!value) return QVariant();
    return toVariant(*value);
}

// Looks in the extra values, then by alias, then in the run state. LOCAL.USER_NO reads the open
// area LOCAL, while the prefix m. means a run variable; a dot in first place does not mark an
// alias.
std::optional<QVariant> WorkAreaRows::variable(const QString& name) const {
    if (extra_)
        if (auto v = extra_->find(name)) return v;
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        const std::string alias = name.left(dot).toStdString();
        const std::string fieldName = name.mid(dot + 1).toStdString();
        if (alias == "m" || alias == "M") {
            if (auto v = rs_.variable(fieldName)) return toVariant(*v);
            return std::nullopt;
        }
        const dbf::WorkArea* other = rs_.db().area(alias);
        if (!other || dbf::findColumn(other->columns(), fieldName) < 0) return std::nullopt;
        auto value = other->field(fieldName);
        return value ? toVariant(*value) : QVariant();
    }
    if (name.compare(QLatin1String("thecompany"), Qt::CaseInsensitive) == 0)
        return os::decodeText(rs_.thecompany);
    if (auto v = rs_.variable(name.toStdString())) return toVariant(*v);
    return std::nullopt;
}

}  // namespace kelvora::core
