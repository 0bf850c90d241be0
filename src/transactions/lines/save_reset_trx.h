#pragma once
// Accepting an entry: the record variables become a new TRX line and its list line, and the
// variables are made ready for the next entry of the same transaction, whose customer stays
// proposed.

#include "core/run_state.h"
#include "platform/dbf/status.h"
#include "transactions/lines/start_trx.h"

namespace kelvora::transactions {

// The customer variables a new entry keeps from the line before.
[[nodiscard]] const std::vector<std::string>& keptCustomerVariables();

// Appends the entry held in the record variables to TRX (trx_count = items, dated now, unnumbered),
// blanks the variables but the customer and trx_type (taxable true again), restores the caller's
// selected work area and sets the list's entry `items` to the new line's list line. The TRX
// pointer is left on the new line. An append TRX refuses is returned with nothing else changed.
[[nodiscard]] dbf::Status SaveResetTrx(core::RunState& rs, TrxWindow* window = nullptr);

}  // namespace kelvora::transactions
