// The whole start-up on a shop laid out by the set-up tool, with the table ordering installed:
// a MERCH whose index file was deleted is repaired and the start goes on.

#include <QFile>

#include "core/open_dats.h"
#include "core/rebuild_catalog.h"
#include "core/startup.h"
#include "shop_fixture.h"

namespace kelvora::core {
namespace {

class StartupRepair : public test::ShopFixture {};

TEST_F(StartupRepair, MerchWhoseIndexWasDeletedIsRepairedAndTheStartGoesOn) {
    {
        dbf::Session session({data().toStdString()});
        RunState rs(run.ui, run.clock, session);
        rs.datapath = data().toStdString() + "/";
        auto merch = session.open("MERCH", {.alias = "", .exclusive = true});
        ASSERT_TRUE(merch.ok());
        for (const char* item : {"0000007", "0000003", "0000005"}) {
            ASSERT_TRUE((*merch)->appendBlank().ok());
            ASSERT_TRUE((*merch)->replace("item_no", dbf::Value::character(item)).ok());
        }
        ASSERT_TRUE((*merch)->store().createTag({"ITEM_NO", "ITEM_NO", "", false, false}).ok());
        ASSERT_TRUE(rebuildinsert(rs, "MERCH").ok());  // the catalogue learns the tag
    }
    const QString cdx = QDir(data()).filePath(QStringLiteral("MERCH.CDX"));
    ASSERT_TRUE(QFile::remove(cdx));

    installTableSteps(run.state);
    run.state.hooks.openDats = {};  // this shop has only part of the working set
    run.state.onProgramEnd = [](int code) { ADD_FAILURE() << "program ended " << code; };
    EXPECT_EQ(startup().run(), StepOutcome::Continue);
    EXPECT_TRUE(run.ui.verifyDone());
    EXPECT_TRUE(QFile::exists(cdx));

    dbf::Session check({data().toStdString()});
    auto merch = check.open("MERCH");
    ASSERT_TRUE(merch.ok()) << merch.status().message();
    ASSERT_TRUE((*merch)->setOrder("ITEM_NO").ok());
    ASSERT_TRUE((*merch)->goTop().ok());
    EXPECT_EQ((*merch)->field("item_no")->bytes(), "0000003");
}

}  // namespace
}  // namespace kelvora::core
