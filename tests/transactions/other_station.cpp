/*
 * Plays a second workstation in a separate process, so that its record lock competes with the
 * test's as a real station's would. startRowHolder passes the job through environment variables
 * and starts the test binary again; the registered role leads that process into runOtherStation.
 * The READY line is the handshake: the parent goes on only once the lock is held.
 */
#include "other_station.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/dbf/session.h"
#include "platform/dbf/session_open.h"
#include "support/station_role.h"

namespace kelvora::transactions::testing {

// The exit code tells which step failed: 2 opening, 3 positioning or locking, 4 writing, 5
// flushing, 6 closing.
int runOtherStation() {
    const std::string folder = qEnvironmentVariable("KELVORA_TRX_FOLDER").toStdString();
    const std::string table = qEnvironmentVariable("KELVORA_TRX_TABLE").toStdString();
    const auto recno = qEnvironmentVariable("KELVORA_TRX_RECNO").toUInt();
    const double qty = qEnvironmentVariable("KELVORA_TRX_QTY").toDouble();
    dbf::Session session({folder});
    auto area = session.open(table);
    if (!area) return 2;
    if (!(*area)->goTo(recno).ok() || !(*area)->lockRecord(recno, dbf::LockWait::UntilGranted).ok())
        return 3;
    std::fputs("READY\n", stdout);
    // Output to a pipe is buffered, so without the flush the parent would not see READY while the
    // lock is held.
    std::fflush(stdout);
    // Long enough for the test's give-back to be waiting on the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    if (!(*area)->replace("QTY", dbf::Value::number(qty)).ok()) return 4;
    // The quantity is written out before the lock goes, so the station waiting for it finds the
    // new value.
    if (!(*area)->flush().ok()) return 5;
    (*area)->unlockRecord(recno);
    return session.closeAll().ok() ? 0 : 6;
}

// The caller owns the process and has to keep it alive while the lock is needed.
bool startRowHolder(QProcess& process, const QString& folder, const QString& table, uint32_t recno,
                    double newQty) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kRoleVariable), QStringLiteral("rowholder"));
    env.insert(QStringLiteral("KELVORA_TRX_FOLDER"), folder);
    env.insert(QStringLiteral("KELVORA_TRX_TABLE"), table);
    env.insert(QStringLiteral("KELVORA_TRX_RECNO"), QString::number(recno));
    env.insert(QStringLiteral("KELVORA_TRX_QTY"), QString::number(newQty));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KELVORA_TEST_BINARY), {});
    if (!process.waitForStarted(10000)) return false;
    while (process.state() == QProcess::Running) {
        if (process.canReadLine() && process.readLine().startsWith("READY")) return true;
        process.waitForReadyRead(200);
    }
    // The child may have ended between two reads; a READY still in the buffer counts.
    return process.canReadLine() && process.readLine().startsWith("READY");
}

namespace {
// Constructed during static initialization, so the role is known before main runs.
const ::kelvora::testing::StationRoleRegistration role(kRoleVariable, runOtherStation);
}  // namespace

}  // namespace kelvora::transactions::testing
