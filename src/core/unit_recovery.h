#pragma once
// At the start: a unit of work this station left unfinished (killed, or the share lost while it
// wrote) is undone from its journal. Each row goes back only while it still holds what this
// station wrote; a row another station changed since is named and left. The user is told which
// transaction was undone. A journal that cannot be read is never applied: it is kept under
// another name and named to the user.

#include <QString>

namespace kelvora::core {

class RunState;

// The lines of the notice (empty when there was no journal).
QString recoverUnfinishedWork(RunState& rs);

}  // namespace kelvora::core
