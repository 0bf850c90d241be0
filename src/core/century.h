#pragma once
// The century of two-digit years typed into dates, from PARAMS.yy_century (base B: 0, 19 or 20)
// and PARAMS.yy_rollov (R): a typed y is B*100+y when y >= R, else (B+1)*100+y; base 0 keeps the
// platform's own rule.

#include <functional>

#include "core/run_state.h"

namespace kelvora::core {

// Edits YY_Century and YY_Rollov of the PARAMS row (the customer entry form opens the selection
// grid "Default y y Y Y DOB entry format" here).
using CenturyEditor = std::function<void(dbf::WorkArea& params)>;

// Sets rs.centuryRule from PARAMS; with an editor the values are edited first, and a base other
// than 0, 19 or 20 is refused ("y y can only be 19 or 20") and stored as 0.
[[nodiscard]] dbf::Status SetCentury(RunState& rs, const CenturyEditor& edit = {});

}  // namespace kelvora::core
