#include "core/record_fields.h"

#include "core/library_text.h"
#include "core/run_state.h"
#include "core/table_failure.h"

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
    return valueNumber(&v);
}

dbf::Decimal decimalOf(const dbf::WorkArea& area, std::string_view field) {
    const dbf::Value v = fieldOf(area, field);
    return valueDecimal(&v);
}

std::string textOf(const dbf::WorkArea& area, std::string_view field) {
    return trimBoth(rawTextOf(area, field));
}

std::string rawTextOf(const dbf::WorkArea& area, std::string_view field) {
    const dbf::Value v = fieldOf(area, field);
    return valueRawText(&v);
}

dbf::Date dateOf(const dbf::WorkArea& area, std::string_view field) {
    const dbf::Value v = fieldOf(area, field);
    return v.type() == dbf::ValueType::Date ? v.date() : dbf::Date{};
}

bool logicalOf(const dbf::WorkArea& area, std::string_view field) {
    const dbf::Value v = fieldOf(area, field);
    return v.type() == dbf::ValueType::Logical && v.logical();
}

double numberOrZero(const dbf::WorkArea& area, std::string_view field) {
    const auto v = area.field(field);
    return v ? valueNumber(&*v) : 0.0;
}

dbf::Decimal decimalOrZero(const dbf::WorkArea& area, std::string_view field) {
    const auto v = area.field(field);
    return v ? valueDecimal(&*v) : dbf::Decimal();
}

std::string textOrEmpty(const dbf::WorkArea& area, std::string_view field) {
    return trimBoth(rawTextOrEmpty(area, field));
}

std::string rawTextOrEmpty(const dbf::WorkArea& area, std::string_view field) {
    const auto v = area.field(field);
    return v ? valueRawText(&*v) : std::string();
}

std::string valueText(const dbf::Value* value) {
    return trimBoth(valueRawText(value));
}

std::string valueRawText(const dbf::Value* value) {
    return value != nullptr && value->type() == dbf::ValueType::Character ? value->bytes()
                                                                          : std::string();
}

double valueNumber(const dbf::Value* value) {
    return value != nullptr && value->type() == dbf::ValueType::Numeric ? value->number() : 0.0;
}

dbf::Decimal valueDecimal(const dbf::Value* value) {
    return value != nullptr && value->type() == dbf::ValueType::Numeric ? value->decimal()
                                                                        : dbf::Decimal();
}

std::string varText(const dbf::Record& vars, std::string_view name) {
    return valueText(vars.find(name));
}

std::string varRawText(const dbf::Record& vars, std::string_view name) {
    return valueRawText(vars.find(name));
}

double varNumber(const dbf::Record& vars, std::string_view name) {
    return valueNumber(vars.find(name));
}

dbf::Decimal varDecimal(const dbf::Record& vars, std::string_view name) {
    return valueDecimal(vars.find(name));
}

std::string varText(const RunState& rs, std::string_view name) {
    return varText(rs.vars, name);
}

std::string varRawText(const RunState& rs, std::string_view name) {
    return varRawText(rs.vars, name);
}

double varNumber(const RunState& rs, std::string_view name) {
    return varNumber(rs.vars, name);
}

dbf::Decimal varDecimal(const RunState& rs, std::string_view name) {
    return varDecimal(rs.vars, name);
}

void store(dbf::WorkArea& area, std::string_view field, const dbf::Value& value) {
    check(area.replace(field, value));
    // A replace that leaves its change pending is committed here, so it does not stay buffered in
    // the area.
    if (area.hasPendingChanges()) check(area.commit());
}

}  // namespace kelvora::core
