#include "transactions/charges/fee_slots.h"

#include "core/library_tables.h"
#include "core/run_state.h"
#include "transactions/charges/loan_dates.h"

namespace kelvora::transactions {

namespace {

using dbf::Decimal;

// A number in its slot width; one too wide (a one-day loan's yearly rate) is written whole.
std::string inWidth(const Decimal& value, int width, int places) {
    if (auto text = value.fieldText(width, places)) return *text;
    return value.text(places);
}

std::string money(const Decimal& value) {
    return inWidth(value, 8, 2);
}

// A yearly rate: ROUND(365 / D × charge / S × 100, 2).
Decimal yearlyRate(const Decimal& charge, const Decimal& subtotal, int days) {
    return (Decimal(36500) * charge).dividedBy(Decimal(days) * subtotal, 2);
}

// ROUND(ROUND(30 / D, 0) × 12 × charge / S × 100, 2): months a year of periods like this one.
Decimal monthlyRate(const Decimal& charge, const Decimal& subtotal, int days) {
    const Decimal periods = Decimal(30).dividedBy(Decimal(days), 0);
    return (periods * Decimal(1200) * charge).dividedBy(subtotal, 2);
}

}  // namespace

void fillChargeSlots(core::RunState& rs, const Decimal& subtotal, int days, ChargeSlots& out,
                     const Decimal& addToTotal) {
    if (days == 0) days = 1;
    const Decimal c = core::GetLC(rs);
    const Decimal f = rs.trx.feetotal;
    const Decimal& s = subtotal;
    const bool rates = !s.isZero();  // percentages of nothing are 0
    const auto rate = [&](auto compute, const Decimal& charge, int width, int places) {
        return inWidth(rates ? compute(charge) : Decimal(), width, places);
    };
    out.s[1] = money(c);
    out.s[2] = rate([&](const Decimal& x) { return (x * Decimal(100)).dividedBy(s, 1); }, c, 6, 1);
    out.s[3] = rate([&](const Decimal& x) { return yearlyRate(x, s, days); }, c, 6, 2);
    out.s[4] = money(s + c + f + addToTotal);
    out.s[9] = money(s + c);
    out.s[10] = money(c + f);
    out.s[11] = rate([&](const Decimal& x) { return yearlyRate(x, s, days); }, c + f, 6, 2);
    out.s[12] = money(s + f);
    out.s[13] = rate([&](const Decimal& x) { return monthlyRate(x, s, days); }, c, 6, 2);
    out.s[14] = rate([&](const Decimal& x) { return monthlyRate(x, s, days); }, c + f, 6, 2);
    for (int n = 0; n < 9; ++n) {
        const core::FeeLine& fee = rs.trx.feedata[n];
        if (fee.amount > Decimal() && !fee.excluded) out.f[n] = money(fee.amount);
    }
    out.f[9] = money(f);
}

void GetFC(core::RunState& rs, int cond, const Decimal& subtotal, const ChargeSpan& span,
           ChargeSlots& out, const Decimal& addToTotal) {
    if (cond == 0) return;
    if (cond != 3) FeeCharg(rs, span);
    if (cond == 2 || cond == 3)
        fillChargeSlots(rs, subtotal, daysBetween(span.start, span.end), out, addToTotal);
}

}  // namespace kelvora::transactions
