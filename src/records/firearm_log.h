#pragma once
// The rules of the firearm log's rows, shared by every writer of FALOG (the entry dialog's callers,
// scrap, hold, release, void, merge):
// - An open row has an empty date_d and a blank trxno_d; a row without acquisition has an empty
//   date_a and a blank trxno_a. Deleted rows are never completed.
// - An acquisition completes the item's first row without acquisition, a disposition the item's
//   first open row; without one the entry creates a row.
// - A created row goes into the physically last record when that record is deleted (lock it, read
//   it again, still deleted: undelete and overwrite it in full), otherwise it is appended.
// - The table is flushed after each entry, before any lock goes.
// Rows are found through the item_no tag, so an entry costs a seek, never a scan; the functions on
// a work area see the rows its filter shows (the ones on the run state clear the filter).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/record_vars.h"
#include "platform/dbf/workarea.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::records {

enum class FirearmSide { Acquisition, Disposition };

// Written into r_trace_ of every row the entry creates; nothing reads it.
inline constexpr const char* kFirearmRowMarker = "ReCoVeR";

// The fields an entry of that side sets (item_no first).
[[nodiscard]] const std::vector<std::string>& firearmSideFields(FirearmSide side);

// Whether the current row of `falog` is one an entry of `side` for `itemNo` completes.
[[nodiscard]] bool completesRow(const dbf::WorkArea& falog, std::string_view itemNo,
                                FirearmSide side);
// The record an entry of `side` for `itemNo` completes, 0 when it creates a row. Leaves the
// area's order on item_no.
[[nodiscard]] uint32_t firearmRowFor(dbf::WorkArea& falog, std::string_view itemNo,
                                     FirearmSide side);

struct PlacedRow {
    uint32_t recno = 0;
    bool reused = false;  // the deleted last record was overwritten
};
// The physically last record when it is deleted, else 0 (the check before the lock).
[[nodiscard]] uint32_t reusableLastRecord(dbf::WorkArea& falog);
// A new row of `values` (every other field blank, r_trace_ marked): into `reusable` when its lock
// is had at once and it is still deleted, else appended. Flushed.
PlacedRow placeNewFirearmRow(dbf::WorkArea& falog, uint32_t reusable,
                             const std::vector<dbf::FieldAssignment>& values);
// The check and the placing in one.
PlacedRow createFirearmRow(dbf::WorkArea& falog, const std::vector<dbf::FieldAssignment>& values);

struct FirearmWrite {
    uint32_t recno = 0;
    bool created = false;
    bool reused = false;
};
// Writes the entry held in `vars` (the fields of `side`, item_no among them): into the row it
// completes, under that row's lock and read again first, or into a new row. Flushed.
FirearmWrite writeFirearmEntry(core::RunState& state, dbf::WorkArea& falog, const dbf::Record& vars,
                               FirearmSide side);

// The same over the shop's FALOG, borrowed and given back. loadFirearmEntry fills `row`, the
// entry's own record variables (one per FALOG field, kept apart from the current entry's so that
// a line's item_no, cust_no and vend_no stay as they were), from the row the entry completes, or
// blank for a new row.
void loadFirearmEntry(core::RunState& state, std::string_view itemNo, FirearmSide side,
                      dbf::Record& row);
FirearmWrite writeFirearmEntry(core::RunState& state, FirearmSide side, const dbf::Record& row);

// Closes the item's first open row (empty date_d, blank trxno_d) with `values`, under that row's
// lock and read again first; no row is created when there is none. Over the shop's FALOG,
// borrowed and given back. The record written, 0 when the item has no open row. Flushed.
uint32_t closeOpenFirearmRow(core::RunState& state, std::string_view itemNo,
                             const std::vector<dbf::FieldAssignment>& values);

}  // namespace kelvora::records
