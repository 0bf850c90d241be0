#pragma once
// The change log AMD: one row for every change made to the inventory or history outside the
// transaction pipeline. The table is made on the first change ever logged and registered in the
// repair catalogue; after that rows are only appended.

#include <string>

#include "core/table_definition.h"
#include "platform/dbf/record_vars.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::records {

inline constexpr int kActionWidth = 25;

// Not in the shop catalogue: the table is made by its first change, not with the data.
[[nodiscard]] core::TableDefinition changeLogDefinition();

// The change log's table file, made first when there is none.
[[nodiscard]] std::string changeLogFile(core::RunState& state);
// One AMD row stamped now, for a unit of work that appends it beside the change it logs.
[[nodiscard]] dbf::Record changeLogRow(core::RunState& state, const std::string& trxNo,
                                       const std::string& itemNo, int userNo,
                                       const std::string& action);

// Appends one AMD row stamped now (creating the table first when there is none).
void addmoddel(core::RunState& state, const std::string& trxNo, const std::string& itemNo,
               int userNo, const std::string& action);

}  // namespace kelvora::records
