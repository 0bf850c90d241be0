#pragma once
// What the bill needs from the pawn charges: the slot arrays of a charge computation (GetFC), the
// current charges of a payment or redemption (GetCurr) and the loan dates of the fee set in use.
// The posting hands the real charge code in; tests hand a fixed one.

#include <array>
#include <string>

#include "core/run_state.h"
#include "platform/dbf/decimal.h"

namespace kelvora::transactions {

// Amount and date slots s1..s15 (s[0] is s1) and fee slots f1..f10; every slot starts as a blank.
struct BillSlots {
    BillSlots() {
        s.fill(" ");
        f.fill(" ");
    }
    std::array<std::string, 15> s;
    std::array<std::string, 10> f;
};

// One charge computation: fee set, the first period (per0 0) or a later one, the span, the loan
// value, "Redeem" or a payment, and the pawn date.
struct BillChargeSpan {
    int set = 1;
    int per0 = 0;
    dbf::Date start;
    dbf::Date end;
    dbf::Decimal loan;
    std::string trxtp;
    dbf::Date acqdate;
};

class BillCharges {
  public:
    virtual ~BillCharges() = default;
    // GetFC with cond 2 (recompute, then the slots) or 3 (the slots from the values computed
    // before); `addToTotal` goes into s5.
    virtual void GetFC(core::RunState& rs, int cond, const dbf::Decimal& subtotal,
                       const BillChargeSpan& span, BillSlots& out,
                       const dbf::Decimal& addToTotal) = 0;
    // The slots alone from the values computed before, over a span of `days` days.
    virtual void fillSlots(core::RunState& rs, const dbf::Decimal& subtotal, int days,
                           BillSlots& out, const dbf::Decimal& addToTotal) = 0;
    // GetCurr of the TRX lines for "Paymt" or "Redeem"; the days charged.
    virtual int GetCurr(core::RunState& rs, const dbf::Decimal& subtotal, const std::string& type,
                        int cond, BillSlots* out) = 0;
    [[nodiscard]] virtual dbf::Date DefDate(core::RunState& rs, dbf::Date start) = 0;
    [[nodiscard]] virtual dbf::Date MatDate(core::RunState& rs, dbf::Date start) = 0;
    [[nodiscard]] virtual dbf::Date RenDate(core::RunState& rs, dbf::Date start) = 0;
};

}  // namespace kelvora::transactions
