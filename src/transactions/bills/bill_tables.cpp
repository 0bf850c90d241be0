#include "transactions/bills/bill_tables.h"

namespace kelvora::transactions {

core::TableDefinition reprintTable() {
    return {"REPRINT",
            {
                {"TRX_NO", 'C', 6, 0},
                {"ITEMCOUNT", 'N', kReprintCountWidth, 0},
                {"REPRINT", 'M', 4, 0},
                {"TRXITEMTOT", 'N', 10, 2},
            },
            {{"trx_no", "trx_no", "", dbf::CdxTagKind::None}},
            core::TableHome::DataFolder};
}

core::TableDefinition trxPbNumTable() {
    return {"TRXPBNUM",
            {
                {"TRX_NO", 'C', 6, 0},
                {"PAWNBUY_NO", 'N', 10, 0},
            },
            {
                {"trx_no", "trx_no", "", dbf::CdxTagKind::None},
                {"pawnbuy_no", "pawnbuy_no", "", dbf::CdxTagKind::None},
            },
            core::TableHome::DataFolder};
}

void registerBillTables(core::TableCatalog& catalog) {
    catalog.add(reprintTable());
}

}  // namespace kelvora::transactions
