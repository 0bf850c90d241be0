#pragma once
// New tables from their definitions, and the core's part of a new shop: a data folder holding the
// catalogue's tables (each with its structural index and its repair-catalogue row) and the rows the
// core's own tables are delivered with, and a workstation's program folder holding its LOCAL
// record. The set-up tool adds the other layers' delivered rows and the layouts and help pages.

#include <QString>

#include "core/table_definition.h"
#include "platform/dbf/session.h"
#include "platform/dbf/status.h"

namespace kelvora::core {

// Creates the table in `folder`, with its structural index holding the definition's tags.
[[nodiscard]] dbf::Status createTable(const QString& folder, const TableDefinition& definition);

// Appends to the REBUILD table in `folder` (empty) its first, tool row and one row per data-folder
// table of the catalogue: definition, tag list, tag count and the image of the table's index file
// as it is now (so the tables must still be empty).
[[nodiscard]] dbf::Status fillRebuild(dbf::Session& session, const QString& folder,
                                      const TableCatalog& catalog);

// Makes `folder` and creates in it every data-folder table of the catalogue, fills REBUILD and
// delivers the core's rows: PARAMS with its counters at zero, one STATLOG row per station number,
// VEKSYS naming the company and, when the catalogue has USERS, one level-5 user without a password.
// Refuses a folder that already holds any of the tables.
[[nodiscard]] dbf::Status createDataTables(const QString& folder, const TableCatalog& catalog,
                                           const QString& company);

// Makes the program folder `folder` of one workstation and its LOCAL record naming the station,
// the data folder (which must exist: NotFound) and the photo folder IMAGES/ inside it.
[[nodiscard]] dbf::Status createWorkstationFolder(const QString& folder, int station,
                                                  const QString& dataFolder);

}  // namespace kelvora::core
