#pragma once
// The program's menu bar `xmain`: six pads and their bars, with the availability rules read from
// the run (access level, open transaction, main window page, who is logged in here). The actions
// come from the caller by bar prompt; a bar without an action is unwired and stays greyed whatever
// its condition says.

#include <QString>
#include <functional>
#include <map>

#include "platform/ui/hot_keys.h"
#include "platform/ui/menu_model.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::menu {

// What the availability rules read, each time a pad or bar is shown.
struct MenuState {
    int maccess = 0;  // 0..5
    int items = 0;    // lines of the open transaction (0: none open)
    int brno = 1;     // the main window's page: 1 History, 2 Merch, 3 Pawn, 4 LayAway
    int userNo = 0;   // LOCAL.user_no, 0 when nobody is logged in here
};

[[nodiscard]] MenuState menuStateOf(core::RunState& rs);

// Bar prompt (without the access-key mark) -> action. Bars of the hidden submenu are named
// "Cycle Windows" and "Main Browse".
using MenuActions = std::map<QString, std::function<void()>>;

// The unwired bars: no command runs them yet, so they stay greyed until their form is wired.
[[nodiscard]] const QStringList& unwiredBars();

[[nodiscard]] ui::MenuModel buildXmain(std::function<MenuState()> state, MenuActions actions);

// The bars' shortcuts as hot keys, so they reach the model in whatever window has the focus and
// an unavailable bar's key does nothing. F1 stays the global help key.
void bindMenuKeys(ui::HotKeys& keys, const ui::MenuModel& model);
void unbindMenuKeys(ui::HotKeys& keys, const ui::MenuModel& model);

}  // namespace kelvora::menu
