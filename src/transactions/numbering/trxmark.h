#pragma once
// The station soft lock: a row of HISTORY, MERCH, PAWN or LAYAWAY taken into one station's open
// transaction carries that station's number in trxstn (0: free). Claiming makes one lock attempt so
// a busy row is refused at once; releasing waits for the lock.

#include <cstdint>
#include <string_view>

#include "core/run_state.h"

namespace kelvora::transactions {

enum class MarkAction : int {
    ReleaseAndRecall = -1,  // free the row and remove its deletion mark
    Release = 0,
    Claim = 1,
};

// Claim: the current row of the selected table, for this station (a row it holds already is
// claimed again); false when the row is locked right now or held by another station.
// Release: row `recnum` of table `aliasname`; recnum 0 does nothing. A row that is gone or not held
// by this station is reported ("Trxmark ERROR") and left as it is (false).
[[nodiscard]] bool trxmark(core::RunState& rs, MarkAction brandtype,
                           std::string_view aliasname = {}, uint32_t recnum = 0);

// The soft lock's error box: row `recnum` of `alias` is not held by `station` but by `holder`.
void showTrxmarkError(core::RunState& rs, std::string_view alias, uint32_t recnum, int station,
                      int holder);

// This workstation's number (LOCAL.station_no).
[[nodiscard]] int stationNumber(core::RunState& rs);

}  // namespace kelvora::transactions
