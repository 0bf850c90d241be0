// The start-up steps after the station's log row is held: ordering and opening the tables, the
// login, the soft-lock clean-up, the hot keys and the main window.
#include <QUrl>

#include "core/global_hot_keys.h"
#include "core/named_values.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/soft_lock_cleanup.h"
#include "core/start_repair.h"
#include "core/startup.h"
#include "core/startup_messages.h"
#include "core/table_access.h"
#include "core/unit_recovery.h"
#include "core/workarea_stack.h"
#include "platform/os/program_error.h"

namespace kelvora::core {

namespace {

void call(RunState& state, const RunHooks::Hook& step) {
    if (step) step(state);
}

// Until the working set's own opening lands: the two one-record tables the run reads.
std::string openRecordTables(RunState& state) {
    for (const char* table : {"VEKSYS", "PARAMS"}) {
        if (state.db().area(table)) continue;
        auto opened = openRepairing(state, table);
        if (!opened) {
            state.ui().box(QStringLiteral("Error accessing ") + QString::fromLatin1(table) +
                               QStringLiteral(" data file. ") +
                               QString::fromStdString(opened.status().message()),
                           msg::kNotice);
            return table;
        }
        check((*opened)->goTop());
    }
    return {};
}

}  // namespace

// 9
void Startup::orderTables() {
    state_.ui().progress(msg::kOrdering);
    call(state_, state_.hooks.orderTables);
    state_.ui().progress({});
}

// 10
StepOutcome Startup::openWorkingSet() {
    const int selected = state_.db().selectedNumber();
    const std::string failed =
        state_.hooks.openDats ? state_.hooks.openDats(state_) : openRecordTables(state_);
    if (!failed.empty()) return stop();
    if (!state_.hooks.openDats) check(state_.db().select(selected));
    call(state_, state_.hooks.setCentury);
    return StepOutcome::Continue;
}

// 11
void Startup::prepareLibrary() {
    call(state_, state_.hooks.frequentPostCode);
    call(state_, state_.hooks.createTrxCursor);
}

// 12. Without the login nobody is logged in (level 0).
StepOutcome Startup::logIn() {
    int result = 0;
    // Damage of the users' table found while logging in is repaired, then the login runs again.
    if (state_.hooks.login)
        repairingDamageOf(state_, "USERS", [&] { result = state_.hooks.login(state_); });
    if (result == -1) return stop();
    call(state_, state_.hooks.createLcTemp);
    if (state_.hooks.logcheck) state_.hooks.logcheck(state_, msg::kLoginsViolation.toStdString());
    return StepOutcome::Continue;
}

// 13. Work this station left unfinished is undone first: the rows it puts back carry this
// station's soft locks again, which the clean-up then frees. Every start frees this station's own
// rows, whoever logs in and whoever else works: nobody else can free them, and rows left held stay
// hidden on every station.
void Startup::clearSoftLocksStep() {
    (void)recoverUnfinishedWork(state_);
    const dbf::WorkArea* local = state_.db().area("LOCAL");
    const int station = local ? static_cast<int>(numberOf(*local, "STATION_NO")) : 0;
    state_.ui().progress(msg::kCheckingTrxLocks);
    // Closed on every way out: a failure's notice must not stand under the progress window.
    struct CloseProgress {
        RunState& state;
        ~CloseProgress() { state.ui().progress({}); }
    } closeProgress{state_};
    clearStationSoftLocks(state_, station);
}

// 14
void Startup::installHotKeys() {
    bindGlobalHotKeys(state_);
    call(state_, state_.hooks.installMenu);
    call(state_, state_.hooks.startRefresh);
}

// 15
void Startup::offerUpgradePage() {
    const dbf::WorkArea* params = state_.db().area("PARAMS");
    if (!params || textOf(*params, "LAST_TRX") != "000001") return;
    if (!previousVersionFound() || state_.datapath != state_.localpath) return;
    if (state_.ui().box(msg::kUpgradeOffer, msg::kUpgradeTitle, ui::box::kYesNo) == ui::Button::Yes)
        (void)state_.ui().openUrl(QUrl(msg::kUpgradePage));
}

// 16
void Startup::finishStart() {
    call(state_, state_.hooks.setskipdays);
    SaveVal(state_, QStringLiteral("TrxHeader"), dbf::Value::character("-----"));
    os::setErrorHandler({});
}

// 17. Until the main window lands the main screen stays empty.
void Startup::openMainWindow() {
    call(state_, state_.hooks.openMainWindow);
}

}  // namespace kelvora::core
