#pragma once
// GetCurr: the current charges of a payment or redemption of the TRX lines (each from a PAWN row,
// its record number in `recno`), with the closed-day rule.

#include <string>

#include "transactions/charges/fee_slots.h"

namespace kelvora::transactions {

// getfccond 0 returns nendstart unchanged; 1 recomputes; 2 recomputes and fills `out`; 3 fills
// them from the values computed before, the fee choices (feed) included; the others start from the
// first line's stored choices. Returns the days charged (negative when the loan was
// paid ahead beyond the line's date). For 1 and 2 the lines' prioramt joins loancharge and the
// record variable DUEDATE becomes the renewal date of the first line's due date.
int GetCurr(core::RunState& rs, const dbf::Decimal& nsubtot, const std::string& trxtype,
            int getfccond, ChargeSlots* out = nullptr);

}  // namespace kelvora::transactions
