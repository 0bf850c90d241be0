#include "core/error_handler.h"

#include <gtest/gtest.h>

#include "core/table_failure.h"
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

TEST(TableNamedIn, TheTableOfTheFirstFileTheEngineNames) {
    EXPECT_EQ(tableNamedIn("Cannot write /d/STATLOG.DBF: Permission denied"), "STATLOG");
    EXPECT_EQ(tableNamedIn("/d/users.cdx tag directory: impossible key length 23130"), "USERS");
    EXPECT_EQ(tableNamedIn("Memo file /d/Merch.fpt is invalid: block size 0"), "MERCH");
    EXPECT_EQ(tableNamedIn("Cannot create /d/MERCH.DBF.new6371-11: Permission denied"), "MERCH");
    EXPECT_EQ(tableNamedIn("Cannot rename /d/USERS.NEW.12/USERS.CDX to /d/USERS.CDX: x"), "USERS");
    EXPECT_EQ(tableNamedIn("File 'PAWN.DBF' does not exist"), "PAWN");
    EXPECT_EQ(tableNamedIn("C:\\SHOP\\PARAMS.DBF is not a table"), "PARAMS");
    EXPECT_EQ(tableNamedIn("Cannot open /d/notes.DBFX"), "");
    EXPECT_EQ(tableNamedIn("File is in use."), "");
}

// A table file the system refuses to write is named in a notice at start-up; elsewhere (posting
// and the other write paths) the error box stays, with its line and program for the support.
TEST_F(ErrorHandlerTest, ARefusedWriteIsNamedAtStartUpOnly) {
    const dbf::Status refused(dbf::ErrorCode::IoError,
                              "Cannot write /d/PARAMS.DBF: Permission denied");
    ui.expectBox(QStringLiteral("PARAMS cannot be written: Cannot write /d/PARAMS.DBF: "
                                "Permission denied"),
                 QStringLiteral("Notice:"));
    EXPECT_FALSE(runStartStep(*rs, [&] { throw TableFailure(refused); }));
    ui.expectBox(QStringLiteral("PARAMS cannot be written: Cannot write /d/PARAMS.DBF: "
                                "Permission denied"),
                 QStringLiteral("Notice:"));
    // A write path inside a step reports as the step does (and the step decides whether to go on).
    EXPECT_TRUE(runStartStep(
        *rs, [&] { EXPECT_FALSE(runWritePath(*rs, [&] { throw TableFailure(refused); })); }));
    EXPECT_TRUE(ui.verifyDone());

    ui.expectBoxTitled(QStringLiteral("Program ERROR:"));
    EXPECT_FALSE(runWritePath(*rs, [&] { throw TableFailure(refused); }));
    // Damage is no refusal: the error box.
    ui.expectBoxTitled(QStringLiteral("Program ERROR:"));
    EXPECT_FALSE(runStartStep(*rs, [&] {
        throw TableFailure(
            dbf::Status(dbf::ErrorCode::TableDamaged, "Table /d/PARAMS.DBF is damaged"));
    }));
    EXPECT_TRUE(ui.verifyDone());
}

}  // namespace
}  // namespace kelvora::core
