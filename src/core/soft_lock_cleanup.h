#pragma once
// Clears the station soft locks (trxstn) this workstation left in the four main tables when it
// stopped. Only the rows it holds are read and changed, each under its own record lock, so the
// other stations go on working while it runs: the rows are found through the HELDBY tag, which
// holds only the rows some station holds.

#include "core/table_definition.h"
#include "platform/dbf/status.h"

namespace kelvora::dbf {
class WorkArea;
}

namespace kelvora::core {

class RunState;

// The tag on trxstn that holds only held rows (a filter keeps the free ones out, so it stays small
// however large the table). Named apart from the field: a page sorted by a clicked column must not
// lose the rows nobody holds.
inline constexpr const char* kSoftLockTag = "HELDBY";
[[nodiscard]] TagDefinition softLockTag();

// Adds the tag to a table opened exclusively that has an index file and a TRXSTN field but not the
// tag (a data folder made before the tag was defined). Nothing to do otherwise.
[[nodiscard]] dbf::Status addSoftLockTag(dbf::WorkArea& exclusive);

// In HISTORY, MERCH, PAWN and LAYAWAY (those present): the rows this station holds are freed. A
// table whose index lacks the tag is read row by row without any lock (the next ordering adds it).
void clearStationSoftLocks(RunState& state, int station);

}  // namespace kelvora::core
