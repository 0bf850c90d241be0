#pragma once
// The charges of a loan over a span: the markup (kept in loancharge and the loan-charge cursor,
// five decimals) and the other fees (feedata, feetotal, feed) of one fee set.

#include <string>

#include "platform/dbf/decimal.h"
#include "platform/dbf/value.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::transactions {

struct ChargeSpan {
    int set = 1;        // xsetno
    int per0 = 0;       // 0: the span starts at the pawn; else after a renewal
    dbf::Date start;    // date0
    dbf::Date end;      // datetx
    dbf::Decimal loan;  // loanvl
    std::string trxtp;  // "Redeem" selects the redemption entries, anything else the payments'
    dbf::Date acqdate;  // the pawn date
};

// FeeCharg: computes loancharge, feedata, feetotal and feed of the run's transaction state.
void FeeCharg(core::RunState& rs, const ChargeSpan& span);

}  // namespace kelvora::transactions
