#include "transactions/bills/fee_bill_charges.h"

#include "transactions/charges/current_charges.h"
#include "transactions/charges/fee_slots.h"
#include "transactions/charges/loan_dates.h"

namespace kelvora::transactions {

namespace {

// The charge code fills the held it computes and leaves the others as handed in.
ChargeSlots toCharge(const BillSlots& held) {
    ChargeSlots out;
    out.s = held.s;
    out.f = held.f;
    return out;
}
void fromCharge(const ChargeSlots& held, BillSlots& out) {
    out.s = held.s;
    out.f = held.f;
}

}  // namespace

void ShopBillCharges::GetFC(core::RunState& rs, int cond, const dbf::Decimal& subtotal,
                            const BillChargeSpan& span, BillSlots& out,
                            const dbf::Decimal& addToTotal) {
    ChargeSlots held = toCharge(out);
    const ChargeSpan charge{span.set,  span.per0,  span.start,  span.end,
                            span.loan, span.trxtp, span.acqdate};
    transactions::GetFC(rs, cond, subtotal, charge, held, addToTotal);
    fromCharge(held, out);
}

void ShopBillCharges::fillSlots(core::RunState& rs, const dbf::Decimal& subtotal, int days,
                                BillSlots& out, const dbf::Decimal& addToTotal) {
    ChargeSlots held = toCharge(out);
    fillChargeSlots(rs, subtotal, days, held, addToTotal);
    fromCharge(held, out);
}

int ShopBillCharges::GetCurr(core::RunState& rs, const dbf::Decimal& subtotal,
                             const std::string& type, int cond, BillSlots* out) {
    if (out == nullptr) return transactions::GetCurr(rs, subtotal, type, cond, nullptr);
    ChargeSlots held = toCharge(*out);
    const int days = transactions::GetCurr(rs, subtotal, type, cond, &held);
    fromCharge(held, *out);
    return days;
}

dbf::Date ShopBillCharges::DefDate(core::RunState& rs, dbf::Date start) {
    return transactions::DefDate(rs, start);
}
dbf::Date ShopBillCharges::MatDate(core::RunState& rs, dbf::Date start) {
    return transactions::MatDate(rs, start);
}
dbf::Date ShopBillCharges::RenDate(core::RunState& rs, dbf::Date start) {
    return transactions::RenDate(rs, start);
}

}  // namespace kelvora::transactions
