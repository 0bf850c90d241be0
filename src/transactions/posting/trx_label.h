#pragma once
// Item labels: "ItemL" the labels of the last transaction (from the posting, or the menu's
// reprint of the last transaction's labels), "InvL" the label of the Merch or Pawn page's current
// row. Only Buy and Pawn transactions get labels, and only while the shop prints item labels.

#include <string_view>

#include "core/report_values.h"
#include "core/run_state.h"
#include "transactions/posting/posting.h"

namespace kelvora::transactions {

enum class LabelKind { ItemL, InvL };

// What the menu's label commands say while the shop prints no item labels.
inline constexpr const char* kItemLabelsOff =
    "Item labels are switched off: turn on \"Print Item Labels\" in the shop parameters.";

// What the menu's label commands say when the run has no label to print (no line left, no row).
inline constexpr const char* kNoLabels = "There are no labels to print.";

// Where the call comes from: the posting labels the TRX lines of the transaction, the menu the
// workstation's last transaction (TrxBak) or the page's current row.
enum class LabelCaller { Posting, Menu };

// Fills the label cursor PawnTemp (open, empty, item-label layout): one label row per posted line
// of `source` ("TRX" or "TrxBak"), or the page's current row for InvL; at most `largest`. The
// number of label rows.
int labeldbf(core::RunState& rs, LabelKind kind, int largest, std::string_view source);

// The results of the optional label programs lbli1 to lbli3 of the program folder, as the label
// layout's values lblc1 to lblc3: a program's "result" text, empty when it is missing or failed.
[[nodiscard]] core::ReportValues labelProgramValues(core::RunState& rs, std::string_view kind,
                                                    int labels);

// The labels; the number printed (0 when none were due or refused).
int TrxLabel(core::RunState& rs, LabelKind kind, LabelCaller caller, core::PrintServices* print);

}  // namespace kelvora::transactions
