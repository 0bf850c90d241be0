#include "core/global_hot_keys.h"

#include <QDir>

#include "core/memo_mod.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "platform/os/hooks.h"
#include "platform/ui/hot_keys.h"

namespace kelvora::core {

namespace {

void bindStep(RunState& state, QKeyCombination key, RunHooks::Hook RunHooks::*step,
              const QString& name) {
    state.ui().hotKeys().bind(
        key,
        [&state, step] {
            if (state.hooks.*step) (state.hooks.*step)(state);
        },
        name);
}

// The site program runs from the program folder only, never from the shared data folder.
os::HookRunner siteRunner(const RunState& state) {
    const QString program = QString::fromStdString(state.localpath);
    const QString data = QString::fromStdString(state.datapath);
    // Canonical paths are compared, so two spellings of the same folder count as one; in that case
    // no data folder is passed.
    const bool separate = QDir(program).canonicalPath() != QDir(data).canonicalPath();
    return os::HookRunner(program, separate ? data : QString());
}

// False while PARAMS is not open, so the table must be open before the keys are bound for the
// barcode keys to appear.
bool barcodeOn(RunState& state) {
    const dbf::WorkArea* params = state.db().area("PARAMS");
    return params && logicalOf(*params, "BARCODE");
}

}  // namespace

void bindGlobalHotKeys(RunState& state) {
    ui::HotKeys& keys = state.ui().hotKeys();
    keys.push();
    keys.bindSwallow(QKeyCombination(Qt::Key_Escape));
    keys.bindSwallow(QKeyCombination(Qt::ControlModifier, Qt::Key_W));
    keys.bind(
        QKeyCombination(Qt::Key_F1), [&state] { state.ui().showHelp(QStringLiteral("Kelvora")); },
        QStringLiteral("Help"));
    keys.bind(
        QKeyCombination(Qt::ControlModifier, Qt::Key_M), [&state] { MemoMod(state); },
        QStringLiteral("MemoMod"));
    bindStep(state, QKeyCombination(Qt::ControlModifier, Qt::Key_Home), &RunHooks::gotop,
             QStringLiteral("gotop"));
    bindStep(state, QKeyCombination(Qt::ControlModifier, Qt::Key_End), &RunHooks::gobottom,
             QStringLiteral("gobottom"));
    if (barcodeOn(state)) {
        bindStep(state, QKeyCombination(Qt::ControlModifier, Qt::Key_F9), &RunHooks::BarcInit,
                 QStringLiteral("BarcInit"));
        bindStep(state, QKeyCombination(Qt::Key_Plus), &RunHooks::barscan,
                 QStringLiteral("barscan"));
    }
    if (siteRunner(state).exists(QStringLiteral("custom1"))) {
        keys.bind(
            QKeyCombination(Qt::ControlModifier, Qt::Key_F2),
            [&state] { (void)siteRunner(state).run(QStringLiteral("custom1"), {}); },
            QStringLiteral("custom1"));
    }
    bindStep(state, QKeyCombination(Qt::AltModifier, Qt::Key_0), &RunHooks::debugConsole,
             QStringLiteral("debug"));
    bindStep(state, QKeyCombination(Qt::AltModifier, Qt::Key_5), &RunHooks::UDPbNo,
             QStringLiteral("UDPbNo"));
}

// Keys are unbound without asking whether they were bound; the barcode keys, for instance, may not
// have been. The unbinding comes before the pop so that it works on the current level and not on
// the restored one. The depth test keeps a release without a saved level from popping.
void releaseGlobalHotKeys(RunState& state) {
    ui::HotKeys& keys = state.ui().hotKeys();
    for (QKeyCombination key :
         {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::AltModifier, Qt::Key_L),
          QKeyCombination(Qt::Key_F1), QKeyCombination(Qt::Key_Plus),
          QKeyCombination(Qt::ControlModifier, Qt::Key_F9)})
        keys.unbind(key);
    if (keys.depth() > 0) keys.pop();
}

}  // namespace kelvora::core
