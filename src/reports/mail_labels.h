#pragma once
// What the customer list screen prints: the address labels of the marked customers and the
// activity list's lines.

#include <string>
#include <vector>

#include "core/print_report.h"
#include "core/run_state.h"
#include "reports/customer_list_line.h"
#include "transactions/posting/trx_label.h"

namespace kelvora::reports {

inline constexpr const char* kNoMailCustomers = "No customers found for mailing list!";
inline constexpr const char* kNoActivityCustomers =
    "There are no standard customers/vendors entered yet.!";
inline constexpr const char* kNothingMarked = "No lines were selected!";

// Whether VENDORS holds a customer the list shows: numbered above 99, not deleted.
[[nodiscard]] bool hasListedCustomers(core::RunState& rs);

// The address labels of the marked customers over the open VENDORS in its current order, on the
// label printer (addrslb1 one a page, else the addrslbl sheet); the sheet position stored once
// they are really printed. "No lines were selected!" when none is marked. The labels made.
int printAddressLabels(core::RunState& rs, core::PrintServices& print,
                       const transactions::AddressMarks& marked);

// The activity list's lines, in order, through genform on the report printer with the list's
// heading and the order's footer; false after the refusal that no printer is installed.
bool printActivityList(core::RunState& rs, core::PrintServices& print,
                       const std::vector<std::string>& lines, CustomerOrder order);

}  // namespace kelvora::reports
