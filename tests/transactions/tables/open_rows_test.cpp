#include "transactions/tables/open_rows.h"

#include <gtest/gtest.h>

#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "support/temp_dir.h"

namespace kelvora::transactions {
namespace {

struct OpenCase {
    InventoryTable table;
    double qty;
    bool deleted;
    bool open;
};

const OpenCase kCases[] = {
    // MERCH and LAYAWAY: open while the quantity is above 0, whatever the deleted mark.
    {InventoryTable::Merch, 1, false, true},
    {InventoryTable::Merch, 3, true, true},
    {InventoryTable::Merch, 0, false, false},
    {InventoryTable::Merch, -1, false, false},
    {InventoryTable::Merch, 0.5, false, true},
    {InventoryTable::Layaway, 2, false, true},
    {InventoryTable::Layaway, 0, false, false},
    {InventoryTable::Layaway, 0, true, false},
    // PAWN: open until marked deleted, whatever the quantity.
    {InventoryTable::Pawn, 1, false, true},
    {InventoryTable::Pawn, 0, false, true},
    {InventoryTable::Pawn, 1, true, false},
    // HISTORY: never closed; a deleted (voided, purged) row no longer counts.
    {InventoryTable::History, 0, false, true},
    {InventoryTable::History, 5, true, false},
};

TEST(OpenRows, RulesPerTable) {
    for (const OpenCase& c : kCases) {
        SCOPED_TRACE(std::string(tableName(c.table)) + " qty " + std::to_string(c.qty) +
                     (c.deleted ? " deleted" : ""));
        EXPECT_EQ(isOpenRow(c.table, c.qty, c.deleted), c.open);
    }
}

TEST(OpenRows, ClosingAndConditions) {
    EXPECT_EQ(closingOf(InventoryTable::Merch), Closing::QuantityZero);
    EXPECT_EQ(closingOf(InventoryTable::Layaway), Closing::QuantityZero);
    EXPECT_EQ(closingOf(InventoryTable::Pawn), Closing::DeletedMark);
    EXPECT_EQ(closingOf(InventoryTable::History), Closing::DeletedMark);
    EXPECT_EQ(openRowCondition(InventoryTable::Merch), "qty > 0");
    EXPECT_EQ(openRowCondition(InventoryTable::Layaway), "qty > 0");
    EXPECT_EQ(openRowCondition(InventoryTable::Pawn), "!DELETED()");
    EXPECT_EQ(openRowCondition(InventoryTable::History), "!DELETED()");

    // The condition, as the engine evaluates it on a row of each case, agrees with the rule.
    kelvora::testing::TempDir dir;
    {
        auto made = dbf::Table::create(dir.path() + "/ROWS", {{"QTY", 'N', 10, 2}});
        ASSERT_TRUE(made.ok());
        ASSERT_TRUE(made->close().ok());
    }
    dbf::Session session({dir.path()});
    auto rows = session.open("ROWS");
    ASSERT_TRUE(rows.ok());
    dbf::WorkArea& area = **rows;
    for (const OpenCase& c : kCases) {
        SCOPED_TRACE(std::string(tableName(c.table)) + " qty " + std::to_string(c.qty) +
                     (c.deleted ? " deleted" : ""));
        ASSERT_TRUE(area.appendBlank().ok());
        ASSERT_TRUE(area.replace("QTY", dbf::Value::number(c.qty)).ok());
        if (c.deleted) {
            ASSERT_TRUE(area.deleteRow().ok());
        }
        auto open = area.evaluate(openRowCondition(c.table));
        ASSERT_TRUE(open.ok()) << open.status().message();
        EXPECT_EQ(open->logical(), isOpenRow(c.table, c.qty, c.deleted));
        EXPECT_EQ(open->logical(), c.open);
    }
}

}  // namespace
}  // namespace kelvora::transactions
