#pragma once
// A new customer/vendor row with its number, after the duplicate test against the rows of the same
// last name. Numbers are drawn under the VENDORS file lock, held until the new row is written
// through, so two stations never give out the same number.

#include <functional>

#include "core/run_state.h"

namespace kelvora::records {

// The duplicate warning: VENDORS is on the possible duplicate, the record variables hold the new
// entry. True when the user chooses the previous record.
using DuplicateWarning = std::function<bool(core::RunState&, dbf::WorkArea& vendors)>;

// The number of the row to use: an existing row the user picked as the same person (the record
// variables are then loaded from it), or a new row made from the record variables. `selectno` 1 to
// 99 asks for that house number (the lowest free one when it is taken); anything else an ordinary
// number above every number ever given. 0 when no house number is free (the user is told, nothing
// is inserted).
[[nodiscard]] int NewCustRec(core::RunState& rs, int selectno, const DuplicateWarning& dupVend);

}  // namespace kelvora::records
