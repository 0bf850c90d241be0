#pragma once
// The four pages of the main window: what each shows (table, caption, filter, default order,
// columns, action buttons, help anchor), the merchandise page's "Age/hold" value and the grey of
// voided history rows. Plain data and functions, so the pages can be tested and measured without
// the window.

#include <QColor>
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "platform/ui/grid_column.h"

namespace kelvora::transactions {

enum class Page : int { History = 1, Merch = 2, Pawn = 3, LayAway = 4 };
inline constexpr int kPageCount = 4;

struct PageSpec {
    int page = 0;                    // 1..4
    std::string table;               // HISTORY, MERCH, PAWN, LAYAWAY
    QString tab;                     // "History", ...
    QString caption;                 // the window caption while the page is shown
    std::string filter;              // the table filter; pages 3 and 4 name m.items and m.platrx
    std::string order;               // the default tag (ResetSort)
    std::array<QString, 4> buttons;  // action buttons F2..F5; empty: not shown
    int ctrlmcount = 0;              // action buttons the page uses
    QString helpAnchor;              // in mainview.htm
};

// Page 1 to 4; anything else gives page 1.
[[nodiscard]] const PageSpec& pageSpec(int page);

// The default order of a page table by name (PAWN vendorname, MERCH desc0, HISTORY hist1,
// LAYAWAY custname); empty for any other table.
[[nodiscard]] std::string defaultOrderOf(std::string_view table);

// What computed columns may call while a grid paints.
struct PageContext {
    core::RunState& rs;
    // Called after work that disarms the error handler (a category lookup borrows CATEGORY), so
    // painting does not leave the handler disarmed.
    std::function<void()> rearmErrors;
};

// The page's grid columns: bound fields and the computed ones (category description, memo start,
// Age/hold, the day after the due date).
[[nodiscard]] std::vector<ui::GridColumn> pageColumns(const PageContext& context, int page);

// The columns' widths in pixels (the last column takes the rest of the grid).
[[nodiscard]] std::vector<int> columnWidths(int page);

// History rows whose pbvoid is true are grey (192, 192, 192), every other row white.
inline const QColor kVoidGrey{192, 192, 192};
[[nodiscard]] ui::ColourRow pageColours(int page);

// The rows of pages 3 and 4 while the ticket clause of their filter is active (items above 0 and
// platrx set): the ticket's rows found through the area's trx_no tag, those the filter shows, in
// the area's order. nullopt otherwise (the grid walks the order as usual) or without the tag.
[[nodiscard]] std::optional<std::vector<uint32_t>> ticketRows(core::RunState& rs,
                                                              dbf::WorkArea& area);

// The "Age/hold" text (5 characters) of a MERCH row with these fields, on `today`: "CHold" while
// the item has a HOLDCON row that is not released; else for a real item (above "0000099") the days
// since a_date, less PARAMS.hold_days when it came from a customer (vend_no 100 or more); a house
// item "    0". An empty a_date gives five blanks.
[[nodiscard]] QString age_hold(core::RunState& rs, std::string_view itemNo, double vendNo,
                               const dbf::Date& aDate);
// The same for the current MERCH row.
[[nodiscard]] QString age_hold(core::RunState& rs);

// Whether the item has a HOLDCON row whose conftype is not 2 (one index lookup; no pointer moves).
[[nodiscard]] bool itemHeld(core::RunState& rs, std::string_view itemNo);

// PARAMS.hold_days (0 when PARAMS or the field is missing).
[[nodiscard]] int holdDays(core::RunState& rs);

}  // namespace kelvora::transactions
