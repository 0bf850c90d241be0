#pragma once
// The posting as the running program wires it: the shop's firearm log, its printers and the main
// window; the payment rule of the charges; no bill yet (the lines are only marked).

#include "core/print_report.h"
#include "transactions/posting.h"
#include "transactions/shop_firearm.h"

namespace kelvora::transactions {

class ShopPosting {
  public:
    ShopPosting(core::PrintServices& print, TrxWindow* window) : firearm_(&print) {
        services_.window = window;
        services_.firearm = &firearm_;
        services_.print = &print;
    }
    ShopPosting(const ShopPosting&) = delete;
    ShopPosting& operator=(const ShopPosting&) = delete;

    [[nodiscard]] PostingServices& services() { return services_; }

  private:
    ShopFirearm firearm_;
    PostingServices services_;
};

}  // namespace kelvora::transactions
