#pragma once
// Where the run's main window lives: start-up's openMainWindow makes it on the main screen,
// releaseMainWindow removes it, MBrefresh and the 5-second refresh reach it, and Ctrl+Home and
// Ctrl+End move its page. The steps of the parts built later (the dispatcher, posting, fees, the
// record forms) are filled in `steps` by those parts.

#include <memory>

#include "core/error_handler.h"
#include "core/run_state.h"
#include "main_screen.h"
#include "transactions/dispatcher.h"
#include "transactions/main_window.h"

namespace kelvora::app {

class MainWindowHost {
  public:
    // Fills the run's main-window steps.
    MainWindowHost(core::RunState& rs, MainScreen& screen, core::ErrorHandling& errors);
    MainWindowHost(const MainWindowHost&) = delete;
    MainWindowHost& operator=(const MainWindowHost&) = delete;

    [[nodiscard]] transactions::MainBrow* window() const { return window_.get(); }
    transactions::MainWindowSteps steps;

  private:
    void open();
    void release();
    // The end of the empty transaction a cancelled entry leaves.
    void endTrx();

    core::RunState& rs_;
    MainScreen& screen_;
    core::ErrorHandling& errors_;
    std::unique_ptr<transactions::MainBrow> window_;
    std::unique_ptr<transactions::Dispatcher> dispatcher_;
    bool refreshStarted_ = false;
};

}  // namespace kelvora::app
