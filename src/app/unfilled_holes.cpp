#include "app/unfilled_holes.h"

namespace kelvora::app {

namespace {

void addNamed(QStringList& holes, const char* kind, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        holes << QStringLiteral("%1 %2").arg(QLatin1String(kind), QString::fromStdString(name));
}

// Bars with neither an action nor a submenu of their own.
void addUnwiredBars(QStringList& holes, const std::vector<ui::MenuBar>& bars) {
    for (const ui::MenuBar& bar : bars) {
        if (bar.isSeparator()) continue;
        if (!bar.submenu.empty())
            addUnwiredBars(holes, bar.submenu);
        else if (!bar.action)
            holes << QStringLiteral("bar ") + ui::MenuModel::plainPrompt(bar.prompt);
    }
}

}  // namespace

QStringList unfilledHoles(const core::RunState& rs, const MainWindowHost& window,
                          const ui::MenuModel* menu) {
    QStringList holes;
    addNamed(holes, "hook", core::emptyRunHooks(rs.hooks));
    addNamed(holes, "slot", transactions::emptySlots(window.steps));
    if (const transactions::Dispatcher* dispatcher = window.dispatcher())
        addNamed(holes, "entry", transactions::entriesThatCancel(dispatcher->entries()));
    if (menu)
        for (const ui::MenuPad& pad : menu->pads())
            addUnwiredBars(holes, pad.bars);
    holes.sort();
    return holes;
}

}  // namespace kelvora::app
