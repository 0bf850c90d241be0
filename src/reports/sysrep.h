#pragma once
// The system-use view `sysrep`: who is logged in at which station since when, read-only in the
// generic selection grid, one line per station with a user, in station order.

#include "core/run_state.h"

namespace kelvora::reports {

void sysrep(core::RunState& rs);

}  // namespace kelvora::reports
