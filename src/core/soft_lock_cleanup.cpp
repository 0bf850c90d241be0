#include "core/soft_lock_cleanup.h"

#include <vector>

#include "core/error_handler.h"
#include "core/open_dats.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "core/run_state.h"
#include "core/start_repair.h"
#include "core/table_access.h"
#include "core/workarea_stack.h"

namespace kelvora::core {

namespace {

constexpr const char* kHolderField = "TRXSTN";

bool hasHolderField(const dbf::WorkArea& area) {
    for (const auto& c : area.columns())
        if (dbf::namesEqual(c.name, kHolderField)) return true;
    return false;
}

dbf::Result<int> holderOf(const dbf::WorkArea& area) {
    auto value = area.field(kHolderField);
    if (!value) return value.status();
    return value->type() == dbf::ValueType::Numeric ? static_cast<int>(value->number()) : 0;
}

// The rows `station` holds, in the tag's order; without the tag, every row is read (no lock).
dbf::Result<std::vector<uint32_t>> rowsHeldBy(dbf::WorkArea& area, int station) {
    std::vector<uint32_t> rows;
    if (area.store().findOrder(kSoftLockTag) != nullptr) {
        if (dbf::Status s = area.setOrder(kSoftLockTag); !s) return s;
        auto found = area.seek(dbf::Value::number(station));
        if (!found) return found.status();
        while (*found && !area.eof()) {
            auto holder = holderOf(area);
            if (!holder) return holder.status();
            if (*holder != station) break;
            rows.push_back(area.recno());
            if (dbf::Status s = area.skip(1); !s) return s;
        }
        return rows;
    }
    auto count = area.recordCount();
    if (!count) return count.status();
    for (uint32_t r = 1; r <= *count; ++r) {
        if (dbf::Status s = area.goTo(r); !s) return s;
        auto holder = holderOf(area);
        if (!holder) return holder.status();
        if (*holder == station) rows.push_back(r);
    }
    return rows;
}

// Frees one row: locked (waiting with the window while another station has it), read afresh,
// freed only when this station still holds it, written through, released.
dbf::Status freeRow(RunState& state, dbf::WorkArea& area, uint32_t recno, int station) {
    if (dbf::Status s = area.goTo(recno); !s) return s;
    HeldRecordLock lock(state, area);
    if (!lock.status()) return lock.status();
    auto holder = holderOf(area);
    if (!holder) return holder.status();
    if (*holder != station) return {};
    if (dbf::Status s = area.replace(kHolderField, dbf::Value::number(0)); !s) return s;
    return area.flush();
}

// The first failure, as a status (damage shows here too, when the held rows are read).
dbf::Status clearTable(RunState& state, const char* table, int station) {
    UseFile(state, table);
    dbf::WorkArea& area = *state.db().selected();
    dbf::Status s;
    if (hasHolderField(area)) {
        // Deleted rows are held too; the station number is looked up exactly.
        ExactLookup exact(state.db().settings());
        auto rows = rowsHeldBy(area, station);
        s = rows.status();
        for (size_t i = 0; s && i < rows->size(); ++i)
            s = freeRow(state, area, (*rows)[i], station);
    }
    EndFile(state, table, s.ok() ? std::optional<bool>{} : std::optional<bool>{true});
    return s;
}

}  // namespace

TagDefinition softLockTag() {
    return {kSoftLockTag, "TRXSTN", "TRXSTN <> 0", dbf::CdxTagKind::None};
}

dbf::Status addSoftLockTag(dbf::WorkArea& exclusive) {
    // A table without an index file is no shop table of this program's making: left as it is.
    if (!exclusive.store().hasIndex() || !hasHolderField(exclusive) ||
        exclusive.store().findOrder(kSoftLockTag) != nullptr)
        return {};
    const TagDefinition tag = softLockTag();
    return exclusive.store().createTag(
        {tag.name, tag.key, tag.forCondition, tag.descending, false});
}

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
