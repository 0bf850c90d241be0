#pragma once
// Posting the open transaction: EndTrx runs every TRX line through seven numbered steps (give
// back the struck-out lines, number, firearm lines, the bill, the inventory rows, the history
// rows, labels with the activity counters and the station's copy TrxBak), each line's TRX.trxstep
// saying which step it finished, then resets the workstation for the next transaction. A write
// that fails stops the posting with every lock released and TRX and the state kept; posting
// again resumes each line at its own step, so nothing is written twice.

#include <functional>
#include <string>
#include <string_view>

#include "core/print_report.h"
#include "core/run_state.h"
#include "transactions/charges/loan_dates.h"
#include "transactions/lines/start_trx.h"

namespace kelvora::transactions {

// The one rule of the charges for a payment's new start and due date, over the loan's PAWN row.
using PaymentPeriodRule = std::function<LoanPeriod(core::RunState&, const dbf::WorkArea& pawnRow)>;

// The firearm log's side of step 3.
class FirearmSteps {
  public:
    virtual ~FirearmSteps() = default;
    // The Form 4473 values and the list of entries start empty.
    virtual void begin(core::RunState& rs) = 0;
    // One firearm line, with its trx_no, item_no and memo in the record variables.
    virtual void Falog(core::RunState& rs, std::string_view proccode, bool faout,
                       bool showcancel) = 0;
    // Whether at least one Form 4473 entry was collected since begin.
    [[nodiscard]] virtual bool form4473Collected() const = 0;
    // The Form 4473 print form.
    virtual void FAD(core::RunState& rs) = 0;
};

// What the posting calls beyond the transaction tables.
struct PostingServices {
    TrxWindow* window = nullptr;
    // Step 4, the bill over the lines at step 3. Empty: no bill (the lines are only marked).
    std::function<void(core::RunState&)> bill;
    // Empty: no firearm line is logged.
    FirearmSteps* firearm = nullptr;
    // Where a payment moves its loan. Empty: the charges' own rule (nextLoanPeriod).
    PaymentPeriodRule paymentPeriod;
    // A category's special-processing code (des0 with the code string). Empty: des0.
    std::function<std::string(core::RunState&, std::string_view category)> specialCode;
    // Where labels print. Null: labels are counted but not printed.
    core::PrintServices* print = nullptr;
};

enum class PostingOutcome {
    Ended,        // posted (or cancelled) and the workstation reset
    Failed,       // a write failed: reported, TRX and the state kept for another try
    RowTakenAway  // a reserved row was freed or taken elsewhere: nothing written, TRX kept
};

// The pipeline and the reset.
PostingOutcome EndTrx(core::RunState& rs, PostingServices& services);

// The print (1) and cancel (2) action. For a print with ticket rows still on the page, the clerk
// may go back to the list instead (nullopt: the transaction stays open).
std::optional<PostingOutcome> FinTrxV(core::RunState& rs, int fintrx, PostingServices& services);

}  // namespace kelvora::transactions
