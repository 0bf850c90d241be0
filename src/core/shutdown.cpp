/*
 * Shuts the program down in a fixed order once extproc has found it idle. Its tests come before
 * any change, so a refusal leaves everything running.
 */
#include "core/shutdown.h"

#include "core/global_hot_keys.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/startup_messages.h"
#include "platform/os/program_error.h"

namespace kelvora::core {

bool extproc(RunState& state) {
    const dbf::WorkArea* local = state.db().area("LOCAL");
    // A LOCAL table that is not open counts as nobody logged in.
    const bool loggedIn = local && numberOf(*local, "USER_NO") > 0;
    if (state.trx.items > 0 || !loggedIn || !state.ui().mainIsTop()) return false;
    const dbf::WorkArea* params = state.db().area("PARAMS");
    // New shops start with "000000", so they get no warning until that number changes.
    if (params && textOf(*params, "LAST_TRX") != "000000")
        state.ui().box(msg::kBackupWarning, msg::kWarning);
    if (state.steps.lgout) state.steps.lgout(state);
    releaseGlobalHotKeys(state);
    os::setErrorHandler({});
    if (state.steps.releaseMainWindow) state.steps.releaseMainWindow(state);
    state.mainWindowOpen = false;
    // Comes after the logout and the window's release, which thus run with the tables still open.
    check(state.db().closeAll());
    if (state.steps.restoreMenu) state.steps.restoreMenu(state);
    if (state.steps.endEventLoop) state.steps.endEventLoop(state);
    return true;
}

}  // namespace kelvora::core
