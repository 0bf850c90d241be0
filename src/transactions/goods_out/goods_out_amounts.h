#pragma once
// The money of one goods-out line (a sale, a new layaway, a layaway sale or a part payment) and
// the rules its form applies: the starting prices, what follows a changed quantity, price, deposit
// or payment, and the checks OK runs. Plain values, exact to the cent; the form and the entry call
// these and show what they return.

#include <QString>
#include <cstdint>

#include "platform/dbf/decimal.h"

namespace kelvora::transactions {

// The entry's kinds, as the dispatcher numbers them.
enum class GoodsOutKind : int { Sale = 1, LayAway = 2, LaSale = 3, LaPmt = 4 };

struct GoodsOutAmounts {
    GoodsOutKind kind = GoodsOutKind::Sale;
    int64_t qty = 1;
    int64_t qty0 = 0;        // the source row's quantity when the entry began
    int64_t depositQty = 1;  // the quantity a new layaway's deposit was last computed for
    bool houseItem = false;  // item numbers up to "0000099": stock is never counted
    bool storeTransfer = false;
    int ladepPc = 0;  // PARAMS.ladep_pc
    dbf::Decimal costEa, retailEa, minimumEa, priceEa;
    dbf::Decimal cost, retail, minimum, price, deposit, amtdue, amount;
    bool taxable = true;
    // The deposit the layaway row held when the entry began: a layaway sale applies it first.
    dbf::Decimal paid;
    // A typed total stands: totals for another quantity follow from it, not from the rounded
    // price each. `typedQty` 0: none typed, the price each stands.
    dbf::Decimal typedTotal;
    int64_t typedQty = 0;
};

// Whether an amount fits the lines' N(8,2) money fields.
[[nodiscard]] bool fitsMoney(const dbf::Decimal& value);

// The starting prices (Pricing): totals from the per-unit values, the retail price for a sale or
// new layaway with the shop's deposit, the layaway's price each for the layaway kinds, the cost
// for a transfer-out (untaxed). The layaway kinds keep the row's deposit as `paid`.
void Pricing(GoodsOutAmounts& a);

// The deposit a new layaway needs: retail x ladep_pc / 100, to the cent.
[[nodiscard]] dbf::Decimal minimumDeposit(const GoodsOutAmounts& a);

// What a changed box did. Refused: the box's previous value is back and it keeps the focus.
struct RuleResult {
    bool accepted = true;
    bool beep = false;
    QString message{};  // empty: none
    QString title{};
};

// The amount rules of the form, each given the value the box now holds. A refusal leaves `a` as
// it was except for the correction the rule names (deposit or payment 0). A part payment pays on
// the whole layaway: its quantity stays the row's.
[[nodiscard]] RuleResult changeQuantity(GoodsOutAmounts& a, int64_t typed);
[[nodiscard]] RuleResult changePriceEach(GoodsOutAmounts& a, const dbf::Decimal& typed);
[[nodiscard]] RuleResult changePriceTotal(GoodsOutAmounts& a, const dbf::Decimal& typed);
[[nodiscard]] RuleResult changeDeposit(GoodsOutAmounts& a, const dbf::Decimal& typed);
[[nodiscard]] RuleResult changePayment(GoodsOutAmounts& a, const dbf::Decimal& typed);

// The box OK sends the focus to when a check fails.
enum class OkFocus { None, Quantity, Select, Payment, Price, Deposit };

struct OkResult {
    OkFocus focus = OkFocus::None;  // None: every check passed
    QString message;                // empty: a beep only
    QString title;
};

// The OK checks in order; the first that fails is returned, with its correction made (a price
// below the minimum is raised to it). `auth`: the level this line may sell at.
[[nodiscard]] OkResult okChecks(GoodsOutAmounts& a, int64_t custNo, int auth);

// After the stock gave only `newQty` of the `formQty` the form asked for: price and deposit scaled,
// the balance and the totals recomputed.
void scaleToQuantity(GoodsOutAmounts& a, int64_t formQty, int64_t newQty);

// The line's own money at acceptance: amount by kind; a part payment adds the payment to the
// deposit.
void acceptAmounts(GoodsOutAmounts& a);

// An amount as the messages show it: 2 decimals, no leading blanks.
[[nodiscard]] QString owingText(const dbf::Decimal& value);

}  // namespace kelvora::transactions
