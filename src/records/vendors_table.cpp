/*
 * Defines the VENDORS table, its fields and index tags, and adds that definition to a catalogue.
 * The definition is built afresh on each call, so it holds no shared state.
 */
#include "records/vendors_table.h"

namespace kelvora::records {

core::TableDefinition vendorsTable() {
    // Each field gives name, type, width and decimals, and R_TRACE_ counts as position 1, so
    // inserting a field before MARKS would shift the positions behind it. The tags give name and
    // key expression. The picker form sets or searches the orders LFNAME, VEND_NO, PHONE_NO1 and
    // POSTAL_ZIP by name, so a renamed tag must be changed there too. LFNAME joins 30 bytes of
    // last name and 20 of first name, which sorts equal last names by first name.
    return {"VENDORS",
            {
                // 1: shown by no screen; the bill's customer code 01 prints it as stored.
                {"R_TRACE_", 'C', 7, 0},
                {"VEND_NO", 'N', 6, 0},
                {"LNAME", 'C', 30, 0},
                {"FNAME", 'C', 20, 0},
                {"MI", 'C', 1, 0},
                {"COMPANY", 'C', 30, 0},
                {"ADDRESS1", 'C', 30, 0},
                {"ADDRESS2", 'C', 30, 0},
                {"CITY", 'C', 20, 0},
                {"STATE_PROV", 'C', 3, 0},
                {"POSTAL_ZIP", 'C', 10, 0},
                {"PHONE_NO1", 'C', 17, 0},
                {"PHONE_NO2", 'C', 17, 0},
                {"ID1", 'C', 25, 0},
                {"ID2", 'C', 25, 0},
                {"DOB", 'D', 8, 0},
                {"B_PLACE", 'C', 20, 0},
                {"SEX", 'C', 1, 0},
                {"RACE", 'C', 1, 0},
                {"HEIGHT", 'N', 4, 2},  // feet and inches: 5.11 is 5
                                        // feet 11 inches
                {"WEIGHT", 'N', 3, 0},
                {"HAIR_CLR", 'N', 1, 0},
                {"EYE_CLR", 'N', 1, 0},
                {"MARKS", 'C', 20, 0},  // 24: the last field addressed by position
                {"FFL", 'C', 25, 0},
                {"VEND_NOTES", 'M', 4, 0},
                {"ACTIVE", 'N', 4, 0},
                {"REDEEMED", 'N', 4, 0},
                {"DELINQUENT", 'N', 4, 0},
                {"BUY_ONLY", 'N', 4, 0},
                {"LAST_DATE", 'D', 8, 0},
                {"LAST_TTYPE", 'C', 6, 0},
            },
            {
                {"vend_no", "vend_no", "", dbf::CdxTagKind::None},
                {"lname", "lname", "", dbf::CdxTagKind::None},
                {"LFNAME", "lname+fname", "", dbf::CdxTagKind::None},
                {"phone_no1", "phone_no1", "", dbf::CdxTagKind::None},
                {"postal_zip", "postal_zip", "", dbf::CdxTagKind::None},
            },
            core::TableHome::DataFolder};
}

void registerTables(core::TableCatalog& catalog) {
    catalog.add(vendorsTable());
}

}  // namespace kelvora::records
