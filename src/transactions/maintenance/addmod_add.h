#pragma once
// An added record written: the new row on its page's table, for merchandise its "Buy" row in
// HISTORY, the vendor's counter and the change-log row, all or none.

#include <cstdint>
#include <optional>
#include <string>

#include "transactions/maintenance/addmod_rules.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::transactions {

[[nodiscard]] const char* addModTable(AddModPage page);

struct AddedRecord {
    std::string itemNo, trxNo;
    uint32_t recno = 0;  // the new row in the page's table
};

// Writes the add the record variables hold (the entry as OK left it, totals in `cost`, `retail`,
// `minimum`): draws the item and transaction numbers, fills the page's own values (a pawn's
// `prev_date`, a layaway's `a_date` and unit price), then in one unit of work appends the row
// (free of any station), the merchandise "Buy" row, raises the vendor's `buy_only` (merchandise) or
// `active` (pawns and layaways) and appends the change-log row. A failed write puts back every
// row the unit wrote and is raised; the numbers drawn stay used. A vendor no longer in VENDORS
// counts nothing; nullopt (nothing written) when it went from VENDORS while the unit ran.
[[nodiscard]] std::optional<AddedRecord> addRecord(core::RunState& rs, AddModPage page);

}  // namespace kelvora::transactions
