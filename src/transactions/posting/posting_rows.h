#pragma once
// Steps 5 and 6 of the posting for the line held in the record variables: its inventory row
// (RecordDBF) and its history row (RecordHist), and the history's "Fees" row of a payment or
// redemption. Every shared row is changed under its record lock after re-reading it and written
// through before the next line.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"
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

// Rows are written to their tables at once (other stations see them) and to the disk once a step
// is done: the tables a type's step 5 writes (its inventory table, HISTORY for a released soft
// lock of row `rowRecno`), and those tables written through.
[[nodiscard]] std::vector<std::string_view> tablesWrittenBy(std::string_view trxtp,
                                                           uint32_t rowRecno);
void writeThrough(core::RunState& rs, const std::set<std::string_view>& tables);

// Step 5 for the line in the record variables.
void RecordDBF(core::RunState& rs, std::string_view trxtp, const PaymentPeriodRule& period);

// Step 6: the line's HISTORY row, dated as entered, with this station and the posting's time.
void RecordHist(core::RunState& rs, const std::string& postingTime);

// The "Fees" row of transaction `trxNo` (first line, the lines' cost sum, feetotal and the
// charged fees), unless feetotal is 0 or the transaction has its row already (a resumed posting).
void RecordFeesRow(core::RunState& rs, const std::string& postingTime);

}  // namespace kelvora::transactions
