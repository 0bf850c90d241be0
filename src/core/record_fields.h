#pragma once
// Reading single fields and record variables, and writing fields of the one-record tables (LOCAL,
// PARAMS, VEKSYS) that stay open for the run.
//
// A field of the current row, by name. The plain names raise a failure of the table engine as the
// program's error (TableFailure); the OrEmpty/OrZero names read it as the empty value instead. A
// field of another type reads as the empty value in both:
//   fieldOf          the stored value
//   numberOf         a whole number (counter, code) as double; amounts and rates use decimalOf
//   decimalOf        a Numeric exactly
//   textOf           text, blanks off both ends
//   rawTextOf        text as stored, padding kept
//   dateOf           a date; the empty date for another type
//   logicalOf        true only for a true Logical
//   numberOrZero     numberOf; an engine failure reads 0
//   decimalOrZero    decimalOf; an engine failure reads 0
//   textOrEmpty      textOf; an engine failure reads ""
//   rawTextOrEmpty   rawTextOf; an engine failure reads ""
// A value that may be missing (nullptr) or of another type reads as the empty value:
//   valueText        text, blanks off both ends
//   valueRawText     text as stored
//   valueNumber      a whole number as double
//   valueDecimal     a Numeric exactly
// A record variable by name (missing or of another type: the empty value):
//   varText          text, blanks off both ends
//   varRawText       text as stored
//   varNumber        a whole number as double
//   varDecimal       a Numeric exactly
// Writing and checking:
//   store            replaces a field and writes it through; throws TableFailure on failure
//   check            raises a failed engine status as TableFailure
// Every Decimal read raises dbf::DecimalError for a number that is no Decimal (asterisks stored,
// a double that is not finite).

#include <string>
#include <string_view>

#include "platform/dbf/record_vars.h"
#include "platform/dbf/workarea.h"

namespace kelvora::core {

class RunState;

[[nodiscard]] dbf::Value fieldOf(const dbf::WorkArea& area, std::string_view field);
[[nodiscard]] double numberOf(const dbf::WorkArea& area, std::string_view field);
[[nodiscard]] dbf::Decimal decimalOf(const dbf::WorkArea& area, std::string_view field);
[[nodiscard]] std::string textOf(const dbf::WorkArea& area, std::string_view field);
[[nodiscard]] std::string rawTextOf(const dbf::WorkArea& area, std::string_view field);
[[nodiscard]] dbf::Date dateOf(const dbf::WorkArea& area, std::string_view field);
[[nodiscard]] bool logicalOf(const dbf::WorkArea& area, std::string_view field);

[[nodiscard]] double numberOrZero(const dbf::WorkArea& area, std::string_view field);
[[nodiscard]] dbf::Decimal decimalOrZero(const dbf::WorkArea& area, std::string_view field);
[[nodiscard]] std::string textOrEmpty(const dbf::WorkArea& area, std::string_view field);
[[nodiscard]] std::string rawTextOrEmpty(const dbf::WorkArea& area, std::string_view field);

[[nodiscard]] std::string valueText(const dbf::Value* value);
[[nodiscard]] std::string valueRawText(const dbf::Value* value);
[[nodiscard]] double valueNumber(const dbf::Value* value);
[[nodiscard]] dbf::Decimal valueDecimal(const dbf::Value* value);

[[nodiscard]] std::string varText(const dbf::Record& vars, std::string_view name);
[[nodiscard]] std::string varRawText(const dbf::Record& vars, std::string_view name);
[[nodiscard]] double varNumber(const dbf::Record& vars, std::string_view name);
[[nodiscard]] dbf::Decimal varDecimal(const dbf::Record& vars, std::string_view name);
// The run's record variables (rs.vars).
[[nodiscard]] std::string varText(const RunState& rs, std::string_view name);
[[nodiscard]] std::string varRawText(const RunState& rs, std::string_view name);
[[nodiscard]] double varNumber(const RunState& rs, std::string_view name);
[[nodiscard]] dbf::Decimal varDecimal(const RunState& rs, std::string_view name);

void store(dbf::WorkArea& area, std::string_view field, const dbf::Value& value);
void check(const dbf::Status& status);

}  // namespace kelvora::core
