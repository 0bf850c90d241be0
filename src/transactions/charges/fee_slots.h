#pragma once
// GetFC: the charges of a span computed (FeeCharg) and/or written into the bill's slot texts.

#include <array>
#include <string>

#include "transactions/charges/fee_charges.h"

namespace kelvora::transactions {

// The bill's charge slots: s[0..14] are s1 to s15, f[0..9] are f1 to f10. Slots this code does
// not fill keep what the caller put there.
struct ChargeSlots {
    std::array<std::string, 15> s{};
    std::array<std::string, 10> f{};
};

// cond 0: nothing; 1: FeeCharg; 2: FeeCharg, then the slots; 3: the slots from the values
// computed before (the fee list may have changed exclusions). `subtotal` is S; `addToTotal` goes
// into s5 (a payment's amount carried forward, a taxed redemption's tax).
void GetFC(core::RunState& rs, int cond, const dbf::Decimal& subtotal, const ChargeSpan& span,
           ChargeSlots& out, const dbf::Decimal& addToTotal = {});

// The slots alone, from loancharge as the loan-charge cursor holds it, feetotal and feedata, over
// a span of `days` days (0 counts as 1).
void fillChargeSlots(core::RunState& rs, const dbf::Decimal& subtotal, int days, ChargeSlots& out,
                     const dbf::Decimal& addToTotal = {});

}  // namespace kelvora::transactions
