#pragma once
// The station log STATLOG: one row per station number (record number = station number), naming
// the user logged in there. A logged-in workstation holds its row's record lock, so a second one
// with the same station number is refused. Every change is made lock, re-read, change, write,
// release (the station's own lock stays held while it is logged in).

#include <QDateTime>
#include <QString>

namespace kelvora::core {

class RunState;

// user 0 logs out (result 0); any other logs in: 0 done, -1 the row is held by another workstation.
int StatLog(RunState& state, const QString& name, int userNo, int stationNo);

// Logs this workstation's user out (shut-down, the logins check); the row lock stays held.
void lgout(RunState& state);

// The status line texts StatLog shows (for the main screen).
[[nodiscard]] QString loggedInText(const QString& name, int userNo, int stationNo,
                                   const QDateTime& now);
[[nodiscard]] QString loggedOutText(int stationNo, const QDateTime& now);

}  // namespace kelvora::core
