#include "shop_catalog.h"

#include "config/category_tables.h"
#include "config/fee_tables.h"
#include "config/trxparam_table.h"
#include "core/core_tables.h"
#include "core/users_table.h"
#include "records/falog_table.h"
#include "records/vendors_table.h"
#include "transactions/bills/bill_tables.h"
#include "transactions/tables/hold_table.h"
#include "transactions/tables/inventory_tables.h"

namespace kelvora::shop {

core::TableCatalog shopCatalog() {
    core::TableCatalog catalog;
    core::registerTables(catalog);      // STATLOG, VEKSYS, REBUILD, LOCAL, PARAMS
    core::registerUserTables(catalog);  // USERS
    // Each subsystem that owns tables registers them here.
    transactions::registerTables(catalog);      // HISTORY, MERCH, PAWN, LAYAWAY
    records::registerTables(catalog);           // VENDORS
    transactions::registerHoldTable(catalog);   // HOLDCON
    config::registerCategoryTables(catalog);    // CATEGORY, CATVALR
    catalog.add(records::falogTable());         // FALOG
    config::registerFeeTables(catalog);         // FEES
    config::registerPrintTextTables(catalog);   // TRXPARAM
    transactions::registerBillTables(catalog);  // REPRINT
    return catalog;
}

}  // namespace kelvora::shop
