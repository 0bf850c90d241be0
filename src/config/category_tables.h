#pragma once
// The category tree CATEGORY (one row per node) and the pawn pre-prices CATVALR (one row per full
// category code), both in the data folder.

#include "core/table_definition.h"

namespace kelvora::config {

[[nodiscard]] core::TableDefinition categoryTable();
[[nodiscard]] core::TableDefinition catvalrTable();

// Adds CATEGORY and CATVALR to the catalogue the data-folder tool and the repair read.
void registerCategoryTables(core::TableCatalog& catalog);

}  // namespace kelvora::config
