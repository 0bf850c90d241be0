#pragma once
// The rules of direct record maintenance that need no form: the OK checks of the entry, the
// agreement of per-unit and total prices when a row is opened, and the unit price of an added
// layaway.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/dbf/decimal.h"
#include "transactions/goods_in/goods_in_prices.h"

namespace kelvora::transactions {

// The main window's pages a row can be added to or changed on (brno).
enum class AddModPage { Merch = 2, Pawn = 3, Layaway = 4 };

// What OK looks at.
struct AddModEntry {
    AddModPage page = AddModPage::Merch;
    std::string category;
    int64_t qty = 0;
    dbf::Decimal cost{};  // the total paid
    double vendNo = 0;
    double custNo = 0;
    dbf::Decimal deposit{}, amtdue{}, principal{};
};

// The box OK sends the focus to when a check fails.
enum class AddModBox { Get, Quantity, Vendor, Deposit, AmountDue, Cost, Principal };

struct AddModRefusal {
    QString text;  // empty: refused without a message
    QString title;
    AddModBox focus;
    friend bool operator==(const AddModRefusal&, const AddModRefusal&) = default;
};

// The checks of OK in their order; the first that fails, or nullopt when the entry may be saved.
[[nodiscard]] std::optional<AddModRefusal> addModRefusal(const AddModEntry& entry);

// A row opened for a change: for cost, retail and minimum in turn, a per-unit value of 0 with a
// quantity above 0 becomes total / quantity, otherwise the total becomes per-unit x quantity.
void InitValues(PriceBoxes& boxes);

// The price of one unit of an added layaway: (deposit + amount due) / quantity, in cents.
[[nodiscard]] dbf::Decimal layawayPriceEach(const dbf::Decimal& deposit, const dbf::Decimal& amtdue,
                                            int64_t qty);

}  // namespace kelvora::transactions
