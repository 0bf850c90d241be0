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

// The current VENDORS row into the record variables. A hair or eye colour never recorded is
// blanks in the file, not code 0 (Bald, Hazel): its variable is left out, so nothing shows it.
void loadCustomerVars(RunState& rs, dbf::WorkArea& vendors);

// The customer notice of the goods-in item form (rs.trx.custpawns): "Hold/Confisc. history. "
// when the customer's first HoldCon row (order vend_no) is not a released hold (conftype 2), then
// " * " + its pawn date + " pawn exists." when the customer's first PAWN row in that table's
// current order is not deleted.
void CustPawnsv(RunState& rs, int number);

// Loads the customer or vendor of an intake line into the record variables (m.cusven_no,
// m.vendorname = "last, first" cut to 20) and builds the notice; not found: a beep, "Customer or
// Vendor not found in database" and m.cusven_no = 0. True when found.
bool GetCusDet(RunState& rs, int number);

// Loads the customer m.cust_no of an outgoing line: the row into the record variables with
// m.vend_no kept, m.custname = "last, first" cut to 20, then `saveLocal` mirrors the variables into
// the station record. False when not found.
bool GetCusDet2(RunState& rs, const std::function<void()>& saveLocal);

// The postal code of most non-deleted VENDORS rows, the lowest code on a tie; empty when no row
// has one.
[[nodiscard]] std::string frequentPostCode(RunState& rs);
// Stores that proposal as the named value FreqPostCo.
void FrequentPostCode(RunState& rs);

}  // namespace kelvora::core
