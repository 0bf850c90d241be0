#include "transactions/charges/loan_dates.h"

#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "core/library_tables.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "transactions/charges/fee_schedule.h"

namespace kelvora::transactions {

namespace {

int daysInMonth(int year, int month) {
    const dbf::Date first = dbf::Date::fromYmd(year, month, 1);
    const dbf::Date next =
        month == 12 ? dbf::Date::fromYmd(year + 1, 1, 1) : dbf::Date::fromYmd(year, month + 1, 1);
    return next.jd - first.jd;
}

bool paramsBit(core::RunState& rs, config::ParamsFlag bit) {
    core::Borrow params(rs, "PARAMS");
    return core::CBit(static_cast<int>(bit), core::fieldOf(params.area(), "FLAGS").bytes());
}

}  // namespace

dbf::Date addMonths(dbf::Date date, int months) {
    if (date.empty()) return date;
    int year = 0, month = 0, day = 0;
    date.toYmd(year, month, day);
    int index = year * 12 + (month - 1) + months;
    year = index / 12;
    month = index % 12 + 1;
    return dbf::Date::fromYmd(year, month, std::min(day, daysInMonth(year, month)));
}

int MonthDiff(dbf::Date date1, dbf::Date date2) {
    int n = 0;
    while (addMonths(date1, n) < date2)
        ++n;
    return n;
}

std::string Rtrim0(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}

bool renewFromTrxDate(core::RunState& rs) {
    return paramsBit(rs, config::ParamsFlag::RenewFromTrxDate);
}

bool calcBeforeDefaultDate(core::RunState& rs) {
    return paramsBit(rs, config::ParamsFlag::CalcBeforeDefaultDate);
}

int graceDays(core::RunState& rs) {
    core::Borrow params(rs, "PARAMS");
    return static_cast<int>(core::numberOf(params.area(), "GRACE_DAYS"));
}

dbf::Date DMRDate(core::RunState& rs, dbf::Date start, char dmr, int set, int direction) {
    const std::vector<FeeEntry> entries = loadFeeSet(rs, set);
    if (entries.empty()) {
        missingSetNotice(rs, set);
        return start;
    }
    const FeeEntry& first = entries.front();
    switch (dmr) {
        case 'D': {
            // Only the extra day follows the direction.
            const int extra = calcBeforeDefaultDate(rs) ? 0 : direction;
            return addDays(addMonths(start, first.defMonths), first.defDays + extra);
        }
        case 'M':
            return addDays(addMonths(start, first.matMonths * direction),
                           first.matDays * direction);
        default:
            return addDays(addMonths(start, first.renMonths * direction),
                           first.renDays * direction);
    }
}

dbf::Date DefDate(core::RunState& rs, dbf::Date start) {
    return DMRDate(rs, start, 'D', rs.trx.msetno, 1);
}

dbf::Date MatDate(core::RunState& rs, dbf::Date start) {
    return DMRDate(rs, start, 'M', rs.trx.msetno, 1);
}

dbf::Date RenDate(core::RunState& rs, dbf::Date start) {
    return DMRDate(rs, start, 'R', rs.trx.msetno, 1);
}

LoanPeriod nextLoanPeriod(core::RunState& rs, dbf::Date pawnDate, dbf::Date prevDate,
                          dbf::Date today) {
    LoanPeriod next;
    if (renewFromTrxDate(rs))
        next.start = today;
    else
        next.start = prevDate == pawnDate ? MatDate(rs, pawnDate) : RenDate(rs, prevDate);
    next.due = addDays(MatDate(rs, next.start), graceDays(rs));
    return next;
}

}  // namespace kelvora::transactions
