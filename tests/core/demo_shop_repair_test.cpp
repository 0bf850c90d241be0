// A shop laid out by the set-up tool, with MERCH catalogued: its index file deleted, start-up
// repairs it from the catalogue the tool wrote and the shop opens its working tables.

#include <QString>

#include "core/open_dats.h"
#include "repair_test_support.h"
#include "shop_catalog.h"
#include "shop_setup.h"

namespace kelvora::core {
namespace {

using namespace testing;

TEST(DemoShopRepair, MerchWhoseIndexWasDeletedRepairsItselfAtStartUp) {
    TempFolder dir;
    TableCatalog catalog = shop::shopCatalog();
    catalog.add({"MERCH",
                 merchFields(),
                 {{"ITEM_NO", "ITEM_NO", "", dbf::CdxTagKind::None, false},
                  {"DESC0", "UPPER(DESC0)", "", dbf::CdxTagKind::None, false}},
                 TableHome::DataFolder});
    auto made = shop::createDataFolder(QString::fromStdString(dir.path()), catalog,
                                       QStringLiteral("Demo Pawn"));
    ASSERT_TRUE(made.ok()) << made.message();
    {
        Station st(dir.path());
        auto merch = st.db.open("MERCH");
        ASSERT_TRUE(merch.ok());
        for (int i = 1; i <= 5; ++i) {
            ASSERT_TRUE((*merch)->appendBlank().ok());
            ASSERT_TRUE((*merch)->replace("item_no", dbf::Value::character(itemNo(i))).ok());
        }
        ASSERT_TRUE(st.db.closeAll().ok());
    }
    std::filesystem::remove(dir / "MERCH.CDX");

    Station st(dir.path());
    EXPECT_TRUE(orderMainTables(st.rs, 2));
    EXPECT_EQ(st.endedWith, -1);
    EXPECT_TRUE(st.ui.verifyDone());
    auto merch = st.db.open("MERCH");
    ASSERT_TRUE(merch.ok()) << merch.status().message();
    ASSERT_TRUE((*merch)->setOrder("ITEM_NO").ok());
    for (int i = 1; i <= 5; ++i) {
        auto found = (*merch)->seek(dbf::Value::character(itemNo(i)));
        ASSERT_TRUE(found.ok());
        EXPECT_TRUE(*found);
    }
}

}  // namespace
}  // namespace kelvora::core
