#pragma once
// The repair catalogue row of a table this program made or restructured: its definition, tag list
// and empty index image replace any older row of that table. The catalogue is held exclusively
// while the row changes; holding it also serialises creations and restructures between stations.

#include <functional>
#include <string>

#include "core/table_definition.h"
#include "platform/dbf/status.h"
#include "platform/dbf/workarea.h"

namespace kelvora::core {

class RunState;

// Opens REBUILD exclusively (waiting while another station has it open), runs `work` and closes
// it. NotFound when there is no catalogue; `work` runs without it then (rebuild is nullptr).
[[nodiscard]] dbf::Status withCatalogueHeld(
    RunState& state, const std::function<dbf::Status(dbf::WorkArea* rebuild)>& work);

// Replaces the catalogue row of `definition` (file name NAME.DBF) in the held catalogue.
// `indexPath` is the table's compound index file as it is now (the table empty or just copied).
[[nodiscard]] dbf::Status writeCatalogueRow(dbf::WorkArea& rebuild,
                                            const TableDefinition& definition,
                                            const std::string& indexPath);

}  // namespace kelvora::core
