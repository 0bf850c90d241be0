#pragma once
// A large HISTORY for the start benchmarks: rows appended through the engine into a table opened
// exclusively, then the definition's tags built over them.

#include <string>

#include "core/table_definition.h"
#include "platform/dbf/status.h"

namespace kelvora::bench {

// A new HISTORY of `rows` rows in `dir` (which must not hold one), spread over tickets, items,
// customers, categories and 25 years of dates; every tag of `def` but `leftOutTag` (when given) is
// built.
[[nodiscard]] dbf::Status fillHistory(const std::string& dir, const core::TableDefinition& def,
                                      long long rows, const char* leftOutTag = nullptr);

}  // namespace kelvora::bench
