#pragma once
// The firearm log reconciliation `reconcilegl`: walks the firearm rows of HISTORY (a category whose
// first byte is 33) in date and time order, acquisitions (Buy, Pawn) first and dispositions (Sale,
// Redeem, Scrap) second, each from a start date the clerk picks, and offers to log every one that
// has no FALOG row of its transaction and item, or one without that side's name. A logged entry is
// dated as its history row. Refunds and layaway sales are never offered.

#include <QDate>
#include <QString>
#include <string>

#include "core/run_state.h"
#include "platform/dbf/decimal.h"
#include "platform/ui/date_format.h"

namespace kelvora::transactions {
class ShopFirearm;
}

namespace kelvora::reports {

// The first byte of a firearm category's code.
inline constexpr char kFirearmCategoryByte = 33;

// What the question about one history row shows.
struct MissingFirearmEntry {
    bool disposition = false;
    std::string type;  // as stored
    int partyNo = 0;
    std::string firstName, lastName, address1, city, stateProv, postalZip;
    QDate date;
    std::string trxNo, itemNo;
    dbf::Decimal qty, cost;
    std::string category;  // the category's description
    std::string memo;
};

// The question's text, lines separated by carriage returns.
[[nodiscard]] QString missingEntryText(const MissingFirearmEntry& entry,
                                       const ui::DateFormat& dates);

// The program; `firearm` logs each accepted row.
void reconcilegl(core::RunState& rs, transactions::ShopFirearm& firearm);

}  // namespace kelvora::reports
