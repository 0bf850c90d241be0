// The Pawn page under the 5-second refresh while another workstation (a second process) claims,
// releases and adds rows, and the cost of showing a page: rows read in proportion to what is on
// screen, never the whole table.

#include <gtest/gtest.h>

#include <QScrollBar>

#include "counting_store.h"
#include "main_window_fixture.h"
#include "platform/dbf/session_open.h"
#include "support/stations.h"

namespace kelvora::transactions::testing {
namespace {

class MainWindowRefreshTest : public MainWindowFixture {
  protected:
    // Runs `change` on PAWN in another process, as station 2 would.
    void atStationB(const std::function<bool(dbf::WorkArea&)>& change) {
        const std::string dir = folder();
        const std::vector<int> codes = kelvora::testing::runStations(1, [&](int) {
            dbf::Session session({dir});
            auto pawn = session.open("PAWN");
            if (!pawn) return 2;
            if (!change(**pawn)) return 3;
            if (!(*pawn)->flush() || !session.closeAll()) return 4;
            return 0;
        });
        ASSERT_EQ(codes, std::vector<int>{0});
    }
    static bool setStation(dbf::WorkArea& pawn, uint32_t recno, int station) {
        if (!pawn.goTo(recno) || !pawn.lockRecord(recno, dbf::LockWait::UntilGranted)) return false;
        const bool ok = pawn.replace("TRXSTN", dbf::Value::number(station)).ok();
        pawn.unlockRecord(recno);
        return ok;
    }
};

TEST_F(MainWindowRefreshTest, AnotherStationsChangesShowWithinOneTick) {
    addRow("PAWN", {{"ITEM_NO", text("0000701")}, {"VENDORNAME", text("ADAMS, ANN")}});
    addRow("PAWN", {{"ITEM_NO", text("0000702")}, {"VENDORNAME", text("BAKER, BEN")}});
    addRow("PAWN", {{"ITEM_NO", text("0000703")}, {"VENDORNAME", text("CLARK, CY")}});
    setDbrno(3);
    MainBrow& w = openWindow();
    using Items = std::vector<std::string>;
    EXPECT_EQ(shownItems(3), (Items{"0000701", "0000702", "0000703"}));

    // Claimed at B: gone from A's page at the next tick.
    atStationB([](dbf::WorkArea& pawn) { return setStation(pawn, 2, 2); });
    w.refresher().tick();
    EXPECT_EQ(shownItems(3), (Items{"0000701", "0000703"}));

    // While a procedure runs here the tick waits: nothing moves, nothing is re-read.
    ASSERT_TRUE(area("PAWN").goTo(3).ok());
    ASSERT_TRUE(db.select("TRX").ok());
    const int selected = db.selectedNumber();
    {
        ui::BusyGuard busy;
        atStationB([](dbf::WorkArea& pawn) { return setStation(pawn, 2, 0); });
        w.refresher().tick();
        EXPECT_TRUE(w.refresher().owed());
        EXPECT_EQ(shownItems(3), (Items{"0000701", "0000703"}));
        EXPECT_EQ(area("PAWN").recno(), 3u);
        EXPECT_EQ(db.selectedNumber(), selected);
    }
    // Released at B: back at the first tick after the procedure.
    w.refresher().tick();
    EXPECT_FALSE(w.refresher().owed());
    EXPECT_EQ(shownItems(3), (Items{"0000701", "0000702", "0000703"}));
    EXPECT_EQ(area("PAWN").recno(), 3u);
    EXPECT_EQ(db.selectedNumber(), selected);

    // Added at B: shown in its place in the order.
    atStationB([](dbf::WorkArea& pawn) {
        auto added = pawn.appendBlank();
        return added.ok() && pawn.replace({{"ITEM_NO", dbf::Value::character("0000704")},
                                           {"VENDORNAME", dbf::Value::character("ABEL, AL")}})
                                 .ok();
    });
    w.refresher().tick();
    EXPECT_EQ(shownItems(3), (Items{"0000704", "0000701", "0000702", "0000703"}));
    EXPECT_EQ(area("PAWN").recno(), 3u);
}

TEST_F(MainWindowRefreshTest, ShowingAndPagingReadOnlyWhatIsShown) {
    openTables();
    constexpr int kRows = 4000;
    dbf::WorkArea& pawn = area("PAWN");
    for (int i = 1; i <= kRows; ++i) {
        ASSERT_TRUE(pawn.appendBlank().ok());
        ASSERT_TRUE(
            pawn.replace({{"ITEM_NO", text(QString::asprintf("%07d", i).toStdString())},
                          {"VENDORNAME",
                           text(QString::asprintf("N%06d", (i * 7919) % kRows).toStdString())}})
                .ok());
    }
    ASSERT_TRUE(db.close("PAWN").ok());
    auto inner = dbf::openTableStore(folder() + "/PAWN.DBF", false, db.settings());
    ASSERT_TRUE(inner.ok()) << inner.status().message();
    auto counting = std::make_unique<ui::test::CountingStore>(std::move(*inner));
    ui::test::CountingStore& store = *counting;
    dbf::WorkArea counted(db.settings(), 900, "PAWN", std::move(counting), false);
    ASSERT_TRUE(counted.setOrder("vendorname").ok());
    ASSERT_TRUE(counted.setFilter(pageSpec(3).filter).ok());
    ASSERT_TRUE(counted.goTop().ok());

    ui::TableGridModel model(db, counted, pageColumns({*rs, {}}, 3));
    ui::TableGridView view(&model);
    view.resize(MainBrow::kWidth, 220);
    view.show();
    QApplication::processEvents();
    (void)view.grab();
    const int opening = store.reads();
    EXPECT_GT(opening, 0);
    EXPECT_LT(opening, 3 * (ui::TableGridModel::kWalkBatch + ui::TableGridModel::kWindowRows));
    for (int page = 0; page < 20; ++page) {
        store.resetReads();
        view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QApplication::processEvents();
        (void)view.grab();
        EXPECT_LT(store.reads(),
                  2 * (ui::TableGridModel::kWalkBatch + ui::TableGridModel::kWindowRows))
            << "page " << page;
    }
    EXPECT_LT(model.rowCount(), kRows / 2);  // nothing walked the whole table
}

}  // namespace
}  // namespace kelvora::transactions::testing
