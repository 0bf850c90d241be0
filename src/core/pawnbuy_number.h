#pragma once
// Alt+5: the next extra pawn/buy number PARAMS.pawnbuy_no, edited alone in a small window titled
// "Enter next No. - TAB to save, ESC to exit". The key bindings are saved and cleared meanwhile
// (so Esc is free). No lock is held while the window waits: the row is locked, read again and
// written after the answer, and the question asked again when the number moved meanwhile.

#include "core/run_state.h"

namespace kelvora::core {

// True when a new number was stored.
[[nodiscard]] dbf::Result<bool> UDPbNo(RunState& rs);

}  // namespace kelvora::core
