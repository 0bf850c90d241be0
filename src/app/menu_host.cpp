#include "app/menu_host.h"

#include <QApplication>
#include <QMenuBar>

#include "app/run_wiring.h"
#include "config/lsetup_form.h"
#include "menu/debug_console.h"
#include "platform/ui/hot_keys.h"
#include "transactions/window/main_window.h"

namespace kelvora::app {

MenuHost::MenuHost(core::RunState& rs, MainScreen& screen) : rs_(rs), screen_(screen) {
    rs.hooks.installMenu = [this](core::RunState&) { install(); };
    rs.hooks.restoreMenu = [this](core::RunState&) { restore(); };
    wireReportHooks(rs, print_);
    // Start-up opens the workstation setup on a first run or an unusable data folder.
    rs.hooks.workstationSetup = [this](core::RunState& state, const QString& text) {
        config::lsetup(state, printers_, text);
    };
    // Alt+0: the console names the window it was called from.
    rs.hooks.debugConsole = [](core::RunState& state) {
        const QWidget* from = QApplication::activeModalWidget();
        if (!from) from = QApplication::activeWindow();
        menu::debug(state, from && !from->objectName().isEmpty() ? from->objectName()
                                                                 : QStringLiteral("xmain"));
    };
    recheck_.setInterval(250);
    QObject::connect(&recheck_, &QTimer::timeout, [this] {
        if (adapter_) adapter_->refresh();
    });
}

void MenuHost::install() {
    if (model_) return;
    menu::MenuServices services;
    services.bill = &bills_.billServices();
    services.print = &print_;
    services.pageButtons = [this] {
        if (auto* window = screen_.findChild<transactions::MainBrow*>()) window->ctrlabel();
    };
    model_ = std::make_unique<ui::MenuModel>(menu::buildXmain(
        [this] { return menu::menuStateOf(rs_); }, menu::shopMenuActions(rs_, services)));
    QMenuBar* bar = screen_.menuBar();
    bar->clear();
    adapter_ = new ui::MenuBarAdapter(*model_, bar, &screen_);
    menu::bindMenuKeys(rs_.ui().hotKeys(), *model_);
    recheck_.start();
}

void MenuHost::restore() {
    if (!model_) return;
    recheck_.stop();
    // Keys are unbound while the model they were bound from still exists. model_ goes last because
    // adapter_ was built on it too, and the timer is stopped before either goes.
    menu::unbindMenuKeys(rs_.ui().hotKeys(), *model_);
    QMenuBar* bar = screen_.menuBar();
    delete adapter_;
    adapter_ = nullptr;
    bar->clear();
    // Actions of the hidden submenu live on the screen itself.
    for (QAction* action : screen_.actions())
        screen_.removeAction(action);
    model_.reset();
}

}  // namespace kelvora::app
