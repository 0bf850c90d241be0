#pragma once
// The transaction list: the header of each type and the fixed-width list line of a TRX row, as the
// main window's list shows them. The first character of a line is the strike mark, a blank here;
// the main window puts "-" there while the line is struck out.

#include <string>

#include "core/run_state.h"
#include "platform/dbf/workarea.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

// What the shop's parameters say about tax.
struct ShopTaxes {
    dbf::Decimal rateSum;    // tax1_pc + ... + tax4_pc, in percent
    bool taxRedeem = false;  // PARAMS.pawn_stax: redemptions are taxed
};

// Reads the four tax rates and the redemption tax switch from PARAMS (borrowed for the read).
// PARAMS missing or without a row: no tax.
[[nodiscard]] ShopTaxes readShopTaxes(core::RunState& rs);

// The list header of a type; empty for a type with no list (PrPmt and the bookkeeping types).
[[nodiscard]] std::string trxListHeader(TrxType type, bool taxRedeem);

// The list line of the current row of a TRX-layout work area, laid out for `type`.
[[nodiscard]] std::string trxListText(TrxType type, const dbf::WorkArea& trx, bool taxRedeem);

// The list line of the current TRX row for the open transaction's type. For Sale, LaSale and
// Refund the row's tax is set first to trxval times the shop's tax rate (the bill recomputes it
// with the taxable mark). No open type or an empty TRX: the empty text.
[[nodiscard]] std::string TrxFlds(core::RunState& rs);

}  // namespace kelvora::transactions
