/*
 * Exercises walking the category tree by name, adding, editing and deleting nodes, and replacing
 * one code by another in the inventories. choose() goes down one level and lengthens the chosen
 * code; list(), add() and remove() then work on the children at that level. A code holds the bytes
 * of the path walked, while a shared node is stored with zero as its second byte, so {1, 1, 1} and
 * {1, 2, 1} both lead to GOLD at {1, 0, 1}. Pre-prices are kept by path code. Expected boxes are
 * queued before the call that opens them.
 */
#include "config/category_tree.h"

#include <gtest/gtest.h>

#include "category_fixture.h"
#include "config/category_desc.h"

namespace kelvora::config {
namespace {

using test::amount;
using test::key;
using ui::Button;

const QString kNotice = QStringLiteral("Notice!");

class CategoryTreeTest : public test::CategoryFixture {
  public:
    std::vector<std::string> names(const CategoryTree& tree) {
        std::vector<std::string> out;
        for (const auto& node : tree.list())
            out.push_back(node.descr);
        return out;
    }
    // Returns a copy, so the node can be handed to edit() or remove() whatever happens to the
    // list. A missing name is reported with ADD_FAILURE because ASSERT macros work only in
    // functions returning void; the caller then gets an empty node.
    CategoryNode listed(const CategoryTree& tree, const std::string& name) {
        for (const auto& node : tree.list())
            if (node.descr == name) return node;
        ADD_FAILURE() << name << " not listed";
        return {};
    }
    // Walks the tree by names.
    void walk(CategoryTree& tree, std::initializer_list<const char*> path) {
        // The name is looked up afresh at each step because choose() changes which nodes are
        // listed.
        for (const char* name : path)
            tree.choose(listed(tree, name));
    }
    void confirmDelete(const std::string& name, Button answer) {
        // The name is part of the expected text, so it has to be given as it is stored, in upper
        // case.
        ui.expectBox(QStringLiteral("This will delete the '") + QString::fromStdString(name) +
                         QStringLiteral("' category and related sub-categories"),
                     QStringLiteral("Notice:"), answer);
    }
    // A node made from these values is shared from the third level down unless the test sets
    // restricted.
    NodeValues named(const std::string& name, dbf::Decimal price = {}) {
        NodeValues values;
        values.name = name;
        values.prePrice = price;
        return values;
    }
};

TEST_F(CategoryTreeTest, WalkingListsChildrenAndSharedNodesByName) {
    CategoryTree tree(state);
    // The order is by name, not by byte: FIREARMS has byte 33 and still comes before JEWELRY with
    // byte 1.
    EXPECT_EQ(names(tree), (std::vector<std::string>{"FIREARMS", "JEWELRY", "TOOLS"}));
    walk(tree, {"JEWELRY"});
    EXPECT_EQ(tree.chosenCode(), key({1}));
    EXPECT_EQ(names(tree), (std::vector<std::string>{"CHAIN", "RING"}));
    walk(tree, {"RING"});
    // The shared GOLD and SILVER and the restricted SOLITAIRE are merged into one list in name
    // order.
    EXPECT_EQ(names(tree), (std::vector<std::string>{"GOLD", "SILVER", "SOLITAIRE"}));
    walk(tree, {"GOLD", "ROSE", "ANTIQUE"});
    // Chosen normally, though the descriptions cannot resolve it.
    EXPECT_EQ(tree.chosenCode(), key({1, 1, 1, 7, 9}));
    EXPECT_TRUE(names(tree).empty());
    tree.back();
    EXPECT_EQ(tree.chosenCode(), key({1, 1, 1, 7}));
    EXPECT_EQ(des0(state, tree.chosenCode()), "RING GOLD ROSE");
    tree.reset();
    EXPECT_EQ(tree.chosenCode(), "");
    walk(tree, {"TOOLS"});
    tree.back();  // with one level chosen: back to none
    EXPECT_EQ(tree.levels(), 0);
}

TEST_F(CategoryTreeTest, DetailsShowTheChosenNodesTraits) {
    setPrePrice(state, key({33, 1}), amount("125.5"));
    CategoryTree tree(state);
    walk(tree, {"FIREARMS", "HANDGUN"});
    EXPECT_TRUE(tree.firearmBranch());
    // TYPE is HANDGUN's own data code, but FALOG is taken from its main category FIREARMS. The
    // price 125.5 is shown with two decimals.
    EXPECT_EQ(tree.details(),
              "Shown in description box.\nCode: TYPE\nTrx process: FALOG\n"
              "Pawn Pre-price: $125.50");
    tree.reset();
    walk(tree, {"JEWELRY", "RING", "SOLITAIRE"});
    EXPECT_EQ(tree.details(), "Shown in description box.\nRestricted to RING");
}

TEST_F(CategoryTreeTest, AddsAtEachLevelWithTheirKindAndPrePrice) {
    CategoryTree tree(state);
    EXPECT_EQ(tree.add(named("coins")), ChangeResult::Done);
    EXPECT_TRUE(hasKey({3}));  // 1 and 2 are taken; 33 is not in the way
    EXPECT_EQ(findCategoryNode(state, key({3}))->descr, "COINS");
    walk(tree, {"JEWELRY"});
    EXPECT_EQ(tree.add(named("EARRING", amount("12.345"))), ChangeResult::Done);
    // RING and CHAIN hold bytes 1 and 2. Shared nodes have zero in this place and so take no byte
    // at the second level.
    EXPECT_TRUE(hasKey({1, 3}));
    // The price is rounded to cents with the half going up, so 12.345 becomes 12.35.
    EXPECT_EQ(prePriceOf(state, key({1, 3})), amount("12.35"));
    walk(tree, {"RING"});
    NodeValues restricted = named("BAND");
    restricted.restricted = true;
    EXPECT_EQ(tree.add(restricted), ChangeResult::Done);
    EXPECT_TRUE(hasKey({1, 1, 1}));  // first free restricted byte under RING
    EXPECT_EQ(tree.add(named("PLATINUM", amount("40"))), ChangeResult::Done);
    EXPECT_TRUE(hasKey({1, 0, 3}));  // shared: listed under CHAIN too
    // The node is stored at {1, 0, 3}, but its price is found under the path it was added on,
    // RING's {1, 1, 3}.
    EXPECT_EQ(prePriceOf(state, key({1, 1, 3})), amount("40"));
    tree.reset();
    walk(tree, {"JEWELRY", "CHAIN"});
    // BAND is absent because it is restricted to RING.
    EXPECT_EQ(names(tree), (std::vector<std::string>{"GOLD", "PLATINUM", "SILVER"}));
    // An empty name adds nothing.
    const size_t before = liveKeys().size();
    EXPECT_EQ(tree.add(named("  ")), ChangeResult::NothingDone);
    EXPECT_EQ(liveKeys().size(), before);
}

TEST_F(CategoryTreeTest, NewNodesFollowTheBrandOfTheirList) {
    CategoryTree tree(state);
    walk(tree, {"FIREARMS", "HANDGUN"});
    EXPECT_TRUE(tree.newValues(false).brand);
    NodeValues values = named("RUGER");
    // COLT, already in this list, is a brand, so the new node becomes one too although the flag is
    // cleared here. COLT holds shared byte 1, which leaves byte 2 for RUGER.
    values.brand = false;
    ASSERT_EQ(tree.add(values), ChangeResult::Done);
    EXPECT_TRUE(findCategoryNode(state, key({33, 0, 2}))->brand);
}

TEST_F(CategoryTreeTest, AddNewProposesTheListsDataCodeAndImporterAtTheFirearmLeaf) {
    CategoryTree tree(state);
    walk(tree, {"FIREARMS"});
    // The proposal comes from HANDGUN, the node already listed under FIREARMS, whose data code is
    // TYPE.
    EXPECT_EQ(tree.newValues(false).code, "TYPE");
    EXPECT_TRUE(tree.newValues(false).show);
    // Special processing is the main category's: nothing can be typed below it.
    EXPECT_FALSE(tree.specProcEditable(std::nullopt));
    tree.reset();
    EXPECT_TRUE(tree.specProcEditable(listed(tree, "FIREARMS")));
    walk(tree, {"TOOLS"});
    // TOOLS carries no special processing, so the field stays open one level below it, unlike
    // below FIREARMS with its FALOG.
    EXPECT_TRUE(tree.specProcEditable(std::nullopt));
    EXPECT_EQ(tree.newValues(false).code, "");

    // A firearm path of seven levels: the eighth proposes IMPORTER.
    addNode({33, 1, 1, 1, 1, 1, 1}, "L7");
    addNode({33, 1, 1, 1, 1, 1}, "L6");
    addNode({33, 1, 1, 1, 1}, "L5");
    addNode({33, 1, 1, 1}, "L4");
    addNode({33, 1, 1}, "L3");
    tree.reset();
    walk(tree, {"FIREARMS", "HANDGUN", "L3", "L4", "L5", "L6", "L7"});
    ASSERT_EQ(tree.levels(), 7);
    EXPECT_EQ(tree.newValues(false).code, "IMPORTER");
    NodeValues importer = tree.newValues(true);
    importer.name = "IMPORTED BY ACME";
    ASSERT_EQ(tree.add(importer), ChangeResult::Done);
    walk(tree, {"IMPORTED BY ACME"});
    // Eight bytes fill the whole CATEGORY field, so no deeper level fits and the list under this
    // node is empty.
    EXPECT_EQ(tree.chosenCode(), key({33, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(tree.list().empty());
    // The main category's special processing stays at the front of the string even for a code of
    // full length.
    EXPECT_EQ(des0(state, tree.chosenCode(), true).substr(0, 10), "FALOG     ");
}

TEST_F(CategoryTreeTest, AFullLevelRefusesWithTheNotice) {
    // The fixture's 1, 2 and 33 and the 252 nodes added here take all values from 1 to 255. Zero
    // cannot be a node's own byte because it fills unused levels and marks shared nodes.
    for (int b = 3; b <= 255; ++b)
        if (b != 33) addNode({b}, "MAIN" + std::to_string(b));
    CategoryTree tree(state);
    ui.expectBox(QStringLiteral("Maximum (255) names reached for this level!"), kNotice);
    EXPECT_EQ(tree.add(named("ONE TOO MANY")), ChangeResult::Refused);
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(CategoryTreeTest, DeleteRemovesTheSubTreeAndItsPricesOnly) {
    setPrePrice(state, key({2, 1}), amount("5"));
    setPrePrice(state, key({2, 1, 5}), amount("6"));
    // CLAW and HACK have the same own byte 5 under different parents, so this price shows that
    // removal goes by the full code and not by the last byte.
    setPrePrice(state, key({2, 2, 5}), amount("7"));
    CategoryTree tree(state);
    walk(tree, {"TOOLS", "HAMMER"});
    confirmDelete("CLAW", Button::Ok);
    EXPECT_EQ(tree.remove(listed(tree, "CLAW")), ChangeResult::Done);
    EXPECT_FALSE(hasKey({2, 1, 5}));
    EXPECT_TRUE(hasKey({2, 2, 5}));  // the same own byte under another parent stays
    EXPECT_FALSE(hasPrePrice(state, key({2, 1, 5})));
    EXPECT_TRUE(hasPrePrice(state, key({2, 2, 5})));
    EXPECT_TRUE(hasPrePrice(state, key({2, 1})));

    tree.reset();
    // Cancel must leave the whole branch in place, down to ROSE under the shared GOLD.
    confirmDelete("JEWELRY", Button::Cancel);
    EXPECT_EQ(tree.remove(listed(tree, "JEWELRY")), ChangeResult::NothingDone);
    EXPECT_TRUE(hasKey({1, 0, 1, 7}));
    confirmDelete("TOOLS", Button::Ok);
    EXPECT_EQ(tree.remove(listed(tree, "TOOLS")), ChangeResult::Done);
    // Keys under TOOLS all begin with byte 2, so the first byte alone tells whether the branch is
    // gone with both its tools and their children.
    for (const auto& k : liveKeys())
        EXPECT_NE(k[0], 2);
    EXPECT_FALSE(hasPrePrice(state, key({2, 1})));
    EXPECT_FALSE(hasPrePrice(state, key({2, 2, 5})));
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(CategoryTreeTest, DeletingASharedNodeTakesItsRestrictedChildren) {
    CategoryTree tree(state);
    walk(tree, {"JEWELRY", "RING"});
    confirmDelete("GOLD", Button::Ok);
    EXPECT_EQ(tree.remove(listed(tree, "GOLD")), ChangeResult::Done);
    // The key prefix {1, 0, 1} also covers ROSE and ANTIQUE. SILVER has another shared byte and
    // SOLITAIRE lies under {1, 1}, so both stay.
    EXPECT_FALSE(hasKey({1, 0, 1}));
    EXPECT_FALSE(hasKey({1, 0, 1, 7}));
    EXPECT_FALSE(hasKey({1, 0, 1, 7, 9}));
    EXPECT_TRUE(hasKey({1, 0, 2}));
    EXPECT_TRUE(hasKey({1, 1, 5}));
}

TEST_F(CategoryTreeTest, DeleteIsRefusedWhileACountingRowUsesTheNode) {
    struct Case {
        const char* table;
        double qty;
        bool deleted;
        bool refused;
    };
    // HISTORY and PAWN refuse for a live row even when its quantity is 0, while in MERCH and
    // LAYAWAY a row with quantity 0 does not count. A deleted row in HISTORY or PAWN does not
    // count even with quantity 1.
    const Case cases[] = {
        {"HISTORY", 0, false, true}, {"HISTORY", 1, true, false},  {"MERCH", 1, false, true},
        {"MERCH", 0, false, false},  {"PAWN", 0, false, true},     {"PAWN", 1, true, false},
        {"LAYAWAY", 2, false, true}, {"LAYAWAY", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " qty " + std::to_string(c.qty) +
                     (c.deleted ? " deleted" : ""));
        // A level-3 node is used by any code with its main byte and own byte.
        addInventoryRow(c.table, key({2, 2, 5}), c.qty, c.deleted);
        CategoryTree tree(state);
        walk(tree, {"TOOLS", "HAMMER"});
        if (c.refused) {
            // The refusal comes in place of the confirmation, so the inventories are checked
            // before the user is asked anything.
            ui.expectBox(QStringLiteral("Cannot delete category! Customer related data still "
                                        "exists in '") +
                             QString::fromLatin1(c.table) + QStringLiteral("' inventory database!"),
                         kNotice);
        } else {
            // Answering Cancel keeps CLAW in the tree, which the next case needs to try the delete
            // again.
            confirmDelete("CLAW", Button::Cancel);
        }
        EXPECT_EQ(tree.remove(listed(tree, "CLAW")),
                  c.refused ? ChangeResult::Refused : ChangeResult::NothingDone);
        EXPECT_TRUE(hasKey({2, 1, 5}));
        EXPECT_TRUE(ui.verifyDone());
        // Take the row out of play for the next case.
        auto area = db.area(c.table);
        // Left at {2, 2, 5}, the live HISTORY row of the first case would also refuse the second
        // case, which expects no refusal.
        ASSERT_TRUE(area->replace("CATEGORY", dbf::Value::character(key({9}))).ok());
    }
}

TEST_F(CategoryTreeTest, DeleteCheckNamesTheFirstTableInOrder) {
    // LAYAWAY gets its row first and MERCH is still the one named, so the order of the check
    // decides. A main category is in use through codes below it: both rows begin with JEWELRY's
    // byte 1.
    addInventoryRow("LAYAWAY", key({1, 2}));
    addInventoryRow("MERCH", key({1, 1}));
    CategoryTree tree(state);
    ui.expectBox(QStringLiteral("Cannot delete category! Customer related data still exists in "
                                "'MERCH' inventory database!"),
                 kNotice);
    EXPECT_EQ(tree.remove(listed(tree, "JEWELRY")), ChangeResult::Refused);
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(CategoryTreeTest, EditWritesTheNodeAndAZeroPriceDeletesItsRow) {
    setPrePrice(state, key({1, 2}), amount("30"));
    CategoryTree tree(state);
    walk(tree, {"JEWELRY"});
    const CategoryNode chain = listed(tree, "CHAIN");
    NodeValues values = tree.valuesOf(chain);
    EXPECT_EQ(values.prePrice, amount("30"));
    values.name = "chains";
    values.code = "style";
    // A zero price removes the price row instead of storing a zero in it, a difference that
    // hasPrePrice() makes visible.
    values.prePrice = {};
    EXPECT_EQ(tree.edit(chain, values), ChangeResult::Done);
    const auto edited = findCategoryNode(state, key({1, 2}));
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->descr, "CHAINS");
    EXPECT_EQ(edited->code, "STYLE");
    EXPECT_FALSE(hasPrePrice(state, key({1, 2})));
    values.prePrice = amount("8");
    // The name was stored in upper case, so the node is now listed as CHAINS although the values
    // still say chains. Its key {1, 2} is unchanged, and the new price gets a row again.
    EXPECT_EQ(tree.edit(listed(tree, "CHAINS"), values), ChangeResult::Done);
    EXPECT_EQ(prePriceOf(state, key({1, 2})), amount("8"));
}

TEST_F(CategoryTreeTest, SwitchingRestrictionMovesALeafAndRefusesOtherwise) {
    CategoryTree tree(state);
    walk(tree, {"JEWELRY", "RING"});
    // GOLD has a restricted child: refused.
    NodeValues gold = tree.valuesOf(listed(tree, "GOLD"));
    gold.restricted = true;
    ui.expectBox(QStringLiteral("Cannot change 'Restrict to' of a category that has "
                                "sub-categories or is used in the inventories!"),
                 kNotice);
    EXPECT_EQ(tree.edit(listed(tree, "GOLD"), gold), ChangeResult::Refused);
    EXPECT_TRUE(hasKey({1, 0, 1}));

    // SILVER used in stock: refused.
    addInventoryRow("MERCH", key({1, 2, 2}));
    NodeValues silver = tree.valuesOf(listed(tree, "SILVER"));
    silver.restricted = true;
    ui.expectBox(QStringLiteral("Cannot change 'Restrict to' of a category that has "
                                "sub-categories or is used in the inventories!"),
                 kNotice);
    // The stock row holds {1, 2, 2}, SILVER by way of CHAIN, while the tree stands under RING. A
    // shared node is in use whichever second-level parent the code names.
    EXPECT_EQ(tree.edit(listed(tree, "SILVER"), silver), ChangeResult::Refused);

    // SOLITAIRE, an unused leaf, becomes shared with its pre-price.
    setPrePrice(state, key({1, 1, 5}), amount("99"));
    NodeValues solitaire = tree.valuesOf(listed(tree, "SOLITAIRE"));
    EXPECT_TRUE(solitaire.restricted);
    solitaire.restricted = false;
    EXPECT_EQ(tree.edit(listed(tree, "SOLITAIRE"), solitaire), ChangeResult::Done);
    EXPECT_FALSE(hasKey({1, 1, 5}));
    EXPECT_TRUE(hasKey({1, 0, 3}));  // bytes 1 and 2 are GOLD and SILVER
    EXPECT_FALSE(hasPrePrice(state, key({1, 1, 5})));
    // The switch changes the own byte from 5 to 3, so the price has to move from {1, 1, 5} to {1,
    // 1, 3}; the path still runs through RING.
    EXPECT_EQ(prePriceOf(state, key({1, 1, 3})), amount("99"));
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(CategoryTreeTest, ReplacementCountsEveryRowDeletedOnesIncluded) {
    addInventoryRow("MERCH", key({1, 1}));
    addInventoryRow("MERCH", key({1, 1, 5}));  // a longer code is not the same code
    addInventoryRow("PAWN", key({1, 1}), 1, true);
    addInventoryRow("LAYAWAY", key({1, 1}), 0);
    addInventoryRow("HISTORY", key({1, 1}), 1, true);
    addInventoryRow("HISTORY", key({1, 2}));
    // One row each in MERCH, PAWN, LAYAWAY and HISTORY makes 4. A deleted row or a quantity of 0
    // does not exempt a row here, unlike in the check before a delete.
    EXPECT_EQ(replaceCategoryCode(state, key({1, 1}), key({2, 2})), 4u);
    EXPECT_EQ(codeAt("MERCH", 1), key({2, 2}));
    EXPECT_EQ(codeAt("MERCH", 2), key({1, 1, 5}));
    EXPECT_EQ(codeAt("PAWN", 1), key({2, 2}));
    EXPECT_EQ(codeAt("HISTORY", 2), key({1, 2}));
}

}  // namespace
}  // namespace kelvora::config
