/*
 * Checks how a category code, one byte for each level, turns into text over the fixture's small
 * tree. The plain form joins the names of the shown levels; with the extra true argument the
 * result is built from fixed-width fields. A level is looked for under its own chain first and
 * then as a shared node, whose key holds zero as its second byte. The last test fills its own data
 * folder and builds its own run instead of using the fixture.
 */
#include "config/category_desc.h"

#include <gtest/gtest.h>

#include "category_fixture.h"
#include "config/category_sample.h"
#include "config/category_tables.h"
#include "support/shop_tables.h"

namespace kelvora::config {
namespace {

using test::amount;
using test::key;

class CategoryDescriptions : public test::CategoryFixture {};

TEST_F(CategoryDescriptions, ItemDescriptionsAtEveryLevel) {
    struct Case {
        std::string code;
        std::string description;
    };
    // JEWELRY has its show flag off, so longer codes under it start at the second level, while
    // TOOLS is shown and leads its text. For {1, 2, 1, 7} there is no node {1, 2, 1}, so level
    // three is the shared GOLD at {1, 0, 1} and level four is ROSE at {1, 0, 1, 7}.
    const Case cases[] = {
        {key({}), ""},
        {key({1}), "JEWELRY"},  // a single level shows its name whatever its show flag
        {key({1, 1}), "RING"},
        {key({1, 1, 5}), "RING SOLITAIRE"},         // a restricted chain
        {key({1, 1, 1}), "RING GOLD"},              // a shared node
        {key({1, 2, 1, 7}), "CHAIN GOLD ROSE"},     // restricted child of a shared node
        {key({1, 2, 1, 7, 9}), kCategoryNotFound},  // two levels below a shared node
        {key({1, 3}), kCategoryNotFound},
        {key({4}), kCategoryNotFound},
        {key({2, 2, 5}), "TOOLS SAW HACK"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(des0(state, c.code), c.description) << levelsOf(c.code);
}

TEST_F(CategoryDescriptions, LevelNamesStopAtTheFirstUnresolvedLevel) {
    const std::string code = key({1, 2, 1, 7, 9});
    EXPECT_EQ(catdesc(state, code, 1), "JEWELRY");
    EXPECT_EQ(catdesc(state, code, 3), "GOLD");
    EXPECT_EQ(catdesc(state, code, 4), "ROSE");
    EXPECT_EQ(catdesc(state, code, 5), kLevelNotFound);
    EXPECT_EQ(catdesc(state, code, 6), kLevelNotFound);  // fewer levels than asked
    EXPECT_EQ(catdesc(state, key({1, 3}), 1), "JEWELRY");
    EXPECT_EQ(catdesc(state, key({1, 3}), 2), kLevelNotFound);
}

TEST_F(CategoryDescriptions, ARestrictedChainWinsOverASharedNodeOfTheSameByte) {
    addNode({1, 1, 1}, "PLAIN");  // restricted under RING with the byte of shared GOLD
    EXPECT_EQ(des0(state, key({1, 1, 1})), "RING PLAIN");
    EXPECT_EQ(des0(state, key({1, 2, 1})), "CHAIN GOLD");
}

TEST_F(CategoryDescriptions, DeletedNodesAreNotFound) {
    // Cutting off the zero fill leaves the prefix {1, 1}, which takes RING and SOLITAIRE; shared
    // nodes begin with {1, 0} and stay.
    ASSERT_EQ(deleteNodesWithPrefix(state, key({1, 1}).substr(0, 2)), 2u);
    EXPECT_EQ(des0(state, key({1, 1})), kCategoryNotFound);
    EXPECT_EQ(des0(state, key({1, 2})), "CHAIN");
}

TEST_F(CategoryDescriptions, CodeStringCarriesSpecialProcessingDataCodesAndBrands) {
    const std::string text = des0(state, key({33, 1, 1}), true);
    // Special processing and data codes take 10 characters each, names 20. COLT has no data code,
    // so its brand flag supplies BRAND.
    EXPECT_EQ(text, std::string("FALOG     ") + "TYPE      " + "HANDGUN             " +
                        "BRAND     " + "COLT                ");
    EXPECT_EQ(des0(state, key({}), true), std::string(10, ' '));
    // TOOLS has no special processing and HAMMER neither data code nor brand flag, so one blank
    // field is left.
    EXPECT_EQ(des0(state, key({2, 1}), true), std::string(10, ' '));
    EXPECT_EQ(des0(state, key({2, 9}), true), kCategoryNotFound);
}

TEST(SampleCategories, ANewDataFolderHasATreeWithAFirearmBranch) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString data = root.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    // The category tables of a new data folder, filled as a new shop is.
    core::TableCatalog tables;
    registerCategoryTables(tables);
    for (const auto& def : tables.all())
        ASSERT_OK(shoptest::createTable(data.toStdString(), def));
    {
        // This session is closed before the second one opens the same folder, so the checks read
        // what was really written to the tables.
        dbf::Session filling({data.toStdString()});
        ASSERT_OK(fillSampleCategories(filling, data.toStdString()));
        ASSERT_OK(filling.closeAll());
    }

    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::HotKeys keys;
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db({data.toStdString()});
    core::RunState state{ui, clock, db};
    const std::string firearm = des0(state, key({33, 2, 2, 2}), true);
    EXPECT_EQ(firearm.substr(0, 5), "FALOG");
    EXPECT_EQ(des0(state, key({33, 2, 2, 2})), "RIFLE REMINGTON 9MM");
    EXPECT_EQ(des0(state, key({1, 1, 2})), "JEWELRY RING 14K GOLD");
    EXPECT_EQ(prePriceOf(state, key({1, 1})), amount("25"));
    (void)db.closeAll();
}

}  // namespace
}  // namespace kelvora::config
