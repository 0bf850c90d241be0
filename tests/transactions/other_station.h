#pragma once
// The test binary run a second time as another workstation that holds one row's record lock: it
// opens the table named by KELVORA_TRX_TABLE in KELVORA_TRX_FOLDER, locks row KELVORA_TRX_RECNO,
// says "READY" on standard output, and a moment later writes KELVORA_TRX_QTY into the row's qty
// and lets the lock go.

#include <QProcess>
#include <QString>

namespace kelvora::transactions::testing {

inline constexpr const char* kRoleVariable = "KELVORA_TRX_ROLE";

int runOtherStation();

// Starts the other workstation and waits until it holds the row's lock; false when it stopped.
[[nodiscard]] bool startRowHolder(QProcess& process, const QString& folder, const QString& table,
                                  uint32_t recno, double newQty);

}  // namespace kelvora::transactions::testing
