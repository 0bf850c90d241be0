#pragma once
// The activity counters of a customer/vendor (buy_only, active, redeemed, delinquent, with the
// date and type of the last counted transaction), moved once per transaction under the row's
// record lock.

#include <string_view>

#include "core/run_state.h"

namespace kelvora::transactions {

// One transaction of type `trxtyp` (Buy, Pawn, LayAw, Redeem, LaSale, Delinq) for customer
// `vendcust`: xcount above 0 counts up (and sets last_date and last_ttype), below 0 counts down (a
// void), 0 does nothing. House and store accounts (below 100) and unknown customers are left alone.
void Activity(core::RunState& rs, std::string_view trxtyp, int vendcust, int xcount);

}  // namespace kelvora::transactions
