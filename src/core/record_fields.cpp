/*
 * Turns one field of an open work area into a plain C++ value, and engine failures into
 * exceptions. The typed readers all go through fieldOf, so a field that cannot be read throws,
 * while a value of another type gives zero, empty or false.
 */
#include "core/record_fields.h"

#include "core/table_failure.h"
#include "platform/os/program_error.h"

namespace kelvora::core {

void check(const dbf::Status& status) {
    if (!status.ok()) throw TableFailure(status);
}

dbf::Value fieldOf(const dbf::WorkArea& area, std::string_view field) {
    auto value = area.field(field);
    if (!value) check(value.status());
    return *value;
}

double numberOf(const dbf::WorkArea& area, std::string_view field) {
    const dbf::Value v = fieldOf(area, field);
    return v.type() == dbf::ValueType::Numeric ? v.number() : 0;
}

dbf::Decimal decimalOf(const dbf::WorkArea& area, std::string_view field) {
    const dbf::Value v = fieldOf(area, field);
    return v.type() == dbf::ValueType::Numeric ? v.decimal() : dbf::Decimal();
}

std::string textOf(const dbf::WorkArea& area, std::string_view field) {
    const dbf::Value v = fieldOf(area, field);
    if (v.type() != dbf::ValueType::Character) return {};
    std::string t = v.bytes();
    // Only spaces are trimmed. An all-blank field returns early because it has no first position
    // to cut from; for "  AB " b is 2 and the last position 3, so two characters remain.
    const size_t b = t.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

dbf::Date dateOf(const dbf::WorkArea& area, std::string_view field) {
    const dbf::Value v = fieldOf(area, field);
    return v.type() == dbf::ValueType::Date ? v.date() : dbf::Date{};
}

bool logicalOf(const dbf::WorkArea& area, std::string_view field) {
    const dbf::Value v = fieldOf(area, field);
    return v.type() == dbf::ValueType::Logical && v.logical();
}

void store(dbf::WorkArea& area, std::string_view field, const dbf::Value& value) {
    check(area.replace(field, value));
    // A replace that leaves its change pending is committed here, so it does not stay buffered in
    // the area.
    if (area.hasPendingChanges()) check(area.commit());
}

}  // namespace kelvora::core
