#pragma once
// VENDORS: customers (who buy, lay away and redeem) and vendors (who sell or pawn goods) in one
// table with one number series. The bill templates' customer codes 01 to 24 stand for the first 24
// fields in table order, so those positions never change; fields added later go behind them.

#include "core/table_definition.h"

namespace kelvora::records {

// Fields addressed by position (customer codes 01 to 24 of the bills).
inline constexpr int kPositionalFields = 24;

// The marker word every new row carries in r_trace_ (the first field); nothing reads it.
inline constexpr const char* kVendorsMarker = "ReCoVeR";

[[nodiscard]] core::TableDefinition vendorsTable();

// Adds VENDORS to the catalogue the data-folder tool and the repair read.
void registerTables(core::TableCatalog& catalog);

}  // namespace kelvora::records
