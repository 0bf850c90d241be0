#pragma once
// The extra sequential pawn/buy number of a bill: under the PARAMS record lock (waiting, the row
// read again once granted) the number is PARAMS.pawnbuy_no, a TrxPBnum row records it with the
// transaction number, and the counter grows by one; both are written through before the lock goes,
// so no two stations ever print one number. TrxPBnum is made, under the same lock, by the first
// bill that needs it.

#include <string>

#include "core/run_state.h"

namespace kelvora::transactions {

// The number given to transaction `trxNo`.
[[nodiscard]] long long takePawnBuyNumber(core::RunState& rs, const std::string& trxNo);

}  // namespace kelvora::transactions
