#pragma once
// Opening the shop's tables: the start-up ordering of the six main tables (with the repair of a
// damaged one) and the working set that stays open for the whole run.

#include <QString>
#include <string>
#include <string_view>

#include "core/run_state.h"

namespace kelvora::core {

// The open errors that send a table to the repair at start-up (15, 41, 114, 1707, 2091).
[[nodiscard]] bool isRepairCode(dbf::ErrorCode code) noexcept;

// Orders HISTORY, MERCH, PAWN, LAYAWAY, FALOG and VENDORS: each is opened exclusively, repaired
// when damaged, reindexed when it is the table of the station's last page (`dbrno` 1 to 4) and
// closed; a table another station holds is passed over. A table that cannot be repaired shows the
// damage box and ends the program (ProgramEnded). True when the ordering went through.
[[nodiscard]] bool orderMainTables(RunState& rs, int dbrno);

// Which tables of the working set OpenDats opens.
enum class WorkingSet {
    All,
    // Only those the shop's catalogue (RunState::catalog) defines: a table of the set the
    // catalogue does not define is passed over.
    Defined,
};

// Opens the working set, each table in a free work area with its order and filter; empty when all
// opened, else the name of the table that failed (after the retvald message).
[[nodiscard]] std::string OpenDats(RunState& rs, WorkingSet which = WorkingSet::All);

// msetnomax: the set of the last not-deleted markup-period row (type 1) of FEES in its current
// order (FEESEQ), 1 when there is none; the pointer is left at the top. Start-up and the fee
// editor's close use it.
void noteMarkupSetMax(RunState& rs, dbf::WorkArea& fees);

// The failure exit of OpenDats: "Error accessing NAME data file. " + the error text, "Notice:".
std::string retvald(RunState& rs, std::string_view name, const QString& errorText);

// Fills the start-up's seams: the ordering (with LOCAL.dbrno, when LOCAL is open) and OpenDats.
void installTableSteps(RunState& rs);

// False, with its notice, when more than one STATLOG row has a user number other than 0.
[[nodiscard]] bool CheckUse(RunState& rs);

}  // namespace kelvora::core
