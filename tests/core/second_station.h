#pragma once
// The test binary run a second time as another workstation: it starts in the program folder named
// by KELVORA_ROLE_FOLDER up to the claim of its station row, says "READY" on standard output and
// holds its tables until its standard input closes.

#include <QProcess>
#include <QString>

namespace kelvora::core::test {

inline constexpr const char* kRoleVariable = "KELVORA_TEST_ROLE";

int runSecondStation();

// Starts the second workstation and waits until it holds its station; false when it stopped.
[[nodiscard]] bool startSecondStation(QProcess& process, const QString& programFolder);

}  // namespace kelvora::core::test
