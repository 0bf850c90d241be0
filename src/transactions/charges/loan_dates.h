#pragma once
// A loan's dates from its fee set's default, maturity and renewal periods, calendar-month
// arithmetic (a day the target month lacks becomes its last day), and a payment's next period.

#include <string>
#include <string_view>

#include "platform/dbf/value.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::transactions {

// `months` calendar months later (earlier when negative), the day cut to the month's end.
[[nodiscard]] dbf::Date addMonths(dbf::Date date, int months);
[[nodiscard]] inline dbf::Date addDays(dbf::Date date, int days) {
    return dbf::Date{date.jd + days};
}
// Days from `from` to `to` (negative when `to` is earlier).
[[nodiscard]] inline int daysBetween(dbf::Date from, dbf::Date to) {
    return to.jd - from.jd;
}

// The smallest n (0 or more) for which `date1` moved by n months is on or after `date2`.
[[nodiscard]] int MonthDiff(dbf::Date date1, dbf::Date date2);
// The text up to its first zero byte (all of it when it has none).
[[nodiscard]] std::string Rtrim0(std::string_view text);

// The default ('D'), maturity ('M') or renewal ('R') date of a period starting on `start`, for fee
// set `set`; `direction` 1 forward, -1 back. A missing set: its notice, and `start` back.
[[nodiscard]] dbf::Date DMRDate(core::RunState& rs, dbf::Date start, char dmr, int set,
                                int direction);
// The same for the set in use (msetno), forward.
[[nodiscard]] dbf::Date DefDate(core::RunState& rs, dbf::Date start);
[[nodiscard]] dbf::Date MatDate(core::RunState& rs, dbf::Date start);
[[nodiscard]] dbf::Date RenDate(core::RunState& rs, dbf::Date start);

// Bits 0 and 1 of PARAMS.flags and PARAMS.grace_days, read from the shop record.
[[nodiscard]] bool renewFromTrxDate(core::RunState& rs);
[[nodiscard]] bool calcBeforeDefaultDate(core::RunState& rs);
[[nodiscard]] int graceDays(core::RunState& rs);

// Where a payment moves a loan: the new start of its period (today with "Renew from TrxDate",
// else the maturity date at the first payment and the renewal date after later ones) and its new
// due date (the maturity date of that start plus the grace days).
struct LoanPeriod {
    dbf::Date start;
    dbf::Date due;
};
[[nodiscard]] LoanPeriod nextLoanPeriod(core::RunState& rs, dbf::Date pawnDate, dbf::Date prevDate,
                                        dbf::Date today);

}  // namespace kelvora::transactions
