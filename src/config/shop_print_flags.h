#pragma once
// The two shop-wide printing flags the workstation setup sets at once: bit 4 of PARAMS.flags
// (extra sequential pawn/buy numbers, with the next such number) and bit 11 (the small receipt
// printer). Each is one write of the shared record under its lock, the bit set on the value read
// afresh under that lock; no lock is held while a box waits for the person.

#include <optional>

#include "core/run_state.h"

namespace kelvora::config {

// The highest number of TrxPBnum, from the bottom of its pawnbuy_no tag; nullopt when the table
// does not exist.
[[nodiscard]] std::optional<long long> highestPawnBuyNumber(core::RunState& rs);

// Ticking sets bit 4 and takes the next number: the highest TrxPBnum number + 1 when the table
// exists, else PARAMS.pawnbuy_no, at least 1. A next number below 2 is asked for first (an answer
// that is no number gives 1); when another station numbered meanwhile the number found under the
// lock wins. Unticking clears the bit and keeps the number. Returns PARAMS.pawnbuy_no after.
long long setExtraPawnBuyNumbers(core::RunState& rs, bool on);

void setSmallReceiptPrinter(core::RunState& rs, bool on);

}  // namespace kelvora::config
