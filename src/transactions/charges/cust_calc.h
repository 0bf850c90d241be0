#pragma once
// The shop's optional charge program CustCalc: an executable of that name in the PROGRAM folder
// (never the shared data folder), given FeeCharg's values and the set's rows as JSON, answering a
// starting charge and whether the markup and the other fees are still computed.

#include <vector>

#include "platform/dbf/decimal.h"
#include "transactions/charges/fee_charges.h"
#include "transactions/charges/fee_schedule.h"

namespace kelvora::transactions {

struct CustCalcAnswer {
    dbf::Decimal loancharge;  // the starting charge
    bool dointerest = true;
    bool dootherfees = true;
};

// Missing, failed or answering nonsense: a charge of 0 with both computations on.
[[nodiscard]] CustCalcAnswer CustCalc(core::RunState& rs, const ChargeSpan& span,
                                      const std::vector<FeeEntry>& entries);

}  // namespace kelvora::transactions
