/*
 * Defines the layout and index tags of the two category tables and adds them to a catalogue.
 */
#include "config/category_tables.h"

namespace kelvora::config {

// The widths match the cuts nodeFrom makes: 20 for the name, 10 for the codes. findCategoryNode
// needs the tag named "category".
core::TableDefinition categoryTable() {
    return {"CATEGORY",
            {
                {"CATEGORY", 'C', 8, 0},
                {"DESCR", 'C', 20, 0},
                {"CODE", 'C', 10, 0},
                {"SHOW", 'L', 1, 0},
                {"BRAND", 'L', 1, 0},
                {"SPEC_PROC", 'C', 10, 0},
                {"EXT_CODE", 'C', 10, 0},
            },
            {
                {"category", "category", "", dbf::CdxTagKind::None},
                {"DESCR", "descr", "", dbf::CdxTagKind::None},
            },
            core::TableHome::DataFolder};
}

// With two decimals and the point, eight characters hold a price up to 99999.99.
core::TableDefinition catvalrTable() {
    return {"CATVALR",
            {
                {"CATEGORY", 'C', 8, 0},
                {"COST_EA", 'N', 8, 2},
                // Written as 0 and read by nothing; the width is this program's choice.
                {"REORDER_AT", 'N', 6, 0},
            },
            {{"category", "category", "", dbf::CdxTagKind::None}},
            core::TableHome::DataFolder};
}

void registerCategoryTables(core::TableCatalog& catalog) {
    catalog.add(categoryTable());
    catalog.add(catvalrTable());
}

}  // namespace kelvora::config
