#pragma once
// The run hooks the program fills from core itself before any window exists: the library's steps,
// the login, the ordering and opening of the tables, the chart module and the end of the event
// loop.

#include "core/library_steps.h"
#include "core/run_state.h"

namespace kelvora::app {

void wireCoreHooks(core::RunState& state, core::LibraryServices& library);

}  // namespace kelvora::app
