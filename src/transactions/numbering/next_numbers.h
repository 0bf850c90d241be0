#pragma once
// The shop's counters of item and transaction numbers in PARAMS (last_item, last_trx). Every draw
// takes the PARAMS record lock (waiting), re-reads the row, moves the counter, writes it through
// and only then releases the lock, so no two stations ever hand out the same number.

#include <optional>
#include <string>
#include <string_view>

#include "core/run_state.h"
#include "transactions/tables/item_numbers.h"

namespace kelvora::transactions {

enum class NumberKind { Item, Trx };

// The first successor of `nostr` that HISTORY holds on no row (rows marked deleted count), looked
// up in its item_no or trx_no order. nullopt when the series is used up before a free one.
[[nodiscard]] std::optional<std::string> NextOkNo(core::RunState& rs, std::string_view nostr,
                                                  NumberKind kind, Numbering numbering);

// The next free item number, stored in PARAMS.last_item. Past "ZZZZZZX" (or at the end of the
// digits-only series) numbers start again at "0000100"; numbers still open in MERCH, PAWN or
// LAYAWAY are passed over. Fails (after telling the user) only when no number is free at all.
[[nodiscard]] dbf::Result<std::string> NextItemNo(core::RunState& rs);

// The next free transaction number, stored in PARAMS.last_trx and LOCAL.lasttrx. Near the end of
// the digits-only series the switch to letters is offered; fails (after telling the user) when the
// series is used up.
[[nodiscard]] dbf::Result<std::string> NextTrxNo(core::RunState& rs);

// Whether PARAMS.flags has alphanumeric numbering on (PARAMS is borrowed when not given).
[[nodiscard]] Numbering numberingOf(const dbf::WorkArea& params);

}  // namespace kelvora::transactions
