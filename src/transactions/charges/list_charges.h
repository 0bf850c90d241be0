#pragma once
// The charges of "Charges/Fees" on the open list: a new pawn's to its maturity date, a payment's
// or redemption's to date.

#include "platform/dbf/decimal.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::transactions {

// Pawn: FeeCharg of fee set msetno on the subtotal, from today to MatDate(today), with the
// redemption entries. Paymt and Redeem: GetCurr(subtotal, type, 1), whose day count becomes
// nendstart. Either marks the charges as listed (feesListed). Other types compute nothing.
void chargeListedLines(core::RunState& rs, TrxType type, const dbf::Decimal& subtotal);

}  // namespace kelvora::transactions
