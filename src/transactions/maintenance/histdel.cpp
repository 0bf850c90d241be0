#include "transactions/maintenance/histdel.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/library_tables.h"
#include "core/lock_waiting.h"
#include "core/pcdone.h"
#include "core/record_fields.h"
#include "core/run_state.h"

namespace kelvora::transactions {

namespace {

constexpr const char* kPurgeMessage = "Select last history date to purge - or 'ESC' to cancel";

dbf::Date dayOf(QDate day) {
    return dbf::Date::fromYmd(day.year(), day.month(), day.day());
}

// The rows to mark, walked in date order from the first (the undated sort first) up to the day.
std::vector<uint32_t> rowsUpTo(dbf::WorkArea& history, dbf::Date last) {
    std::vector<uint32_t> rows;
    core::check(history.goTop());
    while (!history.eof()) {
        if (core::dateOf(history, "DATE") > last) break;
        if (!history.deleted()) rows.push_back(history.recno());
        core::check(history.skip(1));
    }
    return rows;
}

// Puts back the marks this purge set, as far as the files let it; the first failure is what the
// caller reports.
void recallMarked(dbf::WorkArea& history, const std::vector<uint32_t>& marked) {
    for (uint32_t recno : marked)
        if (history.goTo(recno).ok()) (void)history.recall();
    (void)history.flush();
}

}  // namespace

uint32_t purgeHistory(core::RunState& rs, QDate upTo) {
    core::Borrow borrowed(rs, "HISTORY");
    dbf::WorkArea& history = borrowed.area();
    // Every row counts, whatever the page's filter; the page gets its order and filter back.
    const std::string order = history.orderName();
    const std::string filter = history.filterText();
    const uint32_t was = history.recno();
    core::check(history.setFilter({}));
    core::check(history.setOrder("DATE"));
    core::check(core::lockFileWaiting(rs, history));
    const QString working = QStringLiteral("Marking history records deleted");
    std::vector<uint32_t> marked;
    try {
        const std::vector<uint32_t> rows = rowsUpTo(history, dayOf(upTo));
        marked.reserve(rows.size());
        const size_t step = std::max<size_t>(1, rows.size() / 100);
        (void)core::pcdone(rs, true, 0, working);
        for (size_t i = 0; i < rows.size(); ++i) {
            core::check(history.goTo(rows[i]));
            core::check(history.deleteRow());
            marked.push_back(rows[i]);
            if ((i + 1) % step == 0)
                (void)core::pcdone(
                    rs, true, 100.0 * static_cast<double>(i + 1) / static_cast<double>(rows.size()),
                    working);
        }
        core::check(history.flush());
    } catch (...) {
        recallMarked(history, marked);
        history.unlockAll();
        (void)core::pcdone(rs);
        (void)history.setOrder(order);
        (void)history.setFilter(filter);
        throw;
    }
    history.unlockAll();
    (void)core::pcdone(rs);
    core::check(history.setOrder(order));
    core::check(history.setFilter(filter));
    if (was != 0) (void)history.goTo(was);
    return static_cast<uint32_t>(marked.size());
}

void histdelUpTo(core::RunState& rs, QDate upTo) {
    const uint32_t marked = purgeHistory(rs, upTo);
    if (rs.hooks.MBrefresh) rs.hooks.MBrefresh(rs);
    rs.ui().waitKey(QString::number(marked) +
                    QStringLiteral(" history records marked deleted.\rTo remove from disk use:\r"
                                   "'Reindex/Pack Data Files' menu choice."));
}

void histdel(core::RunState& rs) {
    rs.ui().lasting(QString::fromLatin1(kPurgeMessage));
    std::optional<QDate> day;
    try {
        day = core::cal(rs);
    } catch (...) {
        rs.ui().lasting({});
        throw;
    }
    rs.ui().lasting({});
    if (day) histdelUpTo(rs, *day);
}

}  // namespace kelvora::transactions
