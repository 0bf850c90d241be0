#pragma once
// Pack and reindex of every catalogued table, from the menu's Reindex/Pack entry.

#include <string>
#include <vector>

#include "core/run_state.h"

namespace kelvora::core {

struct ReipackResult {
    bool done = false;                 // false: refused, or some table was passed over
    std::vector<std::string> skipped;  // tables that could not be opened exclusively
    std::vector<std::string> packed;   // tables packed and reindexed, in catalogue order
};

// Per catalogued table: closed here, opened exclusively (a table another station holds is passed
// over untouched), its index file rewritten from the catalogue image, MERCH and LAYAWAY rows with
// qty below 1 marked deleted (never the miscellaneous item "0000001"), reindexed and packed. The
// tables passed over are named in a notice at the end. Every catalogued table is closed afterwards;
// the caller reopens the working set.
[[nodiscard]] ReipackResult reipackTables(RunState& rs);
[[nodiscard]] bool Reipack(RunState& rs);

}  // namespace kelvora::core
