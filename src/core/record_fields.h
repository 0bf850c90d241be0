#pragma once
// Reading and writing single fields of the one-record tables (LOCAL, PARAMS, VEKSYS) that stay
// open for the run. A failure of the table engine here is unexpected and raised as an exception.

#include <QString>
#include <string>
#include <string_view>

#include "platform/dbf/workarea.h"

namespace kelvora::core {

[[nodiscard]] dbf::Value fieldOf(const dbf::WorkArea& area, std::string_view field);
// Counters, codes and other whole numbers; amounts and rates are read with decimalOf.
[[nodiscard]] double numberOf(const dbf::WorkArea& area, std::string_view field);
// An N/F field (or any Numeric) exactly; 0 for a field that is not numeric. A field of asterisks
// (an overflow another tool wrote) raises dbf::DecimalError.
[[nodiscard]] dbf::Decimal decimalOf(const dbf::WorkArea& area, std::string_view field);
// Text without leading and trailing blanks.
[[nodiscard]] std::string textOf(const dbf::WorkArea& area, std::string_view field);
// A date field's date; an empty date for a field that is not a date.
[[nodiscard]] dbf::Date dateOf(const dbf::WorkArea& area, std::string_view field);
[[nodiscard]] bool logicalOf(const dbf::WorkArea& area, std::string_view field);
void store(dbf::WorkArea& area, std::string_view field, const dbf::Value& value);

// Raises a failed table-engine status as the program's error.
void check(const dbf::Status& status);

}  // namespace kelvora::core
