#pragma once
// The goods-in item entry invget: one item line of a buy (or a store transfer-in), a new pawn, a
// re-pawn, a refund, a pawn payment or a redemption added to the open transaction, and the
// re-entry of a scrapped item into stock (kind 5, for the void of a scrap). The source row is
// reserved for this station (trxmark) for as long as its line lives; item numbers are drawn only
// when a line is accepted, so a cancelled entry uses none.

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "core/run_state.h"
#include "transactions/goods_in/goods_in_prices.h"

namespace kelvora::os {
class HookRunner;
}

namespace kelvora::transactions {

class TrxWindow;
class TransferIn;

enum class GoodsInKind : int {
    Buy = 1,
    NewPawn = 2,
    RePawn = 3,
    Refund = 4,
    FromScrap = 5,
    Payment = 6,
    Redeem = 7,
};

// What the entry calls outside its tables; every member may be left empty.
struct GoodsInServices {
    TrxWindow* window = nullptr;  // SaveResetTrx binds F11 and Esc through it on the first line
    // EndTrx over the transaction emptied by a cancelled first line.
    std::function<void()> endTrx;
    // FinTrxV(1): the transfer file has been read through.
    std::function<void()> postTransfer;
    // The category chooser category(.F.); empty: the shop's chooser form.
    std::function<std::string(core::RunState&)> chooseCategory;
    // The firearm engraving asked in "Firearm Engraving"; empty: GenSel over EngrTemp.
    std::function<std::string(core::RunState&)> askEngraving;
    // The outside hooks of the program folder (mmod, polrep); null: none.
    const os::HookRunner* hooks = nullptr;
    // The transfer's "from" store; empty: an input box for its number. nullopt or 0: none.
    std::function<std::optional<int>(core::RunState&)> pickStore;
    // The form's "Select" (the register's picker, choose only): the number chosen, 0 for none.
    // Empty: "Select" is not shown.
    std::function<int(core::RunState&)> selectCustomer;
    // The form's "New" (the register's entry form for a new customer): its number, 0 when it was
    // left without saving. Empty: "New" is not shown.
    std::function<int(core::RunState&)> newCustomer;
    // The form's "Details" on a customer found in VENDORS (which stands on the row): the
    // register's entry form for that customer. Empty: "Details" is not shown.
    std::function<void(core::RunState&)> editCustomer;
    // The form; empty: the invget form run modally. Returns 1 (OK) or 2 (Cancel).
    std::function<int(class GoodsInEntry&)> runForm;
    // The open transfer file of this transaction (owned by the caller, kept between lines).
    TransferIn* transfer = nullptr;
};

// Why OK refused, in the order the checks run.
enum class OkRefusal { None, NoCategory, ZeroQuantity, NoCustomer, NoCost, NoPrice, SerialQty };

// What the form lets the user change for the entry's kind, level and line.
struct Enterable {
    bool get = true, quantity = false, manufacturerShown = false, manufacturer = false,
         model = false, serial = false, unit = false, location = false, costEach = false,
         costTotal = false, retailEach = false, retailTotal = false, minimumEach = false,
         minimumTotal = false, price = false, priceShown = false, taxable = false,
         taxableShown = false, customer = false, select = false, details = false;
};

class GoodsInEntry {
  public:
    GoodsInEntry(core::RunState& rs, GoodsInKind kind, GoodsInServices& services);

    // invget: true when a line was stored (kind 5: the MERCH row written).
    bool run();

    // --- what the form works on
    [[nodiscard]] core::RunState& rs() { return rs_; }
    [[nodiscard]] GoodsInKind kind() const { return kind_; }
    [[nodiscard]] bool specialRefund() const { return rs_.trx.spref; }
    [[nodiscard]] int64_t qty0() const { return qty0_; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString caption() const;
    [[nodiscard]] Enterable enterable() const;
    [[nodiscard]] bool firearm() const;  // the category's top level holds "FIREARM"

    [[nodiscard]] PriceBoxes prices() const;
    void setPrices(const PriceBoxes& boxes);
    [[nodiscard]] Markups markups() const;

    // "Get" (and the opening of kinds 1, 2 and special refunds).
    void catselv();
    // The quantity box left with `typed`: false (a beep, the value kept) when refused.
    bool quantityLeft(const dbf::Decimal& typed);
    // A price box left with a typed amount: false (a beep) when refused.
    enum class PriceBox { CostEach, Cost, RetailEach, Retail, MinimumEach, Minimum, Price };
    bool priceLeft(PriceBox box, const dbf::Decimal& typed);
    // "Mfg:", "Model:" or "Ser#" box left with its text changed.
    void memoBoxLeft(MemoSection section, const std::string& typed);
    // A customer number typed: loaded (true) or "not found" (false, no customer).
    bool customerTyped(int number);
    [[nodiscard]] const GoodsInServices& services() const noexcept { return services_; }
    [[nodiscard]] OkRefusal okCheck();
    // The photo file the form's photo buttons work on.
    [[nodiscard]] QString photoFile() const;

  private:
    [[nodiscard]] bool prepare();
    [[nodiscard]] bool reserveHistoryRow();
    [[nodiscard]] bool reservePawnRow();
    [[nodiscard]] bool transferLine();
    void cancel();
    [[nodiscard]] bool accept();
    void refused();
    void restoreHotKeys();
    void applyPrePrice();
    void runMemoHook();
    void askFirearmEngraving();
    [[nodiscard]] std::string sourceTable() const;

    core::RunState& rs_;
    GoodsInKind kind_;
    GoodsInServices& services_;
    int64_t qty0_ = 0;
    bool hotKeysSaved_ = false;
    bool qtyLeftOnce_ = false;
    uint32_t reserved_ = 0;  // record number of the reserved source row
};

// invget(kind).
bool invget(core::RunState& rs, int kind, GoodsInServices& services);

}  // namespace kelvora::transactions
