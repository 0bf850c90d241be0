#pragma once
// The posting as the running program wires it: the shop's firearm log, its printers and the main
// window; the payment rule of the charges; the bill of step 4 (TrxBill over the shop's fee
// schedules, its printers, the receipt printer and the optional DirectPrint program).

#include <QString>

#include "core/print_report.h"
#include "platform/os/hooks.h"
#include "platform/print/raw_text_printer.h"
#include "transactions/bills/fee_bill_charges.h"
#include "transactions/bills/trx_bill.h"
#include "transactions/posting/posting.h"
#include "transactions/posting/shop_firearm.h"

namespace kelvora::transactions {

class ShopPosting {
  public:
    ShopPosting(core::PrintServices& print, TrxWindow* window) : firearm_(&print) {
        services_.window = window;
        services_.firearm = &firearm_;
        services_.print = &print;
        bill_.charges = &charges_;
        bill_.print = &print;
        bill_.receipts = &receipts_;
        services_.bill = [this](core::RunState& rs) {
            // Hooks run from the program folder only, never from the shared data folder.
            const os::HookRunner hooks(QString::fromStdString(rs.localpath),
                                       QString::fromStdString(rs.datapath));
            struct Lent {
                BillServices& bill;
                ~Lent() { bill.hooks = nullptr; }
            } lent{bill_};
            bill_.hooks = &hooks;
            (void)TrxBill(rs, bill_);
        };
    }
    ShopPosting(const ShopPosting&) = delete;
    ShopPosting& operator=(const ShopPosting&) = delete;

    [[nodiscard]] PostingServices& services() { return services_; }
    // The bill's own services, for the reprints of the menu.
    [[nodiscard]] BillServices& billServices() { return bill_; }

  private:
    ShopFirearm firearm_;
    ShopBillCharges charges_;
    print::CupsRawTextPrinter receipts_;
    BillServices bill_;
    PostingServices services_;
};

}  // namespace kelvora::transactions
