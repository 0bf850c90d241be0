#pragma once
// The tables of the bills: the shared reprint store REPRINT (data folder, tag trx_no; one row per
// printed bill, a row with an empty trx_no free for the next bill) and TrxPBnum, the extra
// sequential pawn/buy numbers (data folder, made by the first bill that needs one).

#include "core/table_definition.h"

namespace kelvora::transactions {

inline constexpr int kReprintCountWidth = 4;

[[nodiscard]] core::TableDefinition reprintTable();
[[nodiscard]] core::TableDefinition trxPbNumTable();

// REPRINT (TrxPBnum is made when first needed, not with the data folder).
void registerBillTables(core::TableCatalog& catalog);

}  // namespace kelvora::transactions
