// The program itself, started as a workstation would start it, and ended by SIGTERM where nobody
// can answer it: never killed by the signal, its station logged out and its row free afterwards.
// A start stopped by the request ends with 143; a run that was up ends as File/Exit does (0).
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <thread>

#include "core_test_support.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "shop_catalog.h"
#include "shop_setup.h"
#include "support/stations.h"

namespace kelvora::core {
namespace {

using namespace std::chrono_literals;

// Whether the process has the file open.
bool holdsOpen(qint64 pid, const QString& file) {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    const QString wanted = QFileInfo(file).canonicalFilePath();
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == wanted) return true;
    return false;
}

class ProgramClose : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(
            shop::createDataFolder(data, shop::shopCatalog(), QStringLiteral("Test Pawn")).ok());
        ASSERT_TRUE(shop::createProgramFolder(program, 1, data, root.path()).ok());
    }
    void TearDown() override {
        if (station.state() != QProcess::NotRunning) {
            station.kill();
            station.waitForFinished(5'000);
        }
    }

    QString dataFile(const char* name) const { return QDir(data).filePath(QLatin1String(name)); }

    // Starts the program in station 1's folder and waits until `ready` holds (20 s at most).
    void start(const std::function<bool()>& ready) {
        station.setProgram(QStringLiteral(KELVORA_PROGRAM));
        station.setWorkingDirectory(program);
        station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        station.setProcessEnvironment(env);
        station.start();
        ASSERT_TRUE(station.waitForStarted(10'000));
        for (int i = 0; i < 400 && !ready(); ++i)
            std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(ready());
    }
    bool pastTheStationClaim() { return holdsOpen(station.processId(), dataFile("STATLOG.DBF")); }
    double statlogUser() {
        dbf::Session session({data.toStdString()});
        auto log = session.open("STATLOG");
        if (!log || !(*log)->goTo(1).ok()) return -1;
        return (*log)->field("USER_NO")->number();
    }
    // SIGTERM; the exit status of a program that ended by itself (-1 when the signal ended it).
    int terminate() {
        EXPECT_EQ(::kill(static_cast<pid_t>(station.processId()), SIGTERM), 0);
        EXPECT_TRUE(station.waitForFinished(20'000));
        return station.exitStatus() == QProcess::NormalExit ? station.exitCode() : -1;
    }
    // Nobody is logged in at station 1, its row is free and the tables open exclusively.
    void expectStationFree() {
        dbf::Session session({data.toStdString()});
        auto log = session.open("STATLOG");
        ASSERT_TRUE(log.ok()) << log.status().message();
        EXPECT_TRUE((*log)->lockRecord(1, dbf::LockWait::OneTry).ok());
        ASSERT_TRUE((*log)->goTo(1).ok());
        EXPECT_EQ(*(*log)->field("USER_NO"), test::num(0));
        ASSERT_TRUE(session.closeAll().ok());
        for (const char* table : {"HISTORY", "MERCH", "PAWN", "LAYAWAY", "USERS", "STATLOG"}) {
            auto opened = session.open(table, {.alias = "", .exclusive = true});
            EXPECT_TRUE(opened.ok()) << table << ": " << opened.status().message();
            (void)session.closeAll();
        }
    }

    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    const QString program = root.filePath(QStringLiteral("station1"));
    QProcess station;
};

// Its working set waits for MERCH, which another station holds exclusively (up to two minutes).
TEST_F(ProgramClose, WhileTheStartWaitsForATableTheStartStopsWith143) {
    kelvora::testing::Station holder([&](kelvora::testing::Station& self) {
        auto held = dbf::Table::open(dataFile("MERCH.DBF").toStdString(),
                                     {.mode = dbf::OpenMode::Exclusive});
        if (!held) return 1;
        self.report();
        self.await();
        return held->close().ok() ? 0 : 2;
    });
    ASSERT_TRUE(holder.heard());
    start([&] { return pastTheStationClaim(); });
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(terminate(), 143);
    holder.tell();
    EXPECT_EQ(holder.join(), 0);
    expectStationFree();
}

// A user has a password: the start's login form waits for a person who is not there. The form is
// answered as Esc answers it and the start stops.
TEST_F(ProgramClose, WhileTheLoginFormWaitsTheFormIsCancelledAndTheStartStopsWith143) {
    {
        dbf::Session session({data.toStdString()});
        auto users = session.open("USERS");
        ASSERT_TRUE(users.ok());
        ASSERT_TRUE((*users)->goTo(1).ok());
        ASSERT_TRUE((*users)->replace("PASSWORD", dbf::Value::character("secret")).ok());
    }
    start([&] { return pastTheStationClaim(); });
    std::this_thread::sleep_for(1s);  // the rest of a start on this small shop: to the form
    EXPECT_EQ(terminate(), 143);
    expectStationFree();
}

// Nobody has a password: the first user is logged in and the run is up; SIGTERM ends it as
// File/Exit would, logged out. (143 should the request have come before the start ended.)
TEST_F(ProgramClose, ARunningProgramLogsOutAndEnds) {
    start([&] { return statlogUser() == 1; });
    std::this_thread::sleep_for(1s);
    const int status = terminate();
    EXPECT_TRUE(status == 0 || status == 143) << status;
    expectStationFree();
}

}  // namespace
}  // namespace kelvora::core
