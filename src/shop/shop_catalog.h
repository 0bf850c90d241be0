#pragma once
// Every table definition of the shop, gathered from the code that owns each table.

#include "core/table_definition.h"

namespace kelvora::shop {

[[nodiscard]] core::TableCatalog shopCatalog();

}  // namespace kelvora::shop
