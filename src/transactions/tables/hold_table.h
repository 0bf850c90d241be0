#pragma once
// The hold and confiscation register HoldCon: one row per item that was ever put on hold or
// confiscated. The main window's "Age/hold" column and the dispatcher read it; the hold form
// writes it.

#include "core/table_definition.h"

namespace kelvora::transactions {

// conftype of a register row: an item is blocked while its row is not Released.
enum class HoldType : int { None = 0, OnHold = 1, Released = 2, Confiscated = 3 };

// Fields in the register's order; tags item_no (the working set's order) and vend_no.
[[nodiscard]] core::TableDefinition holdConTable();

// Adds HoldCon to the catalogue.
void registerHoldTable(core::TableCatalog& catalog);

}  // namespace kelvora::transactions
