#pragma once
// Opening a transaction: StartTrx blanks the entry, clears the customer and prepares the list and
// the main window's transaction panel (TrxWin0). What the panel must show is handed to the window
// through TrxWindow, so this layer needs no window.

#include <string>
#include <string_view>

#include "core/run_state.h"
#include "platform/dbf/status.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

// What the transaction panel shows for the open type.
struct TrxPanel {
    std::string title;                // the type followed by " List"
    bool secondButtonRow = false;     // Sale, LayAw and PrPmt
    bool functionKeysF6toF9 = false;  // bound only for Sale and LayAw
    bool enlargeMain = false;         // every type but PrPmt
    bool chargesFees = false;         // "Charges/Fees": Pawn, Paymt, Redeem
    bool feeSetArrows = false;  // fee-set arrows, number and label: Pawn with msetnomax above 1
};

// The main window's side of an open transaction. Every call may be left to do nothing while there
// is no main window.
class TrxWindow {
  public:
    virtual ~TrxWindow() = default;
    virtual void prepareTrxPanel(const TrxPanel& panel) = 0;
    // Empties the totals caption.
    virtual void clearTotals() = 0;
    // After the first line: F11 presses the print button and Esc the cancel button.
    virtual void bindPrintAndCancel() = 0;

    // The end of a transaction, in the order the posting calls them.
    virtual void hideForPosting() {}
    // Normal height, Charges/Fees and the fee-set arrows and number hidden, the second button row
    // shown, ctrlabel() for the page.
    virtual void resetTrxPanel() {}
    // F11 unbound and Esc made to do nothing.
    virtual void unbindPrintAndCancel() {}
    // The page's table selected, the window shown and the page back on its remembered record.
    virtual void showAfterPosting() {}
    // The pages read again (other stations' changes and this posting's rows).
    virtual void refreshAfterPosting() {}
    // A ticket row still shown on the page (not taken into the transaction): how many.
    [[nodiscard]] virtual int ticketRowsStillShown(std::string_view /*platrx*/) { return 0; }
    // Back to the page's list (the menu's Main Browse key), the transaction left open.
    virtual void returnToList() {}
};

// The panel for a type (msetnomax: the highest fee set with markup entries).
[[nodiscard]] TrxPanel trxPanelFor(TrxType type, int msetnomax);

// Empties the customer variables and sets cusven_no to 0.
void VendPub(core::RunState& rs);

// Sets the type number and fee set, stores the list header (also as the named value "TrxHeader"),
// empties the list, remembers the page's record and prepares the panel.
void TrxWin0(core::RunState& rs, TrxType type, TrxWindow* window = nullptr);

// Opens a transaction of the type. The closed days are recounted when the date changed since the
// last count; a failure to do so is returned (the transaction is open all the same).
[[nodiscard]] dbf::Status StartTrx(core::RunState& rs, TrxType type, TrxWindow* window = nullptr);

}  // namespace kelvora::transactions
