#pragma once
// The reconciliation's selection: over a HISTORY of `rows` rows holding `firearms` firearm Buys,
// the time from the start of the run to its first question (the start date of the acquisitions).

#include "run_figures.h"

namespace kelvora::bench {

// K runs over one table built once; false when a run asked something else first.
[[nodiscard]] bool reconcileSelection(long rows, long firearms, int runs, Figures& figures);

}  // namespace kelvora::bench
