#pragma once
// A changed record written: only the fields the form changed, under the row's record lock after a
// re-read, with its change-log row, all or none. Sales from the Merch page take no claim, so a
// field the form left alone keeps what another station wrote meanwhile.

#include <cstdint>

#include "platform/dbf/record_vars.h"
#include "transactions/maintenance/addmod_rules.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::transactions {

enum class ChangeOutcome { Written, Unchanged, Gone };

// `opened`: the row's values as the form opened it; `entered`: the record variables as OK left
// them (the memo trimmed here). A quantity changed on the form while the stored one moved since
// opening asks whether to save the form's (No keeps the stored one). The change-log row says
// the table + " - Change ". A failed write puts the row back and is raised. Unchanged: no field
// differs (nothing is written, no change-log row); Gone: the row is no longer in its table.
[[nodiscard]] ChangeOutcome changeRecord(core::RunState& rs, AddModPage page, uint32_t recno,
                                         const dbf::Record& opened, dbf::Record entered);

}  // namespace kelvora::transactions
