#pragma once
// Damage that start-up finds outside the ordering of the main tables (the station log, the users,
// the shop parameters, the rest of the working set) goes to the same repair the ordering uses,
// and the start goes on with the repaired table; a table the repair cannot mend ends the program
// with the damage box, one that cannot be written with a notice naming it.

#include <QString>
#include <functional>
#include <string_view>

#include "core/table_failure.h"
#include "platform/dbf/session.h"

namespace kelvora::core {

class RunState;

enum class Repair {
    UnlessSound,  // passed over when the table opens exclusively by then (or is in use elsewhere)
    Forced,       // the table's rows showed damage that an open does not
};

// Repairs the table (closed first when open here); returns when it was repaired. Otherwise ends
// the program: "… could not be repaired: …" when a file or folder could not be written or the
// table stayed in use elsewhere, else the damage box. A table that must hold rows (the station
// log, the users, the one-record tables) and that the repair left empty counts as not repaired.
void repairOrEnd(RunState& rs, std::string_view table, Repair how);

// Opens the table with `open`; a damaged one is repaired and opened again (a table still damaged
// then ends the program with the damage box). Other failures are returned as they came.
[[nodiscard]] dbf::Result<dbf::WorkArea*> openRepairingWith(
    RunState& rs, std::string_view table, const std::function<dbf::Result<dbf::WorkArea*>()>& open);
// The same with openTable.
[[nodiscard]] dbf::Result<dbf::WorkArea*> openRepairing(RunState& rs, std::string_view table,
                                                        bool exclusive = false);

// Runs `body`; when it fails on damage of `table` (an error code that sends a table to the repair,
// in a message naming one of its files), the table is repaired and `body` runs once more (damage
// again then ends the program with the damage box). The work-area stack and the selected area are
// put back as they were before the first run.
void repairingDamageOf(RunState& rs, std::string_view table, const std::function<void()>& body);

// The damage box: "<TABLE> file was damaged beyond repair - cannot continue." …
void damageBox(RunState& rs, std::string_view table);

}  // namespace kelvora::core
