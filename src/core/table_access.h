#pragma once
// Opening a table by name for the run. Shop tables (those the catalogue places in the data folder)
// open from the data folder only when it is a separate folder: a copy in the program folder would
// split numbering and stock between workstations. The workstation's own tables, layouts and
// markers, and every table of a single-station install, are found along the search path (the
// data folder, then the program folder).

#include <string>
#include <string_view>

#include "core/lock_waiting.h"
#include "platform/dbf/session.h"

namespace kelvora::core {

class RunState;

// "merch", " Merch.dbf " -> "MERCH"; a path keeps its folder part and loses only blanks.
[[nodiscard]] std::string tableNameOf(std::string_view nameOrPath);
// The alias a table opens under: its file name without extension, upper case.
[[nodiscard]] std::string aliasOf(std::string_view nameOrPath);

[[nodiscard]] dbf::Result<dbf::WorkArea*> openTable(RunState& state, std::string_view nameOrPath,
                                                    bool exclusive = false);

// A shared open (by the session's search path, or a file) that waits, with a wait window naming
// the table and repainting, while another station holds the table exclusively: its ordering,
// repair or pack. InUse only after two minutes; an exclusive open does not wait. During the
// start-up a close request ends the wait (StartClosed).
[[nodiscard]] dbf::Result<dbf::WorkArea*> openWaitingWhileInUse(
    RunState& state, const std::string& nameOrFile, const dbf::AreaOpenOptions& options = {});

// Whether a table of that name can be found as openTable would look for it.
[[nodiscard]] bool tableExists(RunState& state, std::string_view nameOrPath);

}  // namespace kelvora::core
