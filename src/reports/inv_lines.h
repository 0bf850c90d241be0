#pragma once
// The inventory report's lines: the items on hand of the chosen tables (MERCH, PAWN, LAYAWAY),
// grouped by the first byte of their category code, a summary under each group of more than one
// item, and the shop's totals. Amounts and the cost-weighted ages are exact.

#include <QDate>
#include <functional>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "platform/dbf/decimal.h"

namespace kelvora::reports {

// Which inventories a run reads: "Merch", "Pawn", "LayAway".
struct InventoryChoice {
    bool merch = true;
    bool pawn = true;
    bool layaway = true;
    [[nodiscard]] bool any() const { return merch || pawn || layaway; }
    // The choice as three digits (Merch, Pawn, LayAway; 1 ticked).
    [[nodiscard]] std::string digits() const;
    // The ticked names as titles read: "Merch ", "Pawn ", "LayAway ".
    [[nodiscard]] std::string names() const;
};

// One item on hand.
struct InventoryItem {
    std::string alias;  // "Merch  ", "Pawn   " or "LayAway"
    std::string category;
    std::string itemNo;
    std::string description;  // 49 characters
    int64_t qty = 0;
    dbf::Decimal cost;
    dbf::Decimal retail;
    int64_t age = 0;  // days since it came in
};

// One PawnTemp row: level 1 shows with "Full", level 2 (the totals) with both.
struct InventoryLine {
    std::string text;
    std::string alias;
    std::string itemNo = "0000000";
    int level = 1;
};

// desc0 and memo trimmed, joined by " - ", each CR LF one blank, cut or padded to 49.
[[nodiscard]] std::string itemDescription(const std::string& desc0, const std::string& memo);

// The items of the ticked tables, in table order: MERCH with qty above 0 and a category, PAWN,
// LAYAWAY with qty above 0; deleted rows left out.
[[nodiscard]] std::vector<InventoryItem> inventoryItems(core::RunState& rs,
                                                        const InventoryChoice& choice,
                                                        const QDate& today);

// The report's lines over `items` (sorted here); `topDescription` names a top-level category.
[[nodiscard]] std::vector<InventoryLine> inventoryLines(
    std::vector<InventoryItem> items,
    const std::function<std::string(const std::string&)>& topDescription);

}  // namespace kelvora::reports
