#pragma once
// Where the run's main window lives: start-up's openMainWindow makes it on the main screen,
// releaseMainWindow removes it, MBrefresh and the 5-second refresh reach it, and Ctrl+Home and
// Ctrl+End move its page. The window's own slots (the dispatcher, posting, fees) are filled when it
// opens; the ones left empty do nothing.

#include <memory>

#include "app/main_screen.h"
#include "core/error_handler.h"
#include "core/print_report.h"
#include "core/run_state.h"
#include "platform/os/hooks.h"
#include "platform/print/printers.h"
#include "transactions/goods_in/goods_in.h"
#include "transactions/goods_in/transfer_in.h"
#include "transactions/goods_out/goods_out_entry.h"
#include "transactions/posting/shop_posting.h"
#include "transactions/window/dispatcher.h"
#include "transactions/window/main_window.h"

namespace kelvora::app {

// The search screen in the window's search slot: the `search` program over the page's table.
void wireSearch(core::RunState& rs, transactions::MainWindowSteps& steps);

class MainWindowHost {
  public:
    // Fills the run's main-window steps.
    MainWindowHost(core::RunState& rs, MainScreen& screen, core::ErrorHandling& errors);
    MainWindowHost(const MainWindowHost&) = delete;
    MainWindowHost& operator=(const MainWindowHost&) = delete;

    [[nodiscard]] transactions::MainBrow* window() const { return window_.get(); }
    [[nodiscard]] const transactions::Dispatcher* dispatcher() const { return dispatcher_.get(); }
    transactions::MainWindowSteps steps;
    // The open transaction cancelled as Esc cancels it: its lines given back.
    void cancelTransaction() {
        if (window_ && rs_.trx.items > 0) finTrx(2);
    }

  private:
    void open();
    void release();
    // The end of the empty transaction a cancelled entry leaves.
    void endTrx();
    // The Pawn page's principal payment, which posts and ends its own transaction.
    void principalPayment();
    // Print and post (1) or cancel (2) the open transaction.
    void finTrx(int how);

    core::RunState& rs_;
    MainScreen& screen_;
    core::ErrorHandling& errors_;
    std::unique_ptr<transactions::MainBrow> window_;
    std::unique_ptr<transactions::Dispatcher> dispatcher_;
    std::unique_ptr<transactions::GoodsOutEntry> goodsOut_;
    print::SystemPrinterCatalog printers_;
    core::SystemReportOutput reportOutput_;
    core::PrintServices print_{printers_, reportOutput_};
    std::unique_ptr<transactions::ShopPosting> posting_;
    std::unique_ptr<os::HookRunner> hooks_;
    transactions::TransferIn transfer_;
    transactions::GoodsInServices goodsIn_;
    bool refreshStarted_ = false;
};

}  // namespace kelvora::app
