/*
 * Records who is logged in at a station by writing the STATLOG row and copying the user number
 * into LOCAL, then updates the status line and the main screen. StatLog goes straight to the row
 * by its record number and must win that row's lock first; the lock it leaves in place after a
 * login is what refuses a second workstation. lgout instead searches for the row matching the
 * station and user that LOCAL holds, so LOCAL has to be read before it is cleared. StatLog puts
 * the caller's selected work area back before it returns.
 */
#include "core/statlog.h"

#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/small_services.h"
#include "core/table_access.h"
#include "platform/os/code_page.h"
#include "platform/ui/date_format.h"

namespace kelvora::core {

namespace {

// Reuses the open area, so locks already held in it remain known. After a fresh open the earlier
// selection is restored, and callers need not expect STATLOG to be the current area.
dbf::WorkArea& statlogArea(RunState& state) {
    if (dbf::WorkArea* open = state.db().area("STATLOG")) return *open;
    const int selected = state.db().selectedNumber();
    auto opened = openTable(state, "STATLOG");
    check(opened.status());
    (void)state.db().select(selected);
    return **opened;
}

dbf::WorkArea* localArea(RunState& state) {
    return state.db().area("LOCAL");
}

// Does nothing when LOCAL is not open; otherwise the number is flushed at once.
void setLocalUser(RunState& state, int userNo) {
    if (dbf::WorkArea* local = localArea(state)) {
        store(*local, "USER_NO", dbf::Value::number(userNo));
        check(local->flush());
    }
}

QString dateText(const QDateTime& now) {
    return ui::DateFormat::fromLocale().text(now.date());  // four-digit year
}
QString timeText(const QDateTime& now) {
    return ui::DateFormat::timeText(now.time());
}
// Pads to two digits but never cuts: 7 gives "07" and 123 stays "123".
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Takes the row with one try; a lock this workstation already holds counts as taken.
bool takeRow(dbf::WorkArea& area, uint32_t recno) {
    // A repeated login, or the logout after a login, meets this workstation's own lock, so that
    // case is settled before trying to lock.
    if (area.holdsRecordLock(recno)) {
        check(area.goTo(recno));
        check(area.refresh());
        return true;
    }
    // One try is enough, since a logged-in station may keep its lock all day and waiting would
    // only stall the login.
    if (!area.lockRecord(recno, dbf::LockWait::OneTry).ok()) return false;
    check(area.goTo(recno));
    return true;
}

}  // namespace

// User 7 named Clerk at station 3 gives "Logged in: Clerk (#07) - WorkStation 3 - " followed by
// the date, two blanks and the time.
QString loggedInText(const QString& name, int userNo, int stationNo, const QDateTime& now) {
    return QStringLiteral("Logged in: ") + name + QStringLiteral(" (#") + twoDigits(userNo) +
           QStringLiteral(") - ") + QStringLiteral("WorkStation ") + QString::number(stationNo) +
           QStringLiteral(" - ") + dateText(now) + QStringLiteral("  ") + timeText(now);
}

QString loggedOutText(int stationNo, const QDateTime& now) {
    return QStringLiteral("Logout") + QStringLiteral(" - ") + QStringLiteral("WorkStation ") +
           QString::number(stationNo) + QStringLiteral(" - ") + dateText(now) +
           QStringLiteral("  ") + timeText(now);
}

int StatLog(RunState& state, const QString& name, int userNo, int stationNo) {
    dbf::WorkArea& statlog = statlogArea(state);
    const int selected = state.db().selectedNumber();
    const auto recno = static_cast<uint32_t>(stationNo);
    auto rows = statlog.recordCount();
    check(rows.status());
    // The lower bound must be tested too: a negative number has already wrapped to a huge recno.
    // With 99 rows, stations 1 to 99 pass while 0 and 100 fail.
    const bool validRow = stationNo >= 1 && recno <= *rows;
    const QDateTime now = state.clock().now();

    if (userNo == 0) {
        // Our own row is cleared and written through before its lock goes, so no other station
        // can take it over while it still names us.
        if (validRow && takeRow(statlog, recno)) {
            check(statlog.replace({{"USER_NO", dbf::Value::number(0)},
                                   {"STATION_NO", dbf::Value::number(0)},
                                   {"TIME_DATE", dbf::Value::character("")}}));
            check(statlog.flush());
        }
        // Runs even when no row was cleared, so a logout does not leave a station lock behind in
        // this area.
        statlog.unlockAll();
        setLocalUser(state, 0);
        check(statlog.flush());
        if (state.showStatusLine) state.showStatusLine(loggedOutText(stationNo, now));
        hidemain(state);
        (void)state.db().select(selected);
        return 0;
    }

    // Stays -1 unless the row is taken, so a number outside the table and a row held elsewhere
    // give the same result and notice.
    int result = -1;
    if (validRow && takeRow(statlog, recno)) {
        // Time comes before date here, the reverse of the status line.
        const QString stamp = timeText(now) + QStringLiteral("  ") + dateText(now);
        check(statlog.replace({{"USER_NO", dbf::Value::number(userNo)},
                               {"STATION_NO", dbf::Value::number(stationNo)},
                               {"TIME_DATE", dbf::Value::character(os::encodeText(stamp))}}));
        // LOCAL names the user only once the station row is won. Nothing on this path releases the
        // lock; it must last until logout.
        setLocalUser(state, userNo);
        if (state.showStatusLine) state.showStatusLine(loggedInText(name, userNo, stationNo, now));
        showmain(state);  // shown and its page refreshed
        result = 0;
    } else {
        state.ui().box(
            QStringLiteral("This station number cannot be used by two workstations at same time."),
            QStringLiteral("Notice!"));
    }
    check(statlog.flush());
    (void)state.db().select(selected);
    return result;
}

void lgout(RunState& state) {
    dbf::WorkArea& statlog = statlogArea(state);
    dbf::WorkArea* local = localArea(state);
    const int station = local ? static_cast<int>(numberOf(*local, "STATION_NO")) : 0;
    const int user = local ? static_cast<int>(numberOf(*local, "USER_NO")) : 0;
    auto rows = statlog.recordCount();
    check(rows.status());
    for (uint32_t r = 1; r <= *rows; ++r) {
        check(statlog.goTo(r));
        // Both numbers must match, so a row that meanwhile names another user is left alone.
        // STATION_NO is not cleared here, unlike in StatLog.
        if (static_cast<int>(numberOf(statlog, "STATION_NO")) != station ||
            static_cast<int>(numberOf(statlog, "USER_NO")) != user)
            continue;
        // Replacing takes the row's lock (our own when we hold it) and re-reads the row first.
        check(statlog.replace(
            {{"USER_NO", dbf::Value::number(0)}, {"TIME_DATE", dbf::Value::character("")}}));
        break;
    }
    check(statlog.flush());
    // The workstation's own user is cleared even when no row matched.
    setLocalUser(state, 0);
    state.maccess = 0;
}

}  // namespace kelvora::core
