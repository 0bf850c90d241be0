#include "core/soft_lock_cleanup.h"

#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/table_access.h"
#include "core/workarea_stack.h"

namespace kelvora::core {

void clearStationSoftLocks(RunState& state, int station) {
    const dbf::Value free = dbf::Value::number(0);
    for (const char* table : {"HISTORY", "MERCH", "PAWN", "LAYAWAY"}) {
        if (!state.db().area(table) && !tableExists(state, table)) continue;
        UseFile(state, table);
        dbf::WorkArea& area = *state.db().selected();
        auto own = area.replaceFor({{"TRXSTN", free}}, "trxstn = " + std::to_string(station));
        check(own.status());
        auto recalled = area.recallFor("trxstn <> 0");
        check(recalled.status());
        auto others = area.replaceFor({{"TRXSTN", free}}, "trxstn <> 0");
        check(others.status());
        EndFile(state, table);
    }
}

}  // namespace kelvora::core
