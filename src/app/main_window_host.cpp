#include "app/main_window_host.h"

#include "core/workarea_stack.h"
#include "records/customer_register.h"
#include "transactions/charges/list_charges.h"
#include "transactions/goods_in/prpmt.h"
#include "transactions/goods_out/goods_out_entry.h"
#include "transactions/posting/posting.h"
#include "transactions/window/fee_list_form.h"
#include "transactions/window/search_form.h"

namespace kelvora::app {

namespace {

// The register's picker over a borrowed VENDORS: the number chosen, 0 for none.
int64_t pickFromRegister(core::RunState& rs, int mode) {
    core::UseFile(rs, "VENDORS");
    const int chosen = records::vendsrch(rs, mode);
    core::EndFile(rs, "VENDORS");
    return chosen;
}

}  // namespace

void wireSearch(core::RunState& rs, transactions::MainWindowSteps& steps) {
    steps.search = [&rs] { transactions::search(rs); };
}

MainWindowHost::MainWindowHost(core::RunState& rs, MainScreen& screen, core::ErrorHandling& errors)
    : rs_(rs), screen_(screen), errors_(errors) {
    core::RunHooks& s = rs.hooks;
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
    for (core::RunHooks::Hook* move : {&s.gotop, &s.gobottom}) {
        *move = [this, library = *move](core::RunState& state) {
            if (library) library(state);
            if (window_) window_->showPointer();
        };
    }
}

void MainWindowHost::open() {
    window_ = std::make_unique<transactions::MainBrow>(rs_, steps, &errors_);
    posting_ = std::make_unique<transactions::ShopPosting>(print_, window_.get());
    // Hooks only from the program folder, never from the shared data folder.
    hooks_ = std::make_unique<os::HookRunner>(QString::fromStdString(rs_.localpath),
                                              QString::fromStdString(rs_.datapath));
    goodsIn_.window = window_.get();
    goodsIn_.endTrx = [this] { endTrx(); };
    goodsIn_.postTransfer = [this] { finTrx(1); };
    goodsIn_.hooks = hooks_.get();
    goodsIn_.transfer = &transfer_;
    // The transfer's "from" store and the goods-out customers come from the register.
    goodsIn_.pickStore = [](core::RunState& rs) -> std::optional<int> {
        return static_cast<int>(pickFromRegister(rs, 1));
    };
    goodsIn_.selectCustomer = [](core::RunState& rs) {
        return static_cast<int>(pickFromRegister(rs, 0));
    };
    goodsIn_.newCustomer = [](core::RunState& rs) { return records::vndrset(rs, true); };
    goodsIn_.editCustomer = [](core::RunState& rs) { (void)records::vndrset(rs, false); };
    goodsOut_ = std::make_unique<transactions::GoodsOutEntry>(
        rs_,
        transactions::GoodsOutEntry::Steps{
            .runForm = {},
            .endTrx = [this] { endTrx(); },
            .window = window_.get(),
            .pickCustomer = [](core::RunState& rs) { return pickFromRegister(rs, 1); },
            .selectCustomer = [](core::RunState& rs) { return pickFromRegister(rs, 0); },
            .newCustomer = [](core::RunState& rs) -> int64_t { return records::vndrset(rs, true); },
            .editCustomer = [](core::RunState& rs) { (void)records::vndrset(rs, false); },
            .override = {}});
    // An action whose entry is not wired cancels at once.
    transactions::DispatchEntries entries =
        transactions::cancellingEntries(rs_, [this] { endTrx(); });
    entries.invget = [this](int kind) { (void)transactions::invget(rs_, kind, goodsIn_); };
    entries.invgo = [this](int kind) { goodsOut_->invgo(kind); };
    entries.PrPmt = [this] { principalPayment(); };
    dispatcher_ = std::make_unique<transactions::Dispatcher>(rs_, *window_, std::move(entries));
    steps.FinTrxV = [this](int how) { finTrx(how); };
    steps.transx = [this](int n) { dispatcher_->transx(n); };
    steps.TrxTotals = [this](int page, int button) { dispatcher_->TrxTotals(page, button); };
    steps.chargeFees = [this](transactions::TrxType type, const dbf::Decimal& subtotal) {
        transactions::chargeListedLines(rs_, type, subtotal);
    };
    steps.feelist = [this](transactions::TrxType type) { transactions::feelist(rs_, type); };
    wireSearch(rs_, steps);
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
    transfer_.close(rs_);
}

void MainWindowHost::principalPayment() {
    transactions::BillServices& bill = posting_->billServices();
    // Hooks run from the program folder only, as for every other bill.
    struct Lent {
        transactions::BillServices& bill;
        ~Lent() { bill.hooks = nullptr; }
    } lent{bill};
    bill.hooks = hooks_.get();
    transactions::PrincipalPaymentServices services{&bill, [this] { endTrx(); }};
    transactions::PrPmt(rs_, services);
}

void MainWindowHost::finTrx(int how) {
    // The posting resets the window itself (MainBrow's end-of-transaction calls).
    (void)transactions::FinTrxV(rs_, how, posting_->services());
    if (rs_.trx.items == 0) transfer_.close(rs_);
}

void MainWindowHost::release() {
    transfer_.close(rs_);
    steps.FinTrxV = {};
    steps.transx = {};
    steps.TrxTotals = {};
    steps.chargeFees = {};
    steps.feelist = {};
    steps.search = {};
    dispatcher_.reset();
    goodsOut_.reset();
    posting_.reset();
    window_.reset();
    rs_.mainWindowOpen = false;
}

}  // namespace kelvora::app
