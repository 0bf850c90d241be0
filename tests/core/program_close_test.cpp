// The program itself, started as a workstation would start it: SIGTERM while its start waits for a
// table another station holds exclusively ends it with status 143 (the start stopped at a safe
// point), not killed by the signal, and its station row is free afterwards.
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "core_test_support.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "shop_catalog.h"
#include "shop_setup.h"
#include "support/stations.h"

namespace kelvora::core {
namespace {

// Whether the process has the file open (its start got that far).
bool holdsOpen(qint64 pid, const QString& file) {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    const QString wanted = QFileInfo(file).canonicalFilePath();
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == wanted) return true;
    return false;
}

TEST(ProgramClose, SigtermWhileTheStartWaitsForATableEndsItWithStatus143) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString data = root.filePath(QStringLiteral("data"));
    const QString program = root.filePath(QStringLiteral("station1"));
    ASSERT_TRUE(
        shop::createDataFolder(data, shop::shopCatalog(), QStringLiteral("Test Pawn")).ok());
    ASSERT_TRUE(shop::createProgramFolder(program, 1, data, root.path()).ok());

    kelvora::testing::Station holder([&](kelvora::testing::Station& self) {
        auto held = dbf::Table::open(QDir(data).filePath(QStringLiteral("MERCH.DBF")).toStdString(),
                                     {.mode = dbf::OpenMode::Exclusive});
        if (!held) return 1;
        self.report();
        self.await();
        return held->close().ok() ? 0 : 2;
    });
    ASSERT_TRUE(holder.heard());

    QProcess station;
    station.setProgram(QStringLiteral(KELVORA_PROGRAM));
    station.setWorkingDirectory(program);
    station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    station.setProcessEnvironment(env);
    station.start();
    ASSERT_TRUE(station.waitForStarted(10'000));
    // Past the claim of its station row, its working set then waits for MERCH (up to 2 minutes).
    const QString statlog = QDir(data).filePath(QStringLiteral("STATLOG.DBF"));
    for (int i = 0; i < 300 && !holdsOpen(station.processId(), statlog); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(holdsOpen(station.processId(), statlog));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(::kill(static_cast<pid_t>(station.processId()), SIGTERM), 0);
    ASSERT_TRUE(station.waitForFinished(20'000));
    EXPECT_EQ(station.exitStatus(), QProcess::NormalExit);  // not ended by the signal
    EXPECT_EQ(station.exitCode(), 143);

    holder.tell();
    EXPECT_EQ(holder.join(), 0);
    dbf::Session session({data.toStdString()});
    auto log = session.open("STATLOG");
    ASSERT_TRUE(log.ok()) << log.status().message();
    EXPECT_TRUE((*log)->lockRecord(1, dbf::LockWait::OneTry).ok());
    ASSERT_TRUE((*log)->goTo(1).ok());
    EXPECT_EQ(*(*log)->field("USER_NO"), test::num(0));
    auto merch = session.open("MERCH", {.alias = "", .exclusive = true});
    EXPECT_TRUE(merch.ok()) << merch.status().message();
}

}  // namespace
}  // namespace kelvora::core
