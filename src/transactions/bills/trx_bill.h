#pragma once
// The bill of the transaction in TRX (posting step 4): the values of every line not struck out
// summed and written back into the lines (tax, amount, prioramt, amtdue, duedate, set_no), the
// slot groups filled from the charges, the print texts filled, the extra pawn/buy number, the
// reprint store, and the print.

#include <optional>

#include "core/print_report.h"
#include "core/run_state.h"
#include "platform/os/hooks.h"
#include "platform/print/raw_text_printer.h"
#include "transactions/bills/bill_charges.h"
#include "transactions/bills/bill_values.h"

namespace kelvora::transactions {

struct BillServices {
    BillCharges* charges = nullptr;             // Pawn, Paymt and Redeem bills need them
    core::PrintServices* print = nullptr;       // layouts; null: nothing is printed
    print::RawTextPrinter* receipts = nullptr;  // the 42-column receipt
    const os::HookRunner* hooks = nullptr;      // DirectPrint; null: none
    // A principal payment's principal before over every listed item, paid or not (its lines
    // hold only the paid ones); none: the lines' sum.
    std::optional<dbf::Decimal> principalBefore;
};

// The slot groups of one bill.
struct BillSlotGroups {
    BillSlots current;   // SC, FC
    BillSlots deflt;     // SD, FD
    BillSlots maturity;  // SM, FM
};

// Makes the bill's values and fills the texts, without the pawn/buy number, the store or the
// print; nullopt when every line is struck out. Sets loancharge, and by type writes into the lines
// TAX (Sale, LaSale, Refund; Redeem when the shop taxes it), AMOUNT (Paymt, Redeem), PRIORAMT
// (Paymt), AMTDUE and DUEDATE (Pawn, Paymt) and SET_NO (Pawn); Redeem sets nendstart, Paymt feed
// and the duedate variable.
[[nodiscard]] std::optional<BillValues> makeBillValues(core::RunState& rs, BillServices& services);

// The whole bill step; nullopt when every line is struck out.
std::optional<BillValues> TrxBill(core::RunState& rs, BillServices& services);

}  // namespace kelvora::transactions
