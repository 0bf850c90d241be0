#include "transactions/tables/inventory_tables.h"

#include "core/soft_lock_cleanup.h"

namespace kelvora::transactions {

namespace {

using dbf::FieldSpec;

// The fields shared with the transaction cursor, with the cursor's types and widths.
FieldSpec custNo() {
    return {"CUST_NO", 'N', 6, 0};
}
FieldSpec vendNo() {
    return {"VEND_NO", 'N', 6, 0};
}
FieldSpec custname() {
    return {"CUSTNAME", 'C', 20, 0};
}
FieldSpec vendorname() {
    return {"VENDORNAME", 'C', 20, 0};
}
FieldSpec itemNo() {
    return {"ITEM_NO", 'C', 7, 0};
}
FieldSpec category() {
    return {"CATEGORY", 'C', 8, 0};
}
FieldSpec desc0() {
    return {"DESC0", 'C', 70, 0};
}
FieldSpec memo() {
    return {"MEMO", 'M', 4, 0};
}
FieldSpec qty() {
    return {"QTY", 'N', 7, 0};
}
FieldSpec unit() {
    return {"UNIT", 'C', 5, 0};
}
FieldSpec location() {
    return {"LOCATION", 'C', 10, 0};
}
FieldSpec date(const char* name) {
    return {name, 'D', 8, 0};
}
FieldSpec time() {
    return {"TIME", 'C', 8, 0};
}
FieldSpec money(const char* name) {
    return {name, 'N', 8, 2};
}
FieldSpec setNo() {
    return {"SET_NO", 'N', 1, 0};
}
FieldSpec userNo(const char* name) {
    return {name, 'N', 4, 0};
}
FieldSpec trxNo() {
    return {"TRX_NO", 'C', 6, 0};
}
FieldSpec trxType() {
    return {"TRX_TYPE", 'C', 6, 0};
}
FieldSpec trxstn() {
    return {"TRXSTN", 'N', kTrxstnWidth, 0};
}

// A tag keyed on the field of its name: the main window sorts a page by the tag named like the
// clicked column's field.
core::TagDefinition byField(const char* name) {
    return {name, name, "", dbf::CdxTagKind::None};
}

}  // namespace

core::TableDefinition historyTable() {
    return {"HISTORY",
            {
                custNo(),                          // 1
                vendNo(),                          // 2
                date("DATE"),                      // 3
                date("A_DATE"),                    // 4
                itemNo(),                          // 5
                category(),                        // 6 (the history export widens it)
                memo(),                            // 7
                qty(),                             // 8
                unit(),                            // 9
                money("AMOUNT"),                   // 10 and 12 are the pair amount/cost,
                money("PRICE"),                    // 11 and 13 the pair price/tax: the
                money("COST"),                     // positional writer puts the same value
                money("TAX"),                      // in both members of a pair
                trxType(),                         // 14
                setNo(),                           // 15
                userNo("USER_NO"),                 // 16
                userNo("USER_NO0"),                // 17
                trxNo(),                           // 18
                {"PBVOID", 'L', 1, 0},             // 19
                trxstn(),                          // 20
                {"WRKSTN", 'N', kWrkstnWidth, 0},  // 21
                time(),                            // 22
            },
            {
                // Transaction, then item: the rows of one transaction come together, its "Fees"
                // row (item byte 160) after its items; equal keys keep posting order.
                {"hist1", "trx_no+item_no", "", dbf::CdxTagKind::None},
                byField("trx_no"),
                byField("item_no"),
                byField("date"),
                byField("category"),
                byField("cust_no"),
                byField("vend_no"),
                core::softLockTag(),
            },
            core::TableHome::DataFolder};
}

core::TableDefinition merchTable() {
    return {"MERCH",
            {
                itemNo(),
                trxNo(),
                category(),
                desc0(),
                memo(),
                qty(),
                unit(),
                location(),
                date("A_DATE"),
                vendNo(),
                userNo("USER_NO0"),
                money("COST_EA"),
                money("RETAIL_EA"),
                money("MINIMUM_EA"),
                trxstn(),
            },
            {byField("item_no"), byField("desc0"), byField("category"), byField("vend_no"),
             core::softLockTag()},
            core::TableHome::DataFolder};
}

core::TableDefinition pawnTable() {
    return {"PAWN",
            {
                itemNo(),
                trxNo(),
                vendNo(),
                vendorname(),
                category(),
                desc0(),
                memo(),
                qty(),
                unit(),
                location(),
                date("A_DATE"),
                date("PREV_DATE"),
                date("DUEDATE"),
                money("COST"),
                money("PRINCIPAL"),
                money("RETAIL"),
                money("MINIMUM"),
                money("PRIORAMT"),
                money("AMTDUE"),
                setNo(),
                {"FEES_COND", 'C', 10, 0},
                userNo("USER_NO0"),
                trxstn(),
            },
            {byField("item_no"), byField("vendorname"), byField("trx_no"), byField("category"),
             byField("a_date"), byField("duedate"), byField("vend_no"), core::softLockTag()},
            core::TableHome::DataFolder};
}

core::TableDefinition layawayTable() {
    return {"LAYAWAY",
            {
                itemNo(),
                trxNo(),
                custNo(),
                custname(),
                vendNo(),
                category(),
                desc0(),
                memo(),
                qty(),
                unit(),
                location(),
                date("DATE"),
                date("A_DATE"),
                date("DUEDATE"),
                money("PRICE_EA"),
                money("PRICE"),
                money("DEPOSIT"),
                money("AMTDUE"),
                money("COST_EA"),
                money("RETAIL_EA"),
                userNo("USER_NO"),
                trxstn(),
            },
            {byField("item_no"), byField("custname"), byField("trx_no"), byField("category"),
             byField("date"), byField("duedate"), byField("cust_no"), byField("vend_no"),
             core::softLockTag()},
            core::TableHome::DataFolder};
}

void registerTables(core::TableCatalog& catalog) {
    catalog.add(historyTable());
    catalog.add(merchTable());
    catalog.add(pawnTable());
    catalog.add(layawayTable());
}

}  // namespace kelvora::transactions
