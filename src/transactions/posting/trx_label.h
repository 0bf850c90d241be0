#pragma once
// Labels: "ItemL" the labels of the last transaction (from the posting, or the menu's reprint of
// the last transaction's labels), "InvL" the label of the Merch or Pawn page's current row,
// "AddrsL" the address labels of the marked customers. Only Buy and Pawn transactions get item
// labels, and only while the shop prints item labels. A run continues a partly used sheet: blank
// lead-in rows cover the labels already used.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/report_values.h"
#include "core/run_state.h"
#include "transactions/posting/posting.h"

namespace kelvora::transactions {

enum class LabelKind { ItemL, InvL, AddrsL };

// What the menu's label commands say while the shop prints no item labels.
inline constexpr const char* kItemLabelsOff =
    "Item labels are switched off: turn on \"Print Item Labels\" in the shop parameters.";

// What the menu's label commands say when the run has no label to print (no line left, no row).
inline constexpr const char* kNoLabels = "There are no labels to print.";

// Where the call comes from: the posting labels the TRX lines of the transaction, the menu the
// workstation's last transaction (TrxBak) or the page's current row.
enum class LabelCaller { Posting, Menu };

// The address-label PawnTemp: the address fields of VENDORS, the postal code cut to 6, and the
// sheet flag.
[[nodiscard]] std::vector<dbf::ColumnInfo> addressLabelColumns();

// What a label run made: the labels (lead-in rows not counted) and the sheet position to store
// once they are really printed (none with one label a page: the position is left alone).
struct LabelRun {
    int labels = 0;
    std::optional<int> lastLabel;
};

// Whether the VENDORS row of this record number is marked for an address label.
using AddressMarks = std::function<bool(uint32_t recno)>;

// Fills the label cursor PawnTemp (open, empty, the kind's layout) after the sheet's lead-in rows:
// ItemL the lines of `source` ("TRX", or "TrxBak" when TRX has none), each as many times as the
// quantity prompt says; InvL the current row of the page `source` as often as asked; AddrsL every
// marked customer above 99 over VENDORS in its current order. `largest` is not used: the prompts
// allow 1 to 1000.
LabelRun labeldbf(core::RunState& rs, LabelKind kind, int largest, std::string_view source,
                  const AddressMarks& marked = {});

// Writes the run's sheet position into LOCAL; call only after the labels went to a printer.
void storeLastLabel(core::RunState& rs, const LabelRun& run);

// The results of the optional label programs lbli1 to lbli3 of the program folder, as the label
// layout's values lblc1 to lblc3: a program's "result" text, empty when it is missing or failed.
[[nodiscard]] core::ReportValues labelProgramValues(core::RunState& rs, std::string_view kind,
                                                    int labels);

// The labels; the number printed (0 when none were due or refused).
int TrxLabel(core::RunState& rs, LabelKind kind, LabelCaller caller, core::PrintServices* print);

}  // namespace kelvora::transactions
