#pragma once
// "Transfer" "To Merch": the ticked lines of a window forfeited into the merchandise stock. Each
// row is claimed for this station (one try) and read again; a row gone, held by a station or put
// on hold since the list loaded is passed over without a word. A pawn becomes a MERCH row, its
// PAWN row is deleted and a Delinq HISTORY row is written; a layaway becomes a MERCH row and its
// quantity drops to 0. Each row is one write path: a failure takes its writes back, is shown, and
// stops the transfer with what was done before it kept.

#include <string>

#include "core/run_state.h"
#include "platform/dbf/decimal.h"
#include "reports/overdue_lines.h"

namespace kelvora::reports {

struct TransferDone {
    int pawns = 0;     // PAWN rows forfeited
    int layaways = 0;  // LAYAWAY rows forfeited
    bool failed = false;
};

// `total` / `qty` rounded half away from zero to cents; 0.00 below one piece.
[[nodiscard]] dbf::Decimal perUnit(const dbf::Decimal& total, const dbf::Decimal& qty);

// The question asked before a transfer of `ticked` lines that were never printed or saved.
[[nodiscard]] QString transferQuestion(int ticked);

TransferDone transferTicked(core::RunState& rs, OverdueLists& lists, int window);

}  // namespace kelvora::reports
