#pragma once
// A data folder in a temporary directory holding CATEGORY, CATVALR and the four inventory and
// history tables (with the fields the category code reads), a run over it, and a small tree:
//
//   1 JEWELRY (show off)      2 TOOLS                 33 FIREARMS (FALOG)
//     1,1 RING                  2,1 HAMMER              33,1 HANDGUN (TYPE)
//       1,1,5 SOLITAIRE           2,1,5 CLAW            33,0,1 COLT (brand)
//     1,2 CHAIN                 2,2 SAW
//     1,0,1 GOLD (shared)         2,2,5 HACK
//       1,0,1,7 ROSE (restricted child of GOLD)
//         1,0,1,7,9 ANTIQUE (two levels below a shared node)
//     1,0,2 SILVER (shared)

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "config/category_code.h"
#include "config/category_store.h"
#include "config/category_tables.h"
#include "core/run_state.h"
#include "core/shop_folders.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"

namespace kelvora::config::test {

// An amount from its text, exactly.
inline dbf::Decimal amount(const char* text) {
    return dbf::Decimal::parse(text).value();
}

inline std::string key(std::vector<int> bytes) {
    std::string k;
    for (int b : bytes)
        k += static_cast<char>(b);
    return zeroFilled(k);
}

// MERCH, PAWN, LAYAWAY or HISTORY as far as the category code reads and writes them (the
// transactions define the tables in full).
inline core::TableDefinition inventoryTable(const char* name) {
    return {name,
            {{"ITEM_NO", 'C', 7, 0}, {"CATEGORY", 'C', 8, 0}, {"QTY", 'N', 7, 0}},
            {},
            core::TableHome::DataFolder};
}

class CategoryFixture : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const auto& def : {categoryTable(), catvalrTable()})
            createTable(def);
        for (const auto& def : inventoryTables())
            createTable(def);
        db.setFolders({folder()});
        state.localpath = folder() + "/";  // the station's journal goes there
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        addNode({1}, "JEWELRY", false);
        addNode({1, 1}, "RING");
        addNode({1, 1, 5}, "SOLITAIRE");
        addNode({1, 2}, "CHAIN");
        addNode({1, 0, 1}, "GOLD");
        addNode({1, 0, 1, 7}, "ROSE");
        addNode({1, 0, 1, 7, 9}, "ANTIQUE");
        addNode({1, 0, 2}, "SILVER");
        addNode({2}, "TOOLS");
        addNode({2, 1}, "HAMMER");
        addNode({2, 1, 5}, "CLAW");
        addNode({2, 2}, "SAW");
        addNode({2, 2, 5}, "HACK");
        addNode({33}, "FIREARMS", false, "", false, "FALOG");
        addNode({33, 1}, "HANDGUN", true, "TYPE");
        addNode({33, 0, 1}, "COLT", true, "", true);
    }
    void TearDown() override { (void)db.closeAll(); }

    // The inventory and history tables made; tests of the layers above may make them in full.
    virtual std::vector<core::TableDefinition> inventoryTables() const {
        return {inventoryTable("HISTORY"), inventoryTable("MERCH"), inventoryTable("PAWN"),
                inventoryTable("LAYAWAY")};
    }

    std::string folder() const { return dir.path().toStdString(); }

    void createTable(const core::TableDefinition& def) {
        auto made = core::createTable(dir.path(), def);
        ASSERT_TRUE(made.ok()) << made.message();
    }

    void addNode(std::vector<int> bytes, const std::string& name, bool show = true,
                 const std::string& code = "", bool brand = false,
                 const std::string& specProc = "") {
        CategoryNode node{key(std::move(bytes)), name, code, show, brand, specProc, "", 0};
        appendCategoryNode(state, node);
    }

    // Appends an inventory row with a code (and a quantity), deleted when asked.
    void addInventoryRow(const char* table, const std::string& code, double qty = 1,
                         bool deleted = false) {
        auto area = db.area(table) ? db.area(table) : *db.open(table);
        ASSERT_TRUE(area->appendBlank().ok());
        ASSERT_TRUE(area->replace("CATEGORY", dbf::Value::character(code)).ok());
        ASSERT_TRUE(area->replace("QTY", dbf::Value::number(qty)).ok());
        if (deleted) {
            ASSERT_TRUE(area->deleteRow().ok());
        }
    }
    std::string codeAt(const char* table, uint32_t recno) {
        auto area = db.area(table) ? db.area(table) : *db.open(table);
        EXPECT_TRUE(area->goTo(recno).ok());
        return codeOf(area->field("CATEGORY")->bytes());
    }
    std::vector<std::string> liveKeys() {
        std::vector<std::string> keys;
        for (const auto& node : loadCategoryNodes(state))
            keys.push_back(node.key);
        return keys;
    }
    bool hasKey(const std::vector<int>& bytes) {
        return findCategoryNode(state, key(bytes)).has_value();
    }

    QTemporaryDir dir;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::HotKeys keys;
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    core::RunState state{ui, clock, db};
};

}  // namespace kelvora::config::test
