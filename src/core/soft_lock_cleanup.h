#pragma once
// Clears the station soft locks (trxstn) that stopped workstations left in the four main tables.

namespace kelvora::core {

class RunState;

// In HISTORY, MERCH, PAWN and LAYAWAY (those present): rows held by this station are freed; rows
// still held by another station have their deletion mark removed and are freed.
void clearStationSoftLocks(RunState& state, int station);

}  // namespace kelvora::core
