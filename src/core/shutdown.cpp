#include "core/shutdown.h"

#include "core/global_hot_keys.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/startup_messages.h"
#include "platform/os/program_error.h"

namespace kelvora::core {

bool extproc(RunState& state) {
    const dbf::WorkArea* local = state.db().area("LOCAL");
    const bool loggedIn = local && numberOf(*local, "USER_NO") > 0;
    if (!loggedIn || !state.ui().mainIsTop()) return false;
    if (state.trx.items > 0) {
        // Only the close request gets here: the menu's Exit is greyed while a transaction is open.
        state.ui().box(msg::kTransactionStillOpen, msg::kNotice);
        return false;
    }
    const dbf::WorkArea* params = state.db().area("PARAMS");
    if (params && textOf(*params, "LAST_TRX") != "000000")
        state.ui().box(msg::kBackupWarning, msg::kWarning);
    if (state.hooks.lgout) state.hooks.lgout(state);
    releaseGlobalHotKeys(state);
    os::setErrorHandler({});
    if (state.hooks.releaseMainWindow) state.hooks.releaseMainWindow(state);
    state.mainWindowOpen = false;
    check(state.db().closeAll());
    if (state.hooks.restoreMenu) state.hooks.restoreMenu(state);
    if (state.hooks.endEventLoop) state.hooks.endEventLoop(state);
    return true;
}

}  // namespace kelvora::core
