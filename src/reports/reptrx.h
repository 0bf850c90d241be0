#pragma once
// The transaction report `reptrx`: from the Reports menu (the options form first, the main window
// hidden for the run) or from the customer card (that customer's whole history, details, viewed or
// printed at once). ViewPrintV builds the summary or the detail lines into PawnTemp, then shows
// them in the viewer (details with line details on Alt+F12) or prints them through genform, and
// hands the summary chart over when it was chosen.

#include "core/print_report.h"
#include "core/run_state.h"
#include "reports/reptrx_form.h"

namespace kelvora::reports {

inline constexpr const char* kGeneratingReport = "Generating Report. Please Wait...";

// From the menu.
void reptrx(core::RunState& rs, core::PrintServices& print);
// From the customer card: customer `custNo`, 1 to view or 2 to print.
void reptrx(core::RunState& rs, core::PrintServices& print, int custNo, int mode);

// View or print with the run's choices; `custNo` is the card's customer (0: the picker asks when
// one customer is chosen). PawnTemp must exist.
void ViewPrintV(core::RunState& rs, core::PrintServices& print, const RepTrx& choices,
                int custNo = 0);

// The line details of PawnTemp's current line: nothing on a line of no transaction; else the
// history detail view over that transaction's rows (HISTORY borrowed for it).
void LineDetV(core::RunState& rs);

}  // namespace kelvora::reports
