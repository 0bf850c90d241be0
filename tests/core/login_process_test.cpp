// Two workstations on one shop folder, as two processes: one station number at login, and the
// logins check after another process changed this station's log row. The Role tests are the other
// station; they run only when started by a test here.
#include <gtest/gtest.h>

#include <QFile>

#include "core/login.h"
#include "core/password_hash.h"
#include "core/statlog.h"
#include "login_shop.h"
#include "platform/dbf/table.h"

namespace kelvora::core {
namespace {

using shoptest::ShopRun;

// Only in the process a test here started (the role is its other station).
#define SKIP_UNLESS_STARTED() \
    if (shoptest::roleFolder().empty()) GTEST_SKIP() << "run only as the other station"

int finish(QProcess& process) {
    EXPECT_TRUE(process.waitForFinished(30000));
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The other station, at the same station number: its login is refused while ours holds the row.
TEST(Role, LoginAtTakenStation) {
    SKIP_UNLESS_STARTED();
    ShopRun run(shoptest::roleFolder(), 2);
    run.ui().expectBox(
        QStringLiteral("This station number cannot be used by two workstations at same time."),
        QStringLiteral("Notice!"));
    EXPECT_EQ(login(run.state()), -1);
    EXPECT_EQ(run.state().maccess, 0);
    EXPECT_EQ(run.localUser(), 0);
    EXPECT_TRUE(run.ui().verifyDone());
}

// The other station once the row is free: it logs in.
TEST(Role, LoginAtFreeStation) {
    SKIP_UNLESS_STARTED();
    ShopRun run(shoptest::roleFolder(), 2);
    EXPECT_EQ(login(run.state()), 0);
    EXPECT_EQ(run.localUser(), 4);
    EXPECT_EQ(run.statlogUser(3), 4);
}

// Another program clears station 3's row on disk without asking for the lock this station holds
// (the table engine itself would wait for it).
TEST(Role, ClearStationRow) {
    SKIP_UNLESS_STARTED();
    QFile file(QString::fromStdString(shoptest::roleFolder() + "/STATLOG.DBF"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(12);
    const auto u16 = [&](int at) {
        return static_cast<uchar>(header[at]) | static_cast<uchar>(header[at + 1]) << 8;
    };
    const int headerLength = u16(8);
    const int recordLength = u16(10);
    ASSERT_TRUE(file.seek(headerLength + 2 * recordLength));
    ASSERT_EQ(file.write(QByteArray(recordLength, ' ')), recordLength);
}

// The station that logged out through the form gets its row taken by a new login elsewhere.
TEST(Role, LoginAndStay) {
    SKIP_UNLESS_STARTED();
    ShopRun run(shoptest::roleFolder(), 2);
    EXPECT_EQ(login(run.state()), 0);
    EXPECT_EQ(run.statlogUser(3), 4);
}

TEST(StationLog, SecondWorkstationWithTheSameNumberIsRefused) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    shoptest::makeShopTables(folder, {{4, "ANN", 5, ""}});
    ShopRun run(folder);
    ASSERT_EQ(login(run.state()), 0);
    ASSERT_EQ(run.statlogUser(3), 4);
    auto other = shoptest::startRole("LoginAtTakenStation", folder);
    EXPECT_EQ(finish(*other), 0);
    EXPECT_EQ(run.statlogUser(3), 4);  // our row is untouched
    EXPECT_EQ(run.localUser(), 4);

    // After our logout through the form the row is free, and cleared before it was released.
    EXPECT_EQ(StatLog(run.state(), QString(), 0, 3), 0);
    EXPECT_EQ(run.statlogUser(3), 0);
    auto again = shoptest::startRole("LoginAtFreeStation", folder);
    EXPECT_EQ(finish(*again), 0);
}

TEST(LoginsCheck, EndsTheRunWhenAnotherProcessClearedTheRow) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    shoptest::makeShopTables(folder, {{4, "ANN", 5, ""}});
    ShopRun run(folder);
    ASSERT_EQ(login(run.state()), 0);
    logcheck(run.state(), "System logins violation!");  // our own row: nothing happens
    EXPECT_TRUE(run.ui().verifyDone());

    auto other = shoptest::startRole("ClearStationRow", folder);
    ASSERT_EQ(finish(*other), 0);
    run.state().trx.items = 2;  // never in the middle of a transaction
    logcheck(run.state(), "System logins violation!");
    run.state().trx.items = 0;

    run.ui().expectBox(QStringLiteral("System logins violation!"), QStringLiteral("Notice:"));
    int ended = -1;
    run.state().onProgramEnd = [&](int code) { ended = code; };
    EXPECT_THROW(logcheck(run.state(), "System logins violation!"), ProgramEnded);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(run.ui().verifyDone());
    EXPECT_TRUE(run.db().openAreas().empty());  // every table closed
}

TEST(LoginsCheck, EndsTheRunOfAStationLoggedOutWhoseRowWasTakenOver) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    shoptest::makeShopTables(folder, {{4, "ANN", 5, ""}});
    ShopRun run(folder);
    ASSERT_EQ(login(run.state()), 0);
    ASSERT_EQ(StatLog(run.state(), QString(), 0, 3), 0);
    logcheck(run.state(), "System logins violation!");  // nobody here, nobody there: fine
    auto other = shoptest::startRole("LoginAndStay", folder);
    ASSERT_EQ(finish(*other), 0);
    run.ui().expectBox(QStringLiteral("System logins violation!"), QStringLiteral("Notice:"));
    EXPECT_THROW(logcheck(run.state(), "System logins violation!"), ProgramEnded);
    EXPECT_TRUE(run.ui().verifyDone());
}

}  // namespace
}  // namespace kelvora::core
