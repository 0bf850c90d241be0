#include "core/core_tables.h"

namespace kelvora::core {

void registerTables(TableCatalog& catalog) {
    catalog.add({"STATLOG",
                 {{"USER_NO", 'N', 4, 0}, {"STATION_NO", 'N', 2, 0}, {"TIME_DATE", 'C', 20, 0}},
                 {},
                 TableHome::DataFolder});
    catalog.add(
        {"VEKSYS", {{"COMPANY", 'C', 40, 0}, {"SUPPORT", 'C', 80, 0}}, {}, TableHome::DataFolder});
    catalog.add({"REBUILD",
                 {{"FILE_NAME", 'C', 12, 0},
                  {"REC_OPTS", 'C', 40, 0},
                  {"GEN_OPTS", 'C', 40, 0},
                  {"MEMO1", 'M', 0, 0},
                  {"MEMO2", 'M', 0, 0},
                  {"MEMO3", 'M', 0, 0},
                  {"TAG_COUNT", 'N', 3, 0}},
                 {},
                 TableHome::DataFolder});
}

std::string definitionText(const TableDefinition& definition) {
    return definitionText(definition.fields);
}

}  // namespace kelvora::core
