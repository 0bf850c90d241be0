#pragma once
// The chart module behind the run's chart hook: a chart to print goes to this workstation's report
// printer (LOCAL.rep_prt), previewed instead whenever reports are; a chart that cannot be drawn
// says why.

#include "core/print_report.h"
#include "core/run_state.h"

namespace kelvora::app {

inline constexpr const char* kChartFailedText = "The chart could not be drawn: ";

// Fills yorlChart; printing goes through `services` (which must outlive the run), or, when null,
// through the system's printers and preview, kept by the hook.
void wireChart(core::RunState& state, core::PrintServices* services = nullptr);

}  // namespace kelvora::app
