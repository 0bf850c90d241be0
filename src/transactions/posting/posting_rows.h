#pragma once
// Steps 5 and 6 of the posting for the line held in the record variables: its inventory row
// (RecordDBF) and its history row (RecordHist), and the history's "Fees" row of a payment or
// redemption, each added to the transaction's unit of work, which changes every shared row under
// its record lock after re-reading it.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"
#include "core/unit_of_work.h"
#include "transactions/posting/posting.h"

namespace kelvora::transactions {

// One other fee a payment or redemption charged: its name as stored (30 characters) and amount.
struct ChargedFee {
    std::string name;
    dbf::Decimal amount;
};

// The fees of the charge computation that count: amount above 0 and not excluded, in fee-number
// order, each with its name as stored.
[[nodiscard]] std::vector<ChargedFee> chargedFees(core::RunState& rs);

// "Pawn " + the type + " Fees:", then per fee CR LF, its name, a blank and the amount in 8.
[[nodiscard]] std::string feesMemo(std::string_view type, const std::vector<ChargedFee>& fees);

// The item number of a "Fees" row: the character 160, blank-padded to 7.
[[nodiscard]] std::string feesItemNo();

// What a posted line leaves for after its rows are written: soft locks of other rows released, a
// sold item's photo erased (an erase can't be undone).
using AfterPosting = std::vector<std::function<void()>>;

// One transaction's rows, written together: every line's inventory and history rows and the Fees
// row go through one unit of work, so a failure or a kill leaves all of them or none.
struct PostedRows {
    PostedRows(core::RunState& rs, std::string caption) : unit(rs, std::move(caption)) {}
    core::UnitOfWork unit;
    AfterPosting after;
    // A new MERCH row a later line of the same item adds to: its append, by item number.
    std::map<std::string, size_t> newMerch;
    // The station a refused row was found held by (0: freed).
    int refusedHolder = 0;
};

// Step 5 for the line in the record variables (TRX row `trxRecno`). A reserved row that is gone or
// no longer this station's refuses the unit.
void RecordDBF(core::RunState& rs, PostedRows& rows, std::string_view trxtp,
               const PaymentPeriodRule& period, uint32_t trxRecno);

// Step 6: the line's HISTORY row, dated as entered, with this station and the posting's time.
// Returns its append in the unit.
size_t RecordHist(core::RunState& rs, PostedRows& rows, const std::string& postingTime);

// The "Fees" row of transaction `trxNo` (first line, the lines' cost sum, feetotal and the
// charged fees), unless feetotal is 0 or the transaction has its row already.
void RecordFeesRow(core::RunState& rs, PostedRows& rows, const std::string& postingTime);

}  // namespace kelvora::transactions
