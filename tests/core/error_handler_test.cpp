#include "core/error_handler.h"

#include <gtest/gtest.h>

#include "core_fixture.h"
#include "platform/os/program_scope.h"

namespace kelvora::core {
namespace {

using testing::CoreFixture;
using testing::num;

double numberFieldOf(dbf::WorkArea& a) {
    return a.field("PAWNBUY_NO")->number();
}

const QString kShownTail = QStringLiteral(
    "(Above message can now be pasted and printed separately.)\r\r"
    "Click [OK] to ignore or [Cancel] to quit.");

TEST(ErrorText, ChainTakesDepthsSevenDownToThreeWithoutHandlersOrRepeats) {
    const std::vector<QString> stack = {QStringLiteral("main"),     QStringLiteral("menu"),
                                        QStringLiteral("MainForm"), QStringLiteral("ON KEY F5"),
                                        QStringLiteral("PostTrx"),  QStringLiteral("EndTrx"),
                                        QStringLiteral("FinTrxV"),  QStringLiteral("deep")};
    EXPECT_EQ(programChain(QStringLiteral("FinTrxV"), stack),
              QStringLiteral("FinTrxV/EndTrx/PostTrx/MainForm"));
    EXPECT_EQ(programChain(QStringLiteral("X"), {QStringLiteral("a"), QStringLiteral("b")}),
              QStringLiteral("X"));
    EXPECT_EQ(errorText(12, QStringLiteral("A/B"), QStringLiteral("Boom")),
              QStringLiteral("Line: 12\rProgram: A/B\rMessage: Boom\r"));
}

// Where the failure is raised, as the error's own line.
const std::source_location kWhere = std::source_location::current();
[[noreturn]] void throwInUse() {
    throw os::ProgramError(QStringLiteral("File is in use."), kWhere);
}

class ErrorHandlerTest : public CoreFixture {
  protected:
    ErrorHandlerTest() {
        rs->onProgramEnd = [this](int code) { ended.push_back(code); };
    }
    ~ErrorHandlerTest() override { os::setErrorHandler({}); }

    // A failure inside a procedure, as the event loop reports it; true when the code after the
    // failing step ran (it must never).
    bool failInside() {
        bool carriedOn = false;
        os::guarded([&] {
            os::ProgramScope scope("PostTrx");
            throwInUse();
            carriedOn = true;
        })();
        return carriedOn;
    }

    [[nodiscard]] static QString expectedText() {
        return errorText(static_cast<int>(kWhere.line()), QStringLiteral("PostTrx"),
                         QStringLiteral("File is in use."));
    }

    // A write path that fails after changing a buffered row; true when it went on to its
    // success message.
    bool failingWrite(dbf::WorkArea& params) {
        bool success = false;
        os::guarded([&] {
            const bool done = runWritePath(*rs, [&] {
                EXPECT_TRUE(params.replace("PAWNBUY_NO", num(7)).ok());
                EXPECT_TRUE(params.hasPendingChanges());
                EXPECT_FALSE(otherStationLocks());  // the row is locked while it is written
                os::ProgramScope scope("PostTrx");
                throwInUse();
            });
            if (done) success = true;  // the success message would follow here
        })();
        return success;
    }

    // Whether another station can lock the PARAMS row now (one try).
    bool otherStationLocks() {
        dbf::Session other({folder()});
        auto params = other.open("PARAMS");
        EXPECT_TRUE(params.ok());
        const bool locked = (*params)->lockRecord(1, dbf::LockWait::OneTry).ok();
        (*params)->unlockAll();
        return locked;
    }

    std::vector<int> ended;
    ErrorHandling handling{*rs};
};

TEST_F(ErrorHandlerTest, OkShowsTheTextCopiesItAndGoesBackToTheEventLoop) {
    handling.arm();
    EXPECT_TRUE(errorHandlerArmed());
    ui.expectBox(expectedText() + kShownTail, QStringLiteral("Program ERROR:"), ui::Button::Ok,
                 ui::box::kOkCancel | ui::box::kStop);
    EXPECT_FALSE(failInside());
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_EQ(ui.clipboardText(), expectedText());
    EXPECT_TRUE(ended.empty());
    EXPECT_FALSE(rs->programEnding);
}

TEST_F(ErrorHandlerTest, CancelEndsTheProgramAndALaterFailureEndsItWithoutABox) {
    handling.arm();
    ui.expectBox(expectedText() + kShownTail, QStringLiteral("Program ERROR:"), ui::Button::Cancel);
    EXPECT_FALSE(failInside());
    EXPECT_EQ(ended, std::vector<int>{1});
    EXPECT_TRUE(rs->programEnding);
    EXPECT_FALSE(failInside());  // while ending: no box, straight to the end
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(ErrorHandlerTest, DisarmedWritePathReleasesItsLocksReportsAndStops) {
    dbf::WorkArea& params = makeParams();
    ASSERT_TRUE(params.setBuffering(dbf::Buffering::PessimisticRow).ok());
    handling.arm();
    ErrHandler(*rs);
    EXPECT_FALSE(errorHandlerArmed());
    ui.expectBox(expectedText(), QStringLiteral("Program ERROR:"), ui::Button::Ok,
                 ui::box::kOk | ui::box::kStop);
    EXPECT_FALSE(failingWrite(params));
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_EQ(ui.clipboardText(), expectedText());
    EXPECT_FALSE(params.hasPendingChanges());
    EXPECT_EQ(numberFieldOf(params), 0);
    EXPECT_TRUE(otherStationLocks());
    EXPECT_TRUE(ended.empty());
}

// The station log row of this station stays locked through a failed write path: a second
// workstation set up with the same station number is still refused.
TEST_F(ErrorHandlerTest, AFailedWritePathKeepsTheStationsOwnLogRow) {
    dbf::WorkArea& local = makeTable("LOCAL", {{"STATION_NO", 'N', 2, 0}});
    ASSERT_TRUE(local.appendBlank().ok());
    ASSERT_TRUE(local.replace("STATION_NO", num(2)).ok());
    dbf::WorkArea& statlog = makeTable("STATLOG", {{"USER_NO", 'N', 2, 0}});
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(statlog.appendBlank().ok());
    ASSERT_TRUE(statlog.lockRecord(2, dbf::LockWait::OneTry).ok());  // the station's claim
    ASSERT_TRUE(statlog.lockRecord(3, dbf::LockWait::OneTry).ok());  // taken by the write path
    dbf::WorkArea& params = makeParams();
    ASSERT_TRUE(params.setBuffering(dbf::Buffering::PessimisticRow).ok());
    ui.expectBox(expectedText(), QStringLiteral("Program ERROR:"), ui::Button::Ok,
                 ui::box::kOk | ui::box::kStop);
    EXPECT_FALSE(failingWrite(params));
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_TRUE(otherStationLocks());
    dbf::Session other({folder()});
    auto log = other.open("STATLOG");
    ASSERT_TRUE(log.ok());
    EXPECT_FALSE((*log)->lockRecord(2, dbf::LockWait::OneTry).ok());
    EXPECT_TRUE((*log)->lockRecord(3, dbf::LockWait::OneTry).ok());
}

TEST_F(ErrorHandlerTest, ArmedWritePathReleasesItsLocksAndGoesToTheHandler) {
    dbf::WorkArea& params = makeParams();
    ASSERT_TRUE(params.setBuffering(dbf::Buffering::PessimisticRow).ok());
    handling.arm();
    ui.expectBox(expectedText() + kShownTail, QStringLiteral("Program ERROR:"), ui::Button::Ok);
    EXPECT_FALSE(failingWrite(params));
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_FALSE(params.hasPendingChanges());
    EXPECT_EQ(numberFieldOf(params), 0);
    EXPECT_TRUE(otherStationLocks());
}

}  // namespace
}  // namespace kelvora::core
