#pragma once
// A large HISTORY for the start benchmarks: rows appended through the engine into a table opened
// exclusively, then the definition's tags built over them.

#include <string>

#include "core/table_definition.h"
#include "platform/dbf/status.h"
#include "platform/dbf/value.h"

namespace kelvora::bench {

// A new HISTORY of `rows` rows in `dir` (which must not hold one), spread over tickets, items,
// customers, categories and 25 years of dates; every tag of `def` but `leftOutTag` (when given) is
// built.
[[nodiscard]] dbf::Status fillHistory(const std::string& dir, const core::TableDefinition& def,
                                      long long rows, const char* leftOutTag = nullptr);

// A HISTORY for the report benchmarks, written straight into the record file (then its tags): three
// rows per transaction, every type the reports list plus PrPmt and Scrap, ten years of dates up
// to `lastDay` (the last rows on it), `customers` customers (numbers 1 ..), Buys and Pawns under
// vend_no and the rest under cust_no, all posted at station 1, one row in 50 deleted and one in 40
// voided.
void fillReportHistory(const std::string& dir, const core::TableDefinition& def, long rows,
                       int customers, dbf::Date lastDay);

}  // namespace kelvora::bench
