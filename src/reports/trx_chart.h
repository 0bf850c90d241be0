#pragma once
// The summary chart's hand-off: the cursors ChartP (properties) and ChartD (one bar per row) are
// written over ChartCP and ChartCD in the program folder (each table built beside and renamed over
// the old one), and the chart module is called with their full paths. Without a module installed
// the "Chart Selection Notice" says so and nothing else happens.

#include <QString>

#include "core/run_state.h"
#include "reports/reptrx_form.h"
#include "reports/trx_sums.h"

namespace kelvora::reports {

inline constexpr const char* kChartProperties = "CHARTCP";
inline constexpr const char* kChartData = "CHARTCD";

// The chart tables' full paths in the program folder.
[[nodiscard]] QString chartTablePath(const core::RunState& rs, const char* table);

// `printing`: the module prints the chart without showing it.
void chartHandOff(core::RunState& rs, const TrxSums& sums, const RepTrx& choices, bool printing);

}  // namespace kelvora::reports
