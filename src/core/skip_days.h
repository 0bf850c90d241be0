#pragma once
// The count of closed days just before today (PARAMS.skipdays), from the closed weekdays
// PARAMS.holidays (bit d-1 = weekday d, 1 Sunday to 7 Saturday).

#include <QDate>
#include <cstdint>

#include "core/run_state.h"

namespace kelvora::core {

// Weekday 1 (Sunday) to 7 (Saturday) of a date.
[[nodiscard]] int weekdayOf(const QDate& date);
// The weekday before weekday d (1 gives 7).
[[nodiscard]] int PREV(int d);
// k folded into 1 to 7 (k below 1 gives 7 + k).
[[nodiscard]] int dw(int k);

// How many days just before `today` are closed weekdays: 0 when yesterday is open, else 1 plus
// each further closed day going back, at most 6.
[[nodiscard]] int closedDaysBefore(const QDate& today, int64_t holidays);

// Recomputes PARAMS.skipdays, unless force is false and today is the day of the last computation
// (rs.curdate). False when PARAMS could not be read or written.
[[nodiscard]] dbf::Status setskipdays(RunState& rs, bool force);

}  // namespace kelvora::core
