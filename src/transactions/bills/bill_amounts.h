#pragma once
// The lines of the bill and the run values it reads: TRX's lines not struck out, their sums, the
// item text, the loan a payment continues, and the exact amounts of the run state.

#include <string>
#include <vector>

#include "core/run_state.h"
#include "platform/dbf/decimal.h"

namespace kelvora::transactions {

// The run state's amounts (exact decimals).
[[nodiscard]] inline dbf::Decimal amountOf(const dbf::Decimal& amount) {
    return amount;
}
inline void assignAmount(dbf::Decimal& target, const dbf::Decimal& amount) {
    target = amount;
}

// TRX; its absence is a program fault.
[[nodiscard]] dbf::WorkArea& billTrx(core::RunState& rs);
// The record numbers of the TRX lines not struck out, in row order.
[[nodiscard]] std::vector<uint32_t> billLines(core::RunState& rs);

struct LineSums {
    dbf::Decimal trxval;
    dbf::Decimal deposit;
    dbf::Decimal amount;
    dbf::Decimal price;
    dbf::Decimal cost;
    dbf::Date firstDuedate;
};
[[nodiscard]] LineSums sumLines(core::RunState& rs, const std::vector<uint32_t>& lines);

// Per line: item_no, the quantity in 8 characters, a blank, the trimmed description, ", " when
// there is one, the trimmed memo; lines separated by CR LF CR LF.
[[nodiscard]] std::string itemText(core::RunState& rs, const std::vector<uint32_t>& lines);

// What a payment's first line tells of its loan.
struct PaymentLoan {
    std::string feesCond;  // PAWN.fees_cond of the line's row
    dbf::Date aDate;
    dbf::Date prevDate;
    dbf::Date duedate;
};
[[nodiscard]] PaymentLoan paymentLoan(core::RunState& rs, uint32_t firstLine);

class BillCharges;
// Where a payment extends the loan from (its old maturity): the loan's due date unless its tenth
// fee condition is T; then today with "Renew from TrxDate", else the maturity date at the first
// payment and the renewal date after later ones. The bill and the fee list's caption both ask it,
// so the ticket prints the dates the clerk was shown.
[[nodiscard]] dbf::Date paymentOldMaturity(core::RunState& rs, BillCharges& charges,
                                           const PaymentLoan& loan, dbf::Date today);

// The fee values a payment's next-period computation must not leave behind.
struct SavedFees {
    decltype(core::TransactionState::feedata) feedata;
    decltype(core::TransactionState::feetotal) feetotal;
};
[[nodiscard]] inline SavedFees saveFees(const core::RunState& rs) {
    return {rs.trx.feedata, rs.trx.feetotal};
}
inline void restoreFees(core::RunState& rs, const SavedFees& saved) {
    rs.trx.feedata = saved.feedata;
    rs.trx.feetotal = saved.feetotal;
}

// Bit 4 of PARAMS.flags: extra pawn/buy numbers.
[[nodiscard]] bool extraNumbersOn(core::RunState& rs);

// The first live line's vend_no (0 when there is none).
[[nodiscard]] int firstVendorNo(core::RunState& rs);

}  // namespace kelvora::transactions
