#include "core/start_repair.h"

#include <array>

#include "core/error_handler.h"
#include "core/library_tables.h"
#include "core/messages.h"
#include "core/open_dats.h"
#include "core/rebuild_catalog.h"
#include "core/run_state.h"
#include "core/table_access.h"
#include "core/table_failure.h"

namespace kelvora::core {

using dbf::ErrorCode;

namespace {

QString name(std::string_view table) {
    return QString::fromStdString(std::string(table));
}

// Tables a run cannot go on without a row of: a repair that kept none of their rows did not mend
// them (nobody could log in, no station row could be taken, the shop's settings would be gone).
constexpr std::array<std::string_view, 4> kMustHoldRows = {"USERS", "STATLOG", "PARAMS", "VEKSYS"};

bool mustHoldRows(std::string_view table) {
    for (std::string_view t : kMustHoldRows)
        if (t == table) return true;
    return false;
}

// Whether the repaired table opens and holds no row. One that does not open is for the caller to
// find when it opens it again.
bool leftEmpty(RunState& rs, std::string_view table) {
    SelectionKeeper keep(rs.db());
    auto area = rs.db().open(table, {.alias = "REPAIREDROWS"});
    if (!area) return false;
    auto count = (*area)->recordCount();
    (void)rs.db().close("REPAIREDROWS");
    return count && *count == 0;
}

}  // namespace

void damageBox(RunState& rs, std::string_view table) {
    MBox(rs.ui(),
         name(table) + QStringLiteral(" file was damaged beyond repair - cannot continue.\n"
                                      "Please restore from backup and add missing transactions!"),
         QStringLiteral("Kelvora file damage notice!"));
}

void repairOrEnd(RunState& rs, std::string_view table, Repair how) {
    if (rs.db().area(table)) (void)rs.db().close(table);  // its failure is the damage repaired
    dbf::Status why;
    const bool repaired = rebuildats(rs, table, &why, how == Repair::Forced);
    if (repaired && !(mustHoldRows(table) && leftEmpty(rs, table))) return;
    // A file or folder that cannot be written (or made: every name for it is taken), or a table
    // another station keeps open, is no damage: restoring from a backup would lose work. Say what
    // stopped the repair instead.
    if (!repaired && (why.code() == ErrorCode::IoError || why.code() == ErrorCode::InUse ||
                      why.code() == ErrorCode::AlreadyExists))
        MBox(rs.ui(),
             name(table) + QStringLiteral(" could not be repaired: ") +
                 QString::fromStdString(why.message()) +
                 (why.code() == ErrorCode::InUse
                      ? QStringLiteral(" at another workstation. Close Kelvora there, then start "
                                       "again.")
                      : QString()),
             QStringLiteral("Kelvora file damage notice!"));
    else
        damageBox(rs, table);
    endProgram(rs, 1);  // does not return
}

dbf::Result<dbf::WorkArea*> openRepairingWith(
    RunState& rs, std::string_view table,
    const std::function<dbf::Result<dbf::WorkArea*>()>& open) {
    auto opened = open();
    if (opened || !isRepairCode(opened.code())) return opened;
    // First as the ordering does: a station that started at the same moment may have repaired it
    // meanwhile. When it still does not open (it was in use elsewhere, so taken for sound), the
    // repair is forced, and says so when the other station keeps it.
    repairOrEnd(rs, table, Repair::UnlessSound);
    opened = open();
    if (opened || !isRepairCode(opened.code())) return opened;
    repairOrEnd(rs, table, Repair::Forced);
    opened = open();
    if (!opened && isRepairCode(opened.code())) {
        damageBox(rs, table);  // repaired, and still not sound
        endProgram(rs, 1);
    }
    return opened;
}

dbf::Result<dbf::WorkArea*> openRepairing(RunState& rs, std::string_view table, bool exclusive) {
    return openRepairingWith(rs, table, [&] { return openTable(rs, table, exclusive); });
}

void repairingDamageOf(RunState& rs, std::string_view table, const std::function<void()>& body) {
    const size_t depth = rs.useEnd.size();
    const int selected = rs.db().selectedNumber();
    // The failed run's borrows are given up: the table is closed for the repair.
    auto giveUp = [&] {
        while (rs.useEnd.size() > depth)
            rs.useEnd.pop_back();
        (void)rs.db().select(selected);
    };
    auto damageOfTable = [&](const TableFailure& failure) {
        return isRepairCode(failure.code()) && failure.table() == table;
    };
    try {
        body();
        return;
    } catch (const TableFailure& failure) {
        if (!damageOfTable(failure)) throw;
    }
    giveUp();
    // Forced: the damage was seen, though an exclusive open may not show it.
    repairOrEnd(rs, table, Repair::Forced);
    (void)rs.db().select(selected);
    try {
        body();
    } catch (const TableFailure& failure) {
        if (!damageOfTable(failure)) throw;
        giveUp();
        damageBox(rs, table);  // repaired, and still not sound
        endProgram(rs, 1);
    }
}

}  // namespace kelvora::core
