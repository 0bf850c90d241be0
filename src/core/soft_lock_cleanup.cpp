#include "core/soft_lock_cleanup.h"

#include "core/error_handler.h"
#include "core/open_dats.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/start_repair.h"
#include "core/table_access.h"
#include "core/workarea_stack.h"

namespace kelvora::core {

namespace {

// The three passes over one table; the first failure, as a status (damage shows only here, when
// the rows are read, since the ordering's exclusive open reads no memo).
dbf::Status clearTable(RunState& state, const char* table, int station) {
    const dbf::Value free = dbf::Value::number(0);
    UseFile(state, table);
    dbf::WorkArea& area = *state.db().selected();
    dbf::Status s =
        area.replaceFor({{"TRXSTN", free}}, "trxstn = " + std::to_string(station)).status();
    if (s) s = area.recallFor("trxstn <> 0").status();
    if (s) s = area.replaceFor({{"TRXSTN", free}}, "trxstn <> 0").status();
    EndFile(state, table, s.ok() ? std::optional<bool>{} : std::optional<bool>{true});
    return s;
}

}  // namespace

void clearStationSoftLocks(RunState& state, int station) {
    for (const char* table : {"HISTORY", "MERCH", "PAWN", "LAYAWAY"}) {
        if (!state.db().area(table) && !tableExists(state, table)) continue;
        dbf::Status s = clearTable(state, table, station);
        // A damaged table goes to the repair (which says what it could not keep), then once more;
        // one the repair cannot mend ends the program with the box that says why.
        if (!s && isRepairCode(s.code())) {
            if (state.db().area(table)) check(state.db().close(table));
            repairOrEnd(state, table, Repair::Forced);
            s = clearTable(state, table, station);
            if (!s && isRepairCode(s.code())) {
                damageBox(state, table);  // repaired, and still not sound
                endProgram(state, 1);
            }
        }
        check(s);
    }
}

}  // namespace kelvora::core
