#pragma once
// The shop's stock and its past: HISTORY (one row per posted item line, plus bookkeeping rows),
// MERCH (merchandise on hand), PAWN (items pledged on open loans) and LAYAWAY (items put aside for
// a customer paying in parts). Rows move between these tables and the transaction cursor field by
// field by name, so a field they share with the cursor has the cursor's type and width.

#include "core/table_definition.h"

namespace kelvora::transactions {

// Widths this program fixes for the station fields (station numbers run from 0 to 99).
inline constexpr int kTrxstnWidth = 2;  // station soft lock: 0 free, else the holding station
inline constexpr int kWrkstnWidth = 2;  // station that posted a HISTORY row

// HISTORY keeps its 22 fields in this order: the overdue transfer writes whole rows by position.
[[nodiscard]] core::TableDefinition historyTable();
[[nodiscard]] core::TableDefinition merchTable();
[[nodiscard]] core::TableDefinition pawnTable();
[[nodiscard]] core::TableDefinition layawayTable();

// Adds HISTORY, MERCH, PAWN and LAYAWAY to the catalogue the data-folder tool and the repair read.
void registerTables(core::TableCatalog& catalog);

}  // namespace kelvora::transactions
