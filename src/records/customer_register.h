#pragma once
// The customer/vendor register's ways in: the picker, the entry form, the card and the duplicate
// warning. Each works on the run's VENDORS and record variables:
//
//     state.db().select("VENDORS");
//     if (int chosen = vendsrch(state, 1)) ...   // VENDORS stands on the chosen row
//     vndrset(state, true);                      // a new customer; vend_no in the variables
//     VndrShow(state, 1234);                     // the card of customer 1234

#include "core/run_state.h"

namespace kelvora::records {

// The picker in mode 0 (choose), 1 (choose, add, edit, delete), 2 (maintain) or 3 (choose for a
// merge). VENDORS must be the selected table ("Error: Vendors Database not selected!" and 0
// otherwise). Returns the chosen number, 0 when none; VENDORS keeps the caller's order and filter
// and stands on the chosen row, or where it stood when nothing was chosen.
int vendsrch(core::RunState& state, int mode);

// The entry form: a new customer (isNew) or the current VENDORS row. Returns the customer's number
// after Save (a new number, or the previous record the duplicate warning chose; 0 when no number
// was free), 0 after "Exit Only". The record variables hold the customer; after "Exit Only"
// vend_no, fname, mi, lname, company and phone_no1 are as before the call.
int vndrset(core::RunState& state, bool isNew);

// The card of customer `vendNo` (through CusVenDet, which reports a missing number). False when
// not shown.
bool VndrShow(core::RunState& state, int vendNo);
// The card of the customer in the record variables (CusVenDet's showCard).
void showCustomerCard(core::RunState& state);

// The duplicate warning for NewCustRec: VENDORS on the suspect, the record variables the new
// entry. True for "Use Previous Record".
bool DUPVend(core::RunState& state, dbf::WorkArea& vendors);

}  // namespace kelvora::records
