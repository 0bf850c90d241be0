#pragma once
// The action dispatcher transx: the main window's action buttons and F2..F5 come here with the
// button's number. It refuses what this user, the page's row or the open transaction may not do,
// counts the new line in items, opens the transaction on the first line (TrxInits) and hands the
// line to the entry of the page and button; Scrap and the void checks run here. TrxTotals writes
// the panel's totals.
//
// The entries are passed in; cancellingEntries() gives ones that cancel at once, as a cancelled
// entry does, for the actions that have no entry wired yet.

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

class MainBrow;

// What an action runs once its checks passed.
struct DispatchEntries {
    // The goods-in entry: 1 Buy (or a store transfer-in), 2 new pawn, 3 re-pawn, 4 refund,
    // 6 pawn payment, 7 redemption.
    std::function<void(int kind)> invget;
    // The goods-out entry: 1 Sale, 2 LayAway, 3 layaway sale, 4 part payment.
    std::function<void(int kind)> invgo;
    // The principal payment (ends its own transaction).
    std::function<void()> PrPmt;
    // The void of the History page's row (opens no transaction).
    std::function<void()> voidTrx;
};

// The transaction's end (the posting pipeline over TRX), which an entry cancelled on the only line
// runs on the empty transaction.
using EndTrxStep = std::function<void()>;

// Entries that cancel at once: items lowered, and the empty transaction ended by `endTrx` when
// that was the only line; the void does nothing.
[[nodiscard]] DispatchEntries cancellingEntries(core::RunState& rs, EndTrxStep endTrx);
// The names of the entries that are still the ones cancellingEntries() gave, sorted.
[[nodiscard]] std::vector<std::string> entriesThatCancel(const DispatchEntries& entries);

// What the action of a page and button is.
struct ActionSpec {
    std::optional<TrxType> type;  // what StartTrx receives; none for Scrap and TrxVoid
    int level = 1;                // the lowest access level
    bool needsRow = true;         // works on the page's current row
};
// nullopt for a button the page does not have (the Pawn page's button 4 counts as present).
[[nodiscard]] std::optional<ActionSpec> actionSpec(int page, int button);

// True when any TRX line, struck-out lines included, holds the item.
[[nodiscard]] bool ItemDone(core::RunState& rs, std::string_view itemNo);
// "PAWN": a PAWN row of the item is not deleted; "LAYAWAY": a LAYAWAY row of the item has qty
// above 0; any other table: false.
[[nodiscard]] bool ItemInStock(core::RunState& rs, std::string_view itemNo, std::string_view table);

// The totals label for the page and button over the TRX lines not struck out; nullopt for the
// pairs that leave the label as it is.
[[nodiscard]] std::optional<QString> trxTotalsText(core::RunState& rs, int page, int button);

class Dispatcher {
  public:
    Dispatcher(core::RunState& rs, MainBrow& window, DispatchEntries entries);

    // Action button n (1..4) of the main window's page.
    void transx(int n);
    // Writes the totals label (unchanged for the pairs it does not name).
    void TrxTotals(int page, int button);

    [[nodiscard]] DispatchEntries& entries() noexcept { return entries_; }
    [[nodiscard]] const DispatchEntries& entries() const noexcept { return entries_; }

  private:
    struct Row;
    // Everything after savedb; each path ends in RestoreMB.
    void dispatch(int n);
    [[nodiscard]] std::optional<QString> refusal(int page, int n, const Row& row) const;
    void voidChecks(const Row& row);
    void firstLine(int page, int n, const ActionSpec& spec, const Row& row);
    void TrxInits(int n, TrxType type);
    void runEntry(int page, int n);
    void RestoreMB(int n, const ActionSpec* spec);

    core::RunState& rs_;
    MainBrow& window_;
    DispatchEntries entries_;
};

}  // namespace kelvora::transactions
