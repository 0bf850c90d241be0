#pragma once
// The main window's slots, what it calls that lives outside it: the action dispatcher and its
// totals, the posting pipeline's print and cancel, the pawn charges and the fee list of
// "Charges/Fees", the on-hand summary, the detail forms and the search. Each is filled by the code
// that owns it; one left empty does nothing, and the window still browses and strikes lines.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/decimal.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

struct MainWindowSteps {
    // transx(n): action button n (1..4) of the current page was pressed.
    std::function<void(int n)> transx;
    // TrxTotals: rewrites the totals label for the page and the action button that opened the
    // transaction.
    std::function<void(int page, int button)> TrxTotals;
    // FinTrxV(1) prints and posts, FinTrxV(2) cancels.
    std::function<void(int how)> FinTrxV;
    // The charges of "Charges/Fees" on the subtotal of the lines still listed: a Pawn to its
    // maturity date with fee set msetno (FeeCharg), a Paymt or Redeem to date (GetCurr).
    std::function<void(TrxType type, const dbf::Decimal& subtotal)> chargeFees;
    // The fee list form, where the other fees are chosen.
    std::function<void(TrxType type)> feelist;
    // stat(6), stat(7), stat(8): the items-on-hand summary, the detail form of the table, the
    // search screen.
    std::function<void()> onhand;
    std::function<void(std::string_view table)> details;
    std::function<void()> search;
};

// The names of the slots left empty, in the order they are declared. Every slot is a
// std::function of the same size: one added to the struct must be named here.
[[nodiscard]] inline std::vector<std::string> emptySlots(const MainWindowSteps& s) {
    static_assert(sizeof(MainWindowSteps) == 8 * sizeof(std::function<void()>));
    const std::pair<const char*, bool> named[] = {
        {"transx", !s.transx},         {"TrxTotals", !s.TrxTotals}, {"FinTrxV", !s.FinTrxV},
        {"chargeFees", !s.chargeFees}, {"feelist", !s.feelist},     {"onhand", !s.onhand},
        {"details", !s.details},       {"search", !s.search},
    };
    std::vector<std::string> empty;
    for (const auto& [name, isEmpty] : named)
        if (isEmpty) empty.emplace_back(name);
    return empty;
}

}  // namespace kelvora::transactions
