#pragma once
// The menu's customer list programs: "Print Mailing Labels" (label mode) and "Customer/Vendor
// Activity" (report mode), each over the customers numbered above 99.

#include "core/print_report.h"
#include "core/run_state.h"

namespace kelvora::reports {

// "No customers found for mailing list!" when none is listed; else the list in label mode.
void maillbls(core::RunState& rs, core::PrintServices& print);

// The main window hidden; "There are no standard customers/vendors entered yet.!" when none is
// listed, else the list in report mode; the main window shown again.
void repvend(core::RunState& rs, core::PrintServices& print);

}  // namespace kelvora::reports
