#include "app/run_wiring.h"

#include <QApplication>

#include "app/chart_wiring.h"
#include "core/login.h"
#include "core/open_dats.h"
#include "reports/reptrx.h"

namespace kelvora::app {

void wireCoreHooks(core::RunState& state, core::LibraryServices& library) {
    // exit, not quit: quit first asks every window to close, and the main screen refuses once
    // nobody is logged in here, which would leave the run going with a blank screen.
    state.hooks.endEventLoop = [](core::RunState&) { QApplication::exit(0); };
    core::connectLibraryHooks(state, library);
    core::installLoginHooks(state.hooks);
    // Start-up orders and repairs the main tables and opens the working set. Tables of the set
    // the program does not define (the fee schedules and print texts) are passed over; a defined
    // one that is missing stops the start as usual.
    core::installTableSteps(state);
    state.hooks.openDats = [](core::RunState& rs) {
        return core::OpenDats(rs, core::WorkingSet::Defined);
    };
    wireChart(state);
}

void wireReportHooks(core::RunState& state, core::PrintServices& print) {
    state.hooks.reptrx = [&print](core::RunState& rs, int vendNo, int mode) {
        reports::reptrx(rs, print, vendNo, mode);
    };
}

}  // namespace kelvora::app
