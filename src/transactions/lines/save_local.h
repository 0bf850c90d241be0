#pragma once
// The current entry kept in the workstation record, so the next entry starts from it.

#include "core/run_state.h"

namespace kelvora::transactions {

// Copies the record variables that name a field of LOCAL into it (trx_type, category, qty, recno,
// ...), except user_no; the selected table stays as it was.
void SaveLocal(core::RunState& rs);

}  // namespace kelvora::transactions
