#pragma once
// The run hooks the program fills from core itself before any window exists: the library's steps,
// the login, the ordering and opening of the tables, the chart module and the end of the event
// loop.

#include "core/library_steps.h"
#include "core/run_state.h"

namespace kelvora::core {
struct PrintServices;
}

namespace kelvora::app {

void wireCoreHooks(core::RunState& state, core::LibraryServices& library);

// The reports the records reach (the customer card's transaction report), printing through
// `print`, which outlives the run.
void wireReportHooks(core::RunState& state, core::PrintServices& print);

}  // namespace kelvora::app
