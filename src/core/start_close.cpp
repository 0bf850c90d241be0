/*
 * Polls the noted close signal to unwind a running start or pick its exit status.
 */
#include "core/start_close.h"

#include "core/run_state.h"
#include "platform/os/close_signals.h"

namespace kelvora::core {

void closeStartIfRequested(const RunState& rs) {
    // Once starting is cleared, a pending request no longer interrupts the logout.
    if (rs.starting && os::closeRequestSignal() != 0) throw StartClosed();
}

int stoppedStartStatus() noexcept {
    return os::closeRequestSignal() != 0 ? os::closeRequestExitStatus() : 1;
}

}  // namespace kelvora::core
