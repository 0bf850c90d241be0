#pragma once
// The application core's own shop tables: the station log STATLOG, the system record VEKSYS and the
// repair catalogue REBUILD. The login and the repair add their remaining fields where they live.

#include <string>

#include "core/table_definition.h"

namespace kelvora::core {

// Highest station number; STATLOG is delivered with one row per number.
inline constexpr int kMaxStations = 99;

// The catalogue row's first entry names no table; it stands for the outside repair tools.
inline constexpr const char* kRebuildToolsRow = "TOOLS.APP";

void registerTables(TableCatalog& catalog);

// The table definition as the repair catalogue keeps it (memo1); see definitionText(fields).
[[nodiscard]] std::string definitionText(const TableDefinition& definition);

}  // namespace kelvora::core
