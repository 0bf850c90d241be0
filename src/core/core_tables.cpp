/*
 * Describes the layout of the core's tables and adds them to the catalogue. LOCAL and PARAMS have
 * functions of their own, so that other code can ask for the same definition that registerTables
 * adds; the other layouts are written out where they are added.
 */
#include "core/core_tables.h"

namespace kelvora::core {

// A field is its name, type letter, width and decimals. STATION_NO with two digits just holds
// kMaxStations, 99, so a higher limit needs a wider field here and in STATLOG.
TableDefinition localTable() {
    return {"LOCAL",
            {
                {"STATION_NO", 'N', 2, 0}, {"SYSPATH", 'C', 200, 0},  {"PICT_PATH", 'C', 200, 0},
                {"INV_PRT", 'C', 100, 0},  {"REP_PRT", 'C', 100, 0},  {"LBL_PRT", 'C', 100, 0},
                {"PB_PRT", 'C', 100, 0},   {"FORM", 'N', 1, 0},       {"PHOTOGET", 'C', 10, 0},
                {"LABELS_PG", 'N', 2, 0},  {"LAST_LABEL", 'N', 2, 0}, {"USER_NO", 'N', 4, 0},
                {"DBRNO", 'N', 1, 0},      {"LASTTRX", 'C', 6, 0},    {"CTRL_NO", 'N', 2, 0},
                {"TRX_TYPE", 'C', 6, 0},   {"TRX_ITEM", 'L', 1, 0},   {"CATEGORY", 'C', 8, 0},
                {"QTY", 'N', 7, 0},        {"RECNO", 'N', 9, 0},
            },
            {},
            TableHome::ProgramFolder};
}

// Other code finds these fields by text, such as BARCODE in the scanner input and YY_CENTURY in
// SetCentury, so the compiler does not notice a renamed field. BARCODE must also stay logical, or
// scanning counts as off. The width of a number includes the decimal point: 7 with 3 decimals
// reaches 999.999.
TableDefinition paramsTable() {
    return {"PARAMS",
            {
                {"LAST_ITEM", 'C', 7, 0},   {"LAST_TRX", 'C', 6, 0},
                {"PAWNBUY_NO", 'N', 10, 0}, {"FLAGS", 'C', kFlagsWidth, 0},
                {"TAX1_NAME", 'C', 15, 0},  {"TAX2_NAME", 'C', 15, 0},
                {"TAX3_NAME", 'C', 15, 0},  {"TAX4_NAME", 'C', 15, 0},
                {"TAX1_PC", 'N', 7, 3},     {"TAX2_PC", 'N', 7, 3},
                {"TAX3_PC", 'N', 7, 3},     {"TAX4_PC", 'N', 7, 3},
                {"RETAIL_PC", 'N', 7, 2},   {"MIN_PC", 'N', 7, 2},
                {"LAPERIOD", 'N', 4, 0},    {"LADEP_PC", 'N', 3, 0},
                {"PAWN_STAX", 'L', 1, 0},   {"REDEEM_DET", 'L', 1, 0},
                {"SALE1_DET", 'L', 1, 0},   {"SPI_PRICES", 'L', 1, 0},
                {"PRINT4473", 'L', 1, 0},   {"FFL_NO", 'C', 20, 0},
                {"PRINT_IL", 'L', 1, 0},    {"BARCODE", 'L', 1, 0},
                {"DEMO", 'L', 1, 0},        {"HOLD_DAYS", 'N', 4, 0},
                {"GRACE_DAYS", 'N', 3, 0},  {"HOLIDAYS", 'N', 3, 0},
                {"SKIPDAYS", 'N', 1, 0},    {"YY_CENTURY", 'N', 2, 0},
                {"YY_ROLLOV", 'N', 2, 0},   {"COMP_DAT", 'M', 0, 0},
                {"WARNING", 'M', 0, 0},     {"FHELP", 'M', 0, 0},
            },
            {},
            TableHome::DataFolder};
}

void registerTables(TableCatalog& catalog) {
    // The error handler takes LOCAL's STATION_NO as the record number of the station's own row
    // here, so row n has to belong to station n.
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
    catalog.add(localTable());
    catalog.add(paramsTable());
}

// Only the fields go into the text; a change of the table's name or folder alone leaves it the
// same.
std::string definitionText(const TableDefinition& definition) {
    return definitionText(definition.fields);
}

}  // namespace kelvora::core
