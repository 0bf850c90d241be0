#include "skip_days.h"

#include "core/bit_flags.h"
#include "core/library_tables.h"
#include "core/record_fields.h"
#include "core/table_access.h"

namespace kelvora::core {

int weekdayOf(const QDate& date) {
    return date.dayOfWeek() % 7 + 1;
}

int PREV(int d) {
    return d <= 1 ? 7 : d - 1;
}

int dw(int k) {
    return k < 1 ? 7 + k : k;
}

int closedDaysBefore(const QDate& today, int64_t holidays) {
    int count = 0;
    for (int back = 1; back <= 6; ++back) {
        if (!Bit(weekdayOf(today.addDays(-back)) - 1, holidays)) break;
        ++count;
    }
    return count;
}

dbf::Status setskipdays(RunState& rs, bool force) {
    const QDate today = rs.clock().today();
    if (!force && today == rs.curdate) return {};
    rs.curdate = today;
    Borrow params(rs, "PARAMS");
    dbf::WorkArea& area = params.area();
    if (dbf::Status fresh = area.refresh(); !fresh) return fresh;
    const auto holidays = static_cast<int64_t>(numberOrZero(area, "HOLIDAYS"));
    const int days = closedDaysBefore(today, holidays);
    // Most starts find the count of today stored by an earlier one: nothing to write, no lock to
    // wait for (another station's parameters form holds the row while it has changes).
    if (numberOrZero(area, "SKIPDAYS") == days) return {};
    const uint32_t row = area.recno();
    if (dbf::Status locked = lockRowWaiting(rs, area, row); !locked) return locked;
    const int now = closedDaysBefore(today, static_cast<int64_t>(numberOrZero(area, "HOLIDAYS")));
    dbf::Status written = area.replace("SKIPDAYS", dbf::Value::number(now));
    area.unlockRecord(row);
    return written;
}

}  // namespace kelvora::core
