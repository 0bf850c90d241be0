#pragma once
// The purge of old history: every HISTORY row dated up to a chosen day is marked deleted (the next
// pack removes it from the disk). No question is asked and no change-log row is written.

#include <QDate>
#include <cstdint>

namespace kelvora::core {
class RunState;
}

namespace kelvora::transactions {

// Marks deleted every HISTORY row dated on or before `upTo` (the undated ones too), under the
// table's file lock, waiting while another station holds a lock in it; the percent window shows
// the progress. The number of rows it marked (rows already deleted are not counted). A failed
// write recalls the rows it marked, then is raised.
[[nodiscard]] uint32_t purgeHistory(core::RunState& rs, QDate upTo);

// The menu's purge: asks for the last day with the calendar (Esc: nothing happens), purges and
// shows how many rows it marked until a key or a click.
void histdel(core::RunState& rs);
// The same once the day is chosen.
void histdelUpTo(core::RunState& rs, QDate upTo);

}  // namespace kelvora::transactions
