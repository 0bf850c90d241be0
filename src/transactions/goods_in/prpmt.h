#pragma once
// The principal payment of the Pawn page: the clerk's amounts per item of the current row's
// ticket in a grid, checked and spread (principal_split.h), then posted at once outside the
// pipeline: each paid item's PAWN row is locked and re-read, one transaction number drawn, the
// lowered principals and the HISTORY rows written in one unit of work, the bill printed and
// TrxBak written. The transaction ends empty, as a cancelled entry ends it.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/run_state.h"
#include "platform/dbf/decimal.h"
#include "transactions/bills/trx_bill.h"

namespace kelvora::transactions {

struct PrincipalPaymentServices {
    BillServices* bill = nullptr;  // null: the payment is posted without a bill
    std::function<void()> endTrx;  // the end of the empty transaction
};

// The payment of the ticket of the current PAWN row; every exit closes PrPmtTemp, leaves items at
// 0 and ends the empty transaction.
void PrPmt(core::RunState& rs, PrincipalPaymentServices& services);

// One listed item of the ticket: its PAWN row and the amount to pay on it (0: unpaid).
struct PrincipalItem {
    uint32_t recno = 0;
    dbf::Decimal payment;
};

enum class PrincipalPosted {
    Posted,
    Refused,  // told to the clerk; nothing changed
    Failed,   // a write failed: reported, every table as before
};

// Posts the payments on the listed items (the posting part of PrPmt): the paid rows locked in
// record-number order and re-read; a row held by another station refuses, a row no longer open is
// passed over, and the one-unit rules are checked again on the re-read principals before the
// number is drawn. The bill's principal before counts every listed item still open.
PrincipalPosted postPrincipalPayment(core::RunState& rs, const std::vector<PrincipalItem>& items,
                                     BillServices* bill);

}  // namespace kelvora::transactions
