/*
 * Describes the columns and index tags of the firearm log as plain data, with shared width
 * constants where the forms must agree with the table.
 */
#include "records/falog_table.h"

namespace kelvora::records {

// ITEM_NO is 7 wide because the log search pads its keys to that length, and the item_no tag is
// the order it seeks in; change these together. R_TRACE_ takes the marker written into newly
// placed rows.
core::TableDefinition falogTable() {
    return {"FALOG",
            {
                {"ITEM_NO", 'C', 7, 0},
                {"MANUFACT", 'C', kFirearmDetailWidth, 0},
                {"MODEL", 'C', kFirearmMemoWidth, 0},
                {"SERIAL", 'C', kFirearmMemoWidth, 0},
                {"TYPE_ACTN", 'C', kFirearmDetailWidth, 0},
                {"CALIBRE", 'C', kFirearmDetailWidth, 0},
                {"IMPORTER", 'C', kFirearmDetailWidth, 0},
                {"DATE_A", 'D', 8, 0},
                {"TRXNO_A", 'C', 6, 0},
                {"VEND_NO", 'N', 6, 0},
                {"NAME_A", 'C', kFirearmNameWidth, 0},
                {"FFL_A", 'C', kFirearmFflWidth, 0},
                {"DATE_D", 'D', 8, 0},
                {"TRXNO_D", 'C', 6, 0},
                {"CUST_NO", 'N', 6, 0},
                {"NAME_D", 'C', kFirearmNameWidth, 0},
                {"FFL_4473", 'C', kFirearmFflWidth, 0},
                {"FFL_TYPE", 'L', 1, 0},
                {"R_TRACE_", 'C', 7, 0},
            },
            {
                {"item_no", "item_no", "", dbf::CdxTagKind::None},
                {"vend_no", "vend_no", "", dbf::CdxTagKind::None},
                {"cust_no", "cust_no", "", dbf::CdxTagKind::None},
            },
            core::TableHome::DataFolder};
}

}  // namespace kelvora::records
