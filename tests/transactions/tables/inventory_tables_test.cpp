// The inventory and history tables as created from their definitions: fields, tags, and the fields
// they share with the transaction cursor.

#include "transactions/tables/inventory_tables.h"

#include <gtest/gtest.h>

#include <map>

#include "core/soft_lock_cleanup.h"
#include "support/shop_tables.h"

namespace kelvora::transactions {
namespace {

TEST(InventoryTables, EachOpensWithEveryTagAndBothReadersSeeTheDefinedLayout) {
    for (const auto& def : {historyTable(), merchTable(), pawnTable(), layawayTable()})
        shoptest::expectCreatedAsDefined(def);
}

TEST(InventoryTables, HistoryKeepsItsTwentyTwoFieldsInTheirPositions) {
    const std::vector<std::string> expected = {
        "CUST_NO",  "VEND_NO", "DATE",   "A_DATE", "ITEM_NO", "CATEGORY", "MEMO",   "QTY",
        "UNIT",     "AMOUNT",  "PRICE",  "COST",   "TAX",     "TRX_TYPE", "SET_NO", "USER_NO",
        "USER_NO0", "TRX_NO",  "PBVOID", "TRXSTN", "WRKSTN",  "TIME"};
    const auto def = historyTable();
    ASSERT_EQ(def.fields.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(def.fields[i].name, expected[i]) << i + 1;
}

// The transaction cursor's fields that these tables share, with the cursor's types and widths:
// rows move between them field by field by name, so a narrower field would cut values.
const std::map<std::string, dbf::FieldSpec>& cursorFields() {
    static const std::map<std::string, dbf::FieldSpec> fields = [] {
        std::map<std::string, dbf::FieldSpec> m;
        for (const dbf::FieldSpec& f : std::vector<dbf::FieldSpec>{
                 {"TRX_TYPE", 'C', 6, 0},  {"CUST_NO", 'N', 6, 0},     {"CUSTNAME", 'C', 20, 0},
                 {"VEND_NO", 'N', 6, 0},   {"VENDORNAME", 'C', 20, 0}, {"A_DATE", 'D', 8, 0},
                 {"PREV_DATE", 'D', 8, 0}, {"ITEM_NO", 'C', 7, 0},     {"CATEGORY", 'C', 8, 0},
                 {"DESC0", 'C', 70, 0},    {"MEMO", 'M', 4, 0},        {"QTY", 'N', 7, 0},
                 {"UNIT", 'C', 5, 0},      {"LOCATION", 'C', 10, 0},   {"DATE", 'D', 8, 0},
                 {"TIME", 'C', 8, 0},      {"DUEDATE", 'D', 8, 0},     {"DEPOSIT", 'N', 8, 2},
                 {"AMTDUE", 'N', 8, 2},    {"PRIORAMT", 'N', 8, 2},    {"COST_EA", 'N', 8, 2},
                 {"COST", 'N', 8, 2},      {"PRINCIPAL", 'N', 8, 2},   {"PRICE_EA", 'N', 8, 2},
                 {"PRICE", 'N', 8, 2},     {"TAX", 'N', 8, 2},         {"RETAIL_EA", 'N', 8, 2},
                 {"RETAIL", 'N', 8, 2},    {"MINIMUM_EA", 'N', 8, 2},  {"MINIMUM", 'N', 8, 2},
                 {"AMOUNT", 'N', 8, 2},    {"SET_NO", 'N', 1, 0},      {"USER_NO", 'N', 4, 0},
                 {"USER_NO0", 'N', 4, 0},  {"TRX_NO", 'C', 6, 0}})
            m[f.name] = f;
        return m;
    }();
    return fields;
}

TEST(InventoryTables, FieldsSharedWithTheTransactionCursorHaveItsTypeAndWidth) {
    for (const auto& def : {historyTable(), merchTable(), pawnTable(), layawayTable()}) {
        for (const auto& f : def.fields) {
            auto it = cursorFields().find(f.name);
            if (it == cursorFields().end()) continue;
            EXPECT_EQ(f.type, it->second.type) << def.name << "." << f.name;
            EXPECT_EQ(f.width, it->second.width) << def.name << "." << f.name;
            EXPECT_EQ(f.decimals, it->second.decimals) << def.name << "." << f.name;
        }
    }
}

TEST(InventoryTables, EveryFieldTheTablesNameIsThere) {
    const std::map<std::string, std::vector<std::string>> named = {
        {"MERCH",
         {"ITEM_NO", "TRX_NO", "CATEGORY", "DESC0", "MEMO", "QTY", "UNIT", "LOCATION", "A_DATE",
          "VEND_NO", "USER_NO0", "COST_EA", "RETAIL_EA", "MINIMUM_EA", "TRXSTN"}},
        {"PAWN", {"ITEM_NO", "TRX_NO", "VEND_NO",   "VENDORNAME", "CATEGORY", "DESC0",
                  "MEMO",    "QTY",    "UNIT",      "LOCATION",   "A_DATE",   "PREV_DATE",
                  "DUEDATE", "COST",   "PRINCIPAL", "RETAIL",     "MINIMUM",  "PRIORAMT",
                  "AMTDUE",  "SET_NO", "FEES_COND", "USER_NO0",   "TRXSTN"}},
        {"LAYAWAY",
         {"ITEM_NO", "TRX_NO", "CUST_NO",  "CUSTNAME",  "VEND_NO", "CATEGORY", "DESC0",    "MEMO",
          "QTY",     "UNIT",   "LOCATION", "DATE",      "A_DATE",  "DUEDATE",  "PRICE_EA", "PRICE",
          "DEPOSIT", "AMTDUE", "COST_EA",  "RETAIL_EA", "USER_NO", "TRXSTN"}},
    };
    core::TableCatalog catalog;
    registerTables(catalog);
    for (const auto& [table, fields] : named) {
        const core::TableDefinition* def = catalog.find(table);
        ASSERT_NE(def, nullptr) << table;
        std::vector<std::string> names;
        for (const auto& f : def->fields)
            names.push_back(f.name);
        EXPECT_EQ(names, fields) << table;
    }
    for (const char* table : {"HISTORY", "MERCH", "PAWN", "LAYAWAY"})
        ASSERT_NE(catalog.find(table), nullptr) << table;
    EXPECT_EQ(catalog.all().size(), 4u);
}

TEST(InventoryTables, TagsAreTheOnesThePagesSortBy) {
    const std::map<std::string, std::vector<std::string>> tags = {
        {"HISTORY", {"hist1", "trx_no", "item_no", "date", "category", "cust_no", "vend_no"}},
        {"MERCH", {"item_no", "desc0", "category", "vend_no"}},
        {"PAWN", {"item_no", "vendorname", "trx_no", "category", "a_date", "duedate", "vend_no"}},
        {"LAYAWAY",
         {"item_no", "custname", "trx_no", "category", "date", "duedate", "cust_no", "vend_no"}},
    };
    core::TableCatalog catalog;
    registerTables(catalog);
    for (const auto& [table, names] : tags) {
        std::vector<std::string> got;
        for (const auto& t : catalog.find(table)->tags) {
            // The start's clean-up finds the held rows by it; no page sorts by it.
            if (t.name == core::kSoftLockTag) {
                EXPECT_EQ(t.key, "TRXSTN") << table;
                EXPECT_EQ(t.forCondition, "TRXSTN <> 0") << table;
                continue;
            }
            got.push_back(t.name);
            EXPECT_EQ(t.kind, dbf::CdxTagKind::None) << table << " " << t.name;
            EXPECT_TRUE(t.forCondition.empty()) << table << " " << t.name;
            // A tag named like a field is keyed on that field; hist1 begins with trx_no + item_no.
            EXPECT_EQ(t.key, t.name == "hist1" ? "trx_no+item_no" : t.name);
        }
        EXPECT_EQ(got, names) << table;
        EXPECT_EQ(catalog.find(table)->tags.size(), names.size() + 1) << table;
    }
}

}  // namespace
}  // namespace kelvora::transactions
