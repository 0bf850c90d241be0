#pragma once
// The application core's own shop tables: the station log STATLOG, the system record VEKSYS, the
// repair catalogue REBUILD, the workstation record LOCAL (in the program folder) and the shop
// record PARAMS (in the data folder), each of the last two holding exactly one row. Start-up, the
// login and the library read LOCAL and PARAMS; config names the bits of PARAMS.flags and edits the
// record. The login and the repair add their remaining tables where they live.

#include <string>

#include "core/table_definition.h"

namespace kelvora::core {

// Highest station number; STATLOG is delivered with one row per number.
inline constexpr int kMaxStations = 99;

// The catalogue row's first entry names no table; it stands for the outside repair tools.
inline constexpr const char* kRebuildToolsRow = "TOOLS.APP";

// Width of PARAMS.flags: room for the bits config names (the highest in use is bit 12).
inline constexpr int kFlagsWidth = 4;

// A flags value with no bit set (a blank field would read as bits 5 and 13 set).
[[nodiscard]] inline std::string noFlags() {
    return std::string(kFlagsWidth, '\0');
}

[[nodiscard]] TableDefinition localTable();
[[nodiscard]] TableDefinition paramsTable();

// STATLOG, VEKSYS, REBUILD, LOCAL and PARAMS.
void registerTables(TableCatalog& catalog);

// The table definition as the repair catalogue keeps it (memo1); see definitionText(fields).
[[nodiscard]] std::string definitionText(const TableDefinition& definition);

}  // namespace kelvora::core
