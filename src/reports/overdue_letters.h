#pragma once
// The reminder letters of the overdue list: PARAMS.warning with its placeholders filled for each
// ticket of the window that has an unticked line, printed one letter per ticket through the layout
// Blank over the one-row cursor BlankCurs. The optional outside program RVerify (program folder
// only) is told each customer written to and asked once afterwards to print its list.

#include <string>
#include <vector>

#include "core/print_report.h"
#include "core/run_state.h"
#include "reports/overdue_lines.h"

namespace kelvora::reports {

inline constexpr const char* kLetterLayout = "Blank";
inline constexpr const char* kAddressVerifier = "RVerify";
inline constexpr const char* kItemListHeading =
    "DueDate  ItemNo  Description               Transaction";

// What fills one letter's placeholders (stored text; the address as the letter shows it).
struct LetterFields {
    std::string date;
    std::string firstName;
    std::string lastName;
    std::string address;
    std::string nowDue;
    std::string itemList;
    std::string shop;
};

// The customer's address: address1, address2 when set, then "city, state zip", lines by CR LF.
[[nodiscard]] std::string letterAddress(const std::string& address1, const std::string& address2,
                                        const std::string& city, const std::string& state,
                                        const std::string& zip);
// `warning` with every placeholder replaced, as written (case counts).
[[nodiscard]] std::string letterText(const std::string& warning, const LetterFields& fields);

// Prints the letters of window `window` (unticking every ticket with an unticked line first);
// the number printed. None: the beep and the wait message. The list then shows every window.
int printLetters(core::RunState& rs, core::PrintServices& print, OverdueLists& lists, int window);

}  // namespace kelvora::reports
