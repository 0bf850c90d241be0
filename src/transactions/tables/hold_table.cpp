#include "transactions/tables/hold_table.h"

namespace kelvora::transactions {

core::TableDefinition holdConTable() {
    return {"HOLDCON",
            {
                {"ITEM_NO", 'C', 7, 0},
                {"ITEMDESC", 'C', 70, 0},  // desc0 of the inventory row
                {"VEND_NO", 'N', 6, 0},
                {"VENDNAME", 'C', 51, 0},  // first name, a blank, last name
                {"CONFTYPE", 'N', 1, 0},
                {"DATE", 'D', 8, 0},
                {"ENDDATE", 'D', 8, 0},
                {"USER_NO", 'N', 4, 0},
                {"INVENTORY", 'C', 7, 0},  // "PAWN", "MERCH" or "LAYAWAY"
                {"TRX_NO", 'C', 6, 0},
                {"AGENCY", 'C', 30, 0},
                {"AGENT", 'C', 30, 0},
                {"CASE", 'C', 20, 0},
                {"COMMENT1", 'C', 60, 0},
                {"COMMENT2", 'C', 60, 0},
            },
            {{"item_no", "item_no", "", dbf::CdxTagKind::None},
             {"vend_no", "vend_no", "", dbf::CdxTagKind::None}},
            core::TableHome::DataFolder};
}

void registerHoldTable(core::TableCatalog& catalog) {
    catalog.add(holdConTable());
}

}  // namespace kelvora::transactions
