/*
 * Defines the columns and the key of the FEES table, lists the four columns the editing cursor
 * adds, and puts FEES into a table catalogue.
 */
#include "config/fee_tables.h"

namespace kelvora::config {

// The four key fields are one digit wide, so each has its own decimal place in the FEESEQ number:
// set 2, type 1, number 3, part 1 gives 2000 + 100 + 30 + 1 = 2131.
core::TableDefinition feesTable() {
    return {
        "FEES",
        {
            {"SET_NO", 'N', 1, 0},     {"FEETYPE", 'N', 1, 0},    {"FEE_NO", 'N', 1, 0},
            {"PART_NO", 'N', 1, 0},    {"DEF_MONTHS", 'N', 4, 0}, {"DEF_DAYS", 'N', 4, 0},
            {"MAT_MONTHS", 'N', 4, 0}, {"MAT_DAYS", 'N', 4, 0},   {"REN_MONTHS", 'N', 4, 0},
            {"REN_DAYS", 'N', 4, 0},   {"WHEN", 'N', 1, 0},       {"AFTER", 'N', 1, 0},
            {"PERC1", 'N', 10, 4},     {"PERC2", 'N', 10, 4},     {"PERC3", 'N', 10, 4},
            {"PERC4", 'N', 10, 4},     {"AMT1", 'N', 8, 2},       {"AMT2", 'N', 8, 2},
            {"AMT3", 'N', 8, 2},       {"MIN_AMT", 'N', 8, 2},    {"MAX_AMT", 'N', 8, 2},
            {"PROR_MIN", 'L', 1, 0},   {"PROR_MAX", 'L', 1, 0},   {"PROR_AFTER", 'N', 8, 2},
            {"PRORATE", 'N', 3, 0},    {"PERIOD", 'N', 3, 0},     {"TIME_UNIT", 'N', 1, 0},
            {"FEE_NAME", 'C', 30, 0},  {"CAT_SPCFC", 'L', 1, 0},  {"ITEM_CAT", 'C', 8, 0},
            {"FEE_DESC", 'C', 70, 0},  {"PER_UNIT", 'L', 1, 0},   {"FLAGS", 'C', kFeeFlagsWidth, 0},
        },
        {{kFeesTag, "SET_NO*1000+FEETYPE*100+FEE_NO*10+PART_NO", "", dbf::CdxTagKind::None}},
        core::TableHome::DataFolder};
}

// FEE_VAL has four decimals like PERC1, where MIN_AMT has two.
std::vector<dbf::ColumnInfo> feesTempExtraColumns() {
    return {{"PERC_FEE", 'L', 1, 0},
            {"FEE_VAL", 'N', 10, 4},
            {"NO_SKIP", 'L', 1, 0},
            {"CUMULATIVE", 'L', 1, 0}};
}

void registerFeeTables(core::TableCatalog& catalog) {
    catalog.add(feesTable());
}

}  // namespace kelvora::config
