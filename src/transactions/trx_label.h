#pragma once
// Item labels: "ItemL" the labels of the last transaction (from the posting, or the menu's
// reprint of the last transaction's labels), "InvL" the label of the Merch or Pawn page's current
// row. Only Buy and Pawn transactions get labels, and only while the shop prints item labels.

#include <string_view>

#include "core/run_state.h"
#include "transactions/posting.h"

namespace kelvora::transactions {

enum class LabelKind { ItemL, InvL };

// Where the call comes from: the posting labels the TRX lines of the transaction, the menu the
// workstation's last transaction (TrxBak) or the page's current row.
enum class LabelCaller { Posting, Menu };

// Fills the label cursor PawnTemp (open, empty, item-label layout): one label row per posted line
// of `source` ("TRX" or "TrxBak"), or the page's current row for InvL; at most `largest`. The
// number of label rows.
int labeldbf(core::RunState& rs, LabelKind kind, int largest, std::string_view source);

// The labels; the number printed (0 when none were due or refused).
int TrxLabel(core::RunState& rs, LabelKind kind, LabelCaller caller, core::PrintServices* print);

}  // namespace kelvora::transactions
