// Workstations side by side, each a process of its own: one copy per workstation, one
// workstation per station number, and the soft-lock clean-up left alone while another station
// has a user logged in.
#include <QProcess>

#include "core/run_state.h"
#include "core/startup.h"
#include "core/startup_messages.h"
#include "second_station.h"
#include "shop_fixture.h"

namespace kelvora::core {
namespace {

using test::num;

class Stations : public test::ShopFixture {
  public:
    void TearDown() override {
        if (other.state() != QProcess::NotRunning) {
            other.closeWriteChannel();
            other.waitForFinished(10'000);
        }
        test::ShopFixture::TearDown();
    }
    QString secondProgram() const { return folder("station2"); }
    void makeSecondProgramFolder(int station) {
        auto made = createWorkstationFolder(secondProgram(), station, data());
        ASSERT_TRUE(made.ok()) << made.message();
    }
    QProcess other;
};

TEST_F(Stations, SecondCopyOnOneWorkstationStops) {
    ASSERT_TRUE(test::startSecondStation(other, program()));
    run.ui.expectBox(msg::kAlreadyRunning, msg::kNotice);
    EXPECT_EQ(startup().run(), StepOutcome::Stop);
    EXPECT_TRUE(run.ui.verifyDone());
}

TEST_F(Stations, TwoWorkstationsWithOneStationNumberStopTheSecond) {
    makeSecondProgramFolder(1);
    ASSERT_TRUE(test::startSecondStation(other, secondProgram()));
    run.ui.expectBox(msg::kStationInUse, msg::kNotice);
    EXPECT_EQ(startup().run(), StepOutcome::Stop);
    EXPECT_TRUE(run.ui.verifyDone());
    EXPECT_TRUE(run.db.openAreas().empty());
}

TEST_F(Stations, TwoStationNumbersRunSideBySide) {
    makeSecondProgramFolder(2);
    ASSERT_TRUE(test::startSecondStation(other, secondProgram()));
    EXPECT_EQ(startup().run(), StepOutcome::Continue);
    EXPECT_TRUE(run.ui.verifyDone());
}

// Another station's soft locks are that station's to free; this station's own go at its start
// whoever else is logged in.
TEST_F(Stations, OnlyThisStationsSoftLocksGoWhileAnotherStationHasAUserLoggedIn) {
    makeSecondProgramFolder(2);
    ASSERT_TRUE(test::startSecondStation(other, secondProgram()));
    // A user logged in at a third station meanwhile (the second holds its own row locked).
    setField(data(), "STATLOG", 3, "USER_NO", num(9));
    {
        dbf::Session session({data().toStdString()});
        auto merch = session.open("MERCH");
        ASSERT_TRUE(merch.ok());
        ASSERT_TRUE((*merch)->appendBlank().ok());
        ASSERT_TRUE((*merch)->replace("TRXSTN", num(2)).ok());
        ASSERT_TRUE((*merch)->appendBlank().ok());
        ASSERT_TRUE((*merch)->replace("TRXSTN", num(1)).ok());
    }
    run.state.hooks.login = [](RunState& state) {
        state.maccess = 3;
        return 0;
    };
    Startup& s = startup();
    ASSERT_EQ(s.run(), StepOutcome::Continue);
    EXPECT_EQ(s.usersElsewhere(), 1);
    EXPECT_EQ(fieldOf(data(), "MERCH", 1, "TRXSTN"), num(2));
    EXPECT_EQ(fieldOf(data(), "MERCH", 2, "TRXSTN"), num(0));
}

}  // namespace
}  // namespace kelvora::core
