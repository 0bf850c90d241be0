#include "transactions/charges/list_charges.h"

#include <string>

#include "core/run_state.h"
#include "transactions/charges/current_charges.h"
#include "transactions/charges/fee_charges.h"
#include "transactions/charges/loan_dates.h"

namespace kelvora::transactions {

void chargeListedLines(core::RunState& rs, TrxType type, const dbf::Decimal& subtotal) {
    if (type == TrxType::Pawn || type == TrxType::Paymt || type == TrxType::Redeem)
        rs.trx.feesListed = true;
    if (type == TrxType::Pawn) {
        const QDate day = rs.curdate.isValid() ? rs.curdate : rs.clock().today();
        const dbf::Date today = dbf::Date::fromYmd(day.year(), day.month(), day.day());
        ChargeSpan span;
        span.set = rs.trx.msetno;
        span.start = today;
        span.end = MatDate(rs, today);
        span.loan = subtotal;
        span.trxtp = trxTypeName(TrxType::Redeem);
        span.acqdate = today;
        FeeCharg(rs, span);
        return;
    }
    if (type == TrxType::Paymt || type == TrxType::Redeem)
        rs.trx.nendstart = GetCurr(rs, subtotal, std::string(trxTypeName(type)), 1);
}

}  // namespace kelvora::transactions
