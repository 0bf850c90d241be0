#pragma once
// The percent-done window and the focus restorer.

#include <QString>

#include "core/run_state.h"

namespace kelvora::core {

// With show true: the window (made when not shown yet) shows the message in bold and the bar filled
// to `percent` (0 to 100) with the whole-number percentage at its right end; with show false:
// nothing. Always true.
bool pcdone(RunState& rs, bool show, double percent, const QString& message);
// Any other number of arguments closes the window.
bool pcdone(RunState& rs);
bool pcdone(RunState& rs, bool show);
bool pcdone(RunState& rs, bool show, double percent);

// A form placed out of sight that closes itself the moment it gets the focus, so the program holds
// the focus again after printing or another program's window.
void GetFocus(RunState& rs);

}  // namespace kelvora::core
