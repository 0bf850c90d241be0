#pragma once
// Laying out a shop: a new data folder holding every table of the catalogue (with its structural
// index, its repair-catalogue row and the rows delivered with the data), and a workstation's
// program folder holding its workstation record, layouts and help pages.

#include <QString>

#include "core/table_definition.h"
#include "platform/dbf/status.h"

namespace kelvora::shop {

// Refuses a folder that already holds any of the tables.
[[nodiscard]] dbf::Status createDataFolder(const QString& folder, const core::TableCatalog& catalog,
                                           const QString& company);

// The workstation record names the station and the data folder (which must exist: NotFound);
// `resources` is where the layouts/ and help/ folders to copy are looked for.
[[nodiscard]] dbf::Status createProgramFolder(const QString& folder, int station,
                                              const QString& dataFolder, const QString& resources);

}  // namespace kelvora::shop
