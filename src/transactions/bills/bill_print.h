#pragma once
// Printing a bill: the route (TrxBillPrint's rules, first that applies wins) to the optional
// DirectPrint program, a layout through PrintReport, or the 42-column text receipt.

#include <QString>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "transactions/bills/bill_values.h"
#include "transactions/bills/trx_bill.h"

namespace kelvora::transactions {

struct BillRoute {
    enum class Kind { Nothing, Direct, Layout, Receipt };
    Kind kind = Kind::Nothing;
    QString layout;
    QString printer;
    QString words;
    int copies = 0;

    friend bool operator==(const BillRoute&, const BillRoute&) = default;
};

// What the route rules see.
struct RouteFacts {
    std::string type;
    int copies = 1;
    bool directPrinted = false;  // DirectPrint present and true for the type
    bool pcuLayout = false;
    bool pbcuLayout = false;
    std::string pbPrinter;       // LOCAL.pb_prt, trimmed
    std::string invPrinter;      // LOCAL.inv_prt, trimmed
    int form = 1;                // LOCAL.form
    std::string programFolder;   // where the invoice layouts live
    bool smallReceipts = false;  // bit 11 of PARAMS.flags
};

// The rules as a table: copies below 1, DirectPrint, PCu, PBCu, the pawn/buy printer, the small
// receipt printer, the invoice printer.
[[nodiscard]] BillRoute billRoute(const RouteFacts& facts);

// Prints the bill's values for their type.
void TrxBillPrint(core::RunState& rs, BillServices& services, const BillValues& values);

// The lines of one copy of the 42-column receipt of the TRX lines.
[[nodiscard]] std::vector<std::string> receiptLines(core::RunState& rs, const BillValues& values);

// The receipt on the "Generic / Text Only" printer, `ncopies` times.
void printreceipt(core::RunState& rs, BillServices& services, const BillValues& values,
                  int ncopies);

}  // namespace kelvora::transactions
