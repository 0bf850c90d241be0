#pragma once
// Waiting for another station: a table it holds exclusively (its ordering, repair or pack), or a
// row or table it has locked for a while (a form with unsaved changes). One try first; while it is
// refused the wait window "Waiting for <ALIAS>, in use at another station..." stays up and the
// windows repaint between tries (keys and clicks wait: nothing else runs inside the waiting
// procedure); the window closes when the wait ends. Every wait comes before its procedure changes
// anything, so during the start-up a close request ends it (StartClosed).

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/dbf/status.h"

namespace kelvora::dbf {
class WorkArea;
}

namespace kelvora::core {

class RunState;

// Shows the wait window naming `alias`, then calls `stillRefused` after each pause, repainting in
// between, until it answers false or `limit` has passed. The caller made the first try.
void waitWithWindow(RunState& state, std::string_view alias,
                    const std::function<bool()>& stillRefused,
                    std::chrono::milliseconds limit = std::chrono::milliseconds::max());

// Locks row `recno` of `area` (or its current row), waiting with the window until granted. The row
// is read afresh once locked (when it is the current row), as every lock does.
[[nodiscard]] dbf::Status lockRowWaiting(RunState& state, dbf::WorkArea& area, uint32_t recno);
[[nodiscard]] dbf::Status lockRowWaiting(RunState& state, dbf::WorkArea& area);

// Locks the whole table of `area`, waiting with the window until granted.
[[nodiscard]] dbf::Status lockFileWaiting(RunState& state, dbf::WorkArea& area);

}  // namespace kelvora::core
