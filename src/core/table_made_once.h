#pragma once
// A data-folder table the program makes itself on first use (not delivered with the data): built
// empty with its tags in a private folder, its catalogue row written while the catalogue is held,
// and its files placed by hard links, so that stations making it at once leave one table and one
// catalogue row, and whoever finds it finds it whole.

#include <string>

#include "core/table_definition.h"

namespace kelvora::core {

class RunState;

// The table file of `definition` in the data folder, made first when there is none. A failure is
// raised as the program's error.
[[nodiscard]] std::string tableMadeOnce(RunState& state, const TableDefinition& definition);

// The table file of `name` in the data folder; empty when there is none.
[[nodiscard]] std::string dataTableFile(RunState& state, const std::string& name);

}  // namespace kelvora::core
