#include "transactions/charges/current_charges.h"

#include "core/library_tables.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "core/run_state.h"
#include "core/workarea_stack.h"
#include "transactions/charges/loan_dates.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

namespace {

// A count that cannot be read fails the charge: computed from no lines it would be wrong.
uint32_t countOf(const dbf::Result<uint32_t>& count) {
    core::check(count.status());
    return *count;
}

using dbf::Date;
using dbf::Decimal;

struct FirstLine {
    int set = 1;
    uint32_t pawnRecno = 0;
    Date pawnDate;  // a_date
    Date prevDate;  // prev_date
    Date lineDate;  // date
    Date dueDate;   // duedate
};

// mprioramt over the lines not struck out, and the first such line.
FirstLine readLines(core::RunState& rs) {
    FirstLine first;
    rs.trx.mprioramt = Decimal();
    dbf::WorkArea* trx = rs.db().area("TRX");
    if (trx == nullptr) return first;
    const uint32_t count = countOf(trx->recordCount());
    bool found = false;
    for (uint32_t r = 1; r <= count; ++r) {
        core::check(trx->goTo(r));
        if (trx->deleted()) continue;  // struck out
        rs.trx.mprioramt += core::decimalOf(*trx, "PRIORAMT");
        if (found) continue;
        found = true;
        first.set = static_cast<int>(core::numberOf(*trx, "SET_NO"));
        first.pawnRecno = static_cast<uint32_t>(core::numberOf(*trx, "RECNO"));
        first.pawnDate = core::dateOf(*trx, "A_DATE");
        first.prevDate = core::dateOf(*trx, "PREV_DATE");
        first.lineDate = core::dateOf(*trx, "DATE");
        first.dueDate = core::dateOf(*trx, "DUEDATE");
    }
    return first;
}

std::string feesCondOf(core::RunState& rs, uint32_t recno, const std::string& current) {
    if (recno == 0) return current;
    core::Borrow pawn(rs, "PAWN");
    const uint32_t count = countOf(pawn.area().recordCount());
    if (recno > count) return current;
    core::check(pawn.area().goTo(recno));
    return core::fieldOf(pawn.area(), "FEES_COND").bytes();
}

int skipdays(core::RunState& rs) {
    core::Borrow params(rs, "PARAMS");
    return static_cast<int>(core::numberOf(params.area(), "SKIPDAYS"));
}

// A due date that fell on the closed days just before today ends the charged span there.
bool fellOnClosedDays(Date due, Date today, int closed) {
    return due < today && daysBetween(due, today) <= closed;
}

}  // namespace

int GetCurr(core::RunState& rs, const Decimal& nsubtot, const std::string& trxtype, int getfccond,
            ChargeSlots* out) {
    const FirstLine line = readLines(rs);
    rs.trx.msetno = line.set;
    // With the values computed before (3), the fee choices are the ones the fee list left.
    if (getfccond != 3) rs.trx.feed = feesCondOf(rs, line.pawnRecno, rs.trx.feed);
    if (getfccond == 0) return rs.trx.nendstart;

    const Date today = rs.curdate.isValid()
                           ? Date::fromYmd(rs.curdate.year(), rs.curdate.month(), rs.curdate.day())
                           : line.lineDate;
    ChargeSpan span;
    span.set = line.set;
    span.per0 = daysBetween(line.pawnDate, line.prevDate);
    span.start = line.prevDate;
    span.loan = nsubtot;
    span.trxtp = trxtype;
    span.acqdate = line.pawnDate;
    if (trxTypeFromName(trxtype) == TrxType::Redeem) {
        span.end = line.lineDate;
        const int closed = skipdays(rs);
        if (line.prevDate != line.pawnDate) {
            const Date renewal = RenDate(rs, line.prevDate);
            if (fellOnClosedDays(renewal, today, closed)) span.end = renewal;
        } else if (closed != 0) {
            const Date byDefault = DefDate(rs, line.prevDate);
            const Date maturity = MatDate(rs, line.prevDate);
            if (fellOnClosedDays(byDefault, today, closed))
                span.end = byDefault;
            else if (fellOnClosedDays(maturity, today, closed))
                span.end = maturity;
        }
    } else {
        span.end = renewFromTrxDate(rs) ? today : RenDate(rs, line.prevDate);
    }
    ChargeSlots scratch;
    GetFC(rs, getfccond, nsubtot, span, out ? *out : scratch);
    if (getfccond == 1 || getfccond == 2) {
        rs.trx.loancharge += rs.trx.mprioramt;
        core::check(core::SaveLC(rs, rs.trx.loancharge));
        rs.vars.set(core::var::kDueDate, dbf::Value::date(RenDate(rs, line.dueDate)));
    }
    return daysBetween(span.start, span.end);
}

}  // namespace kelvora::transactions
