#include "main_window_host.h"

#include "transactions/posting.h"

namespace kelvora::app {

MainWindowHost::MainWindowHost(core::RunState& rs, MainScreen& screen, core::ErrorHandling& errors)
    : rs_(rs), screen_(screen), errors_(errors) {
    core::LaterSteps& s = rs.steps;
    s.openMainWindow = [this](core::RunState&) { open(); };
    s.releaseMainWindow = [this](core::RunState&) { release(); };
    s.MBrefresh = [this](core::RunState&) {
        if (window_) window_->MBrefresh();
    };
    s.startRefresh = [this](core::RunState&) {
        refreshStarted_ = true;
        if (window_) window_->refresher().start();
    };
    // The page's grid follows the first or last row the keys went to.
    for (core::LaterSteps::Step* move : {&s.gotop, &s.gobottom}) {
        *move = [this, library = *move](core::RunState& state) {
            if (library) library(state);
            if (window_) window_->showPointer();
        };
    }
}

void MainWindowHost::open() {
    window_ = std::make_unique<transactions::MainBrow>(rs_, steps, &errors_);
    // The entries join as they are built; until then each cancels at once.
    dispatcher_ = std::make_unique<transactions::Dispatcher>(
        rs_, *window_, transactions::standInEntries(rs_, [this] { endTrx(); }));
    steps.transx = [this](int n) { dispatcher_->transx(n); };
    steps.TrxTotals = [this](int page, int button) { dispatcher_->TrxTotals(page, button); };
    screen_.placeMainWindow(window_.get());
    rs_.mainWindowOpen = true;
    window_->show();
    window_->selbrowse(0);
    if (refreshStarted_) window_->refresher().start();
}

void MainWindowHost::endTrx() {
    // An empty transaction needs no printer: the posting only resets the workstation.
    transactions::PostingServices services;
    services.window = window_.get();
    (void)transactions::EndTrx(rs_, services);
}

void MainWindowHost::release() {
    steps.transx = {};
    steps.TrxTotals = {};
    dispatcher_.reset();
    window_.reset();
    rs_.mainWindowOpen = false;
}

}  // namespace kelvora::app
