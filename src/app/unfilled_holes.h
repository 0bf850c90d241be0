#pragma once
// The holes the running program leaves unfilled, named so a test can list them: the run hooks
// still empty, the main window's slots still empty, the dispatcher entries that cancel and the
// unwired menu bars.

#include <QStringList>

#include "app/main_window_host.h"
#include "core/run_state.h"
#include "platform/ui/menu_model.h"

namespace kelvora::app {

// "hook <name>", "slot <name>", "entry <name>" and "bar <prompt>", sorted. The slots and entries
// are read from the open main window, the bars from the installed menu (none when null).
[[nodiscard]] QStringList unfilledHoles(const core::RunState& rs, const MainWindowHost& window,
                                        const ui::MenuModel* menu);

}  // namespace kelvora::app
