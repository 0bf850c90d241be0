#pragma once
// Where the menu bar lives: start-up's installMenu puts the bar `xmain` on the main screen and
// binds its keys, the shut-down's restoreMenu takes both away. The pads are re-checked while the
// bar is shown, so logging in or out, a transaction opening or ending and a page change show at
// once.

#include <QObject>
#include <QTimer>
#include <memory>

#include "app/main_screen.h"
#include "core/print_report.h"
#include "core/run_state.h"
#include "menu/menu_actions.h"
#include "platform/print/printers.h"
#include "platform/ui/menu_bar.h"
#include "transactions/posting/shop_posting.h"

namespace kelvora::app {

class MenuHost {
  public:
    MenuHost(core::RunState& rs, MainScreen& screen);
    MenuHost(const MenuHost&) = delete;
    MenuHost& operator=(const MenuHost&) = delete;

    [[nodiscard]] const ui::MenuModel* model() const { return model_.get(); }

  private:
    void install();
    void restore();

    core::RunState& rs_;
    MainScreen& screen_;
    print::SystemPrinterCatalog printers_;
    core::SystemReportOutput output_;
    core::PrintServices print_{printers_, output_};
    transactions::ShopPosting bills_{print_, nullptr};
    std::unique_ptr<ui::MenuModel> model_;
    ui::MenuBarAdapter* adapter_ = nullptr;
    QTimer recheck_;
};

}  // namespace kelvora::app
