#pragma once
// Scrap: merchandise written off at once from the Merch page's current row. The quantity comes from
// the quantity prompt; the MERCH row is locked with a single try and read again, a "Scrap" HISTORY
// row is written, a firearm's open FALOG row is closed as "Scrapped" and the stock is lowered. No
// transaction number, bill, label or TRX line is made, and items ends at 0 whatever happens.

#include <string_view>

#include "core/run_state.h"

namespace kelvora::transactions {

enum class ScrapResult {
    HouseItem,  // an item below "0000100": nothing done, no message
    Cancelled,  // Cancel in the quantity prompt
    InUse,      // the row's lock was refused, or its stock fell below the quantity chosen
    Scrapped,
};

// Scraps from the current MERCH row.
ScrapResult Scrap(core::RunState& rs);

// Whether a category code is a firearm's: its first byte is that of the first CATEGORY row in
// description order (deleted rows included) whose description begins with "FIREARM".
[[nodiscard]] bool isFirearmCategory(core::RunState& rs, std::string_view category);

}  // namespace kelvora::transactions
