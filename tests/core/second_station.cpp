/*
 * Runs a start-up inside a child process and keeps its tables held, so that a test can act against
 * a truly separate workstation. The parent passes the role and the program folder through the
 * environment, then blocks until one line arrives on the child's standard output. The child
 * answers after its last start-up step and stays alive until its standard input ends.
 */
#include "second_station.h"

#include <QDir>
#include <QProcessEnvironment>
#include <cstdio>
#include <iostream>
#include <string>

#include "core/run_state.h"
#include "core/startup.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "support/station_role.h"

namespace kelvora::core::test {

int runSecondStation() {
    os::TestClock clock(QDateTime(QDate(2026, 12, 21), QTime(10, 0)));
    ui::HotKeys keys;
    ui::ScriptedUi ui(keys, clock);
    ui.setFailureReporter([](const QString& message) {
        std::fprintf(stderr, "second station: %s\n", qPrintable(message));
        std::fflush(stderr);
        // Exits at once, running no destructors and flushing nothing, hence the flush just before;
        // 4 stays distinct from the 3 of a stopped start.
        std::_Exit(4);
    });
    dbf::Session db;
    RunState state(ui, clock, db);
    Startup startup(state, qEnvironmentVariable("KELVORA_ROLE_FOLDER"));
    startup.screenWidth = [] { return 1024; };
    // The chain stops at the first step that does not continue, so later steps never run on a
    // half-made state.
    const bool held = startup.checkScreen() == StepOutcome::Continue &&
                      startup.findWorkstationRecord() == StepOutcome::Continue &&
                      startup.claimWorkstation() == StepOutcome::Continue &&
                      startup.enterDataFolder() == StepOutcome::Continue &&
                      startup.readSystemRecord() == StepOutcome::Continue &&
                      startup.claimStation() == StepOutcome::Continue;
    std::puts(held ? "READY" : "STOPPED");
    // A pipe is buffered in full, so without this flush the parent would wait for a line still
    // held here.
    std::fflush(stdout);
    if (!held) return 3;
    std::string line;
    // Blocks until end of input; the session and its tables live in this frame and go only on
    // return.
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

bool startSecondStation(QProcess& process, const QString& programFolder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kRoleVariable), QStringLiteral("station"));
    env.insert(QStringLiteral("KELVORA_ROLE_FOLDER"), programFolder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral(KELVORA_TEST_BINARY));
    process.start();
    if (!process.waitForStarted(10'000)) return false;
    // Output may come in pieces, so wait for a whole line; the 20 seconds apply to each wait, not
    // to the sum.
    while (!process.canReadLine())
        if (!process.waitForReadyRead(20'000)) return false;
    return process.readLine().trimmed() == "READY";
}

namespace {
const ::kelvora::testing::StationRoleRegistration role(kRoleVariable, runSecondStation);
}  // namespace

}  // namespace kelvora::core::test
