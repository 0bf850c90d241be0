#pragma once
// Customer look-ups of the procedure library over VENDORS: the read-only card of one customer or
// vendor and the postal code proposed for a new customer.

#include <functional>
#include <string>

#include "core/run_state.h"

namespace kelvora::core {

// Shows customer or vendor `number` read-only: the VENDORS row (order vend_no) goes into the
// record variables and `showCard` opens the customer card; VENDORS is left where it was. Not
// found: "Missing Record for Customer or Vendor " + number. False when not shown.
bool CusVenDet(RunState& rs, int number, const std::function<void()>& showCard);

// The postal code of most non-deleted VENDORS rows, the lowest code on a tie; empty when no row
// has one.
[[nodiscard]] std::string frequentPostCode(RunState& rs);

}  // namespace kelvora::core
