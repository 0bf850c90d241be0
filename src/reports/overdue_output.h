#pragma once
// The overdue list on paper or in a text file: the shown lines in the shown order under the list's
// headings. Either tells whether it really went out (a print or a committed file): only that
// counts as the list having been kept before a transfer.

#include <QString>

#include "core/print_report.h"
#include "core/run_state.h"
#include "reports/report_pattern.h"

namespace kelvora::reports {

inline constexpr const char* kOverdueFileName = "OVERDUE.TXT";

// The headings for printing (`forFile` false) or for the file; `window` is the days box.
[[nodiscard]] ReportHeadings overdueHeadings(core::RunState& rs, int window, bool forFile);

// Prints the shown lines through genform; true only when they were sent to the printer.
bool printOverdueList(core::RunState& rs, core::PrintServices& print, int window);

// Asks for the file and writes it; true only when the file was written. A failure names the file
// and the reason.
bool saveOverdueList(core::RunState& rs, int window);

}  // namespace kelvora::reports
