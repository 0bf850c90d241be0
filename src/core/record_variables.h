#pragma once
// The record variables of the current entry (m.cust_no, m.item_no, ...) with their start values.

#include "platform/dbf/record_vars.h"

namespace kelvora::core {

// Blanks `vars` and declares every record variable the program shares with its start value.
void declareRecordVariables(dbf::Record& vars);

}  // namespace kelvora::core
