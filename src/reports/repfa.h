#pragma once
// The firearm log report `repfa`: the main window hidden and the hot keys saved and cleared for
// the run, VENDORS and FALOG borrowed, PawnTemp made, the form "Firearms Log Report" run; all
// given back however it ends. The run builds the lines (GetLines) and makes the outputs the form
// asks for: view, print or a text file.

#include <QString>

#include "core/print_report.h"
#include "core/run_state.h"
#include "reports/falog_lines.h"
#include "reports/report_pattern.h"

namespace kelvora::reports {

inline constexpr const char* kScanningData = "Scanning data for report. Please Wait...";
inline constexpr const char* kFalogHelp = "GunLog.htm";

// The restrictions of the form and whether one customer is to be chosen at each output.
struct FalogChoice {
    FalogRestrictions restrict;
    bool oneCustomer = false;
};

class FalogRun {
  public:
    FalogRun(core::RunState& rs, core::PrintServices& print);

    // A restriction changed: the next output builds the lines anew.
    void changed() { stale_ = true; }
    // Builds the lines into PawnTemp, or keeps the last build when nothing changed since. With one
    // customer the customer selection opens first and the lines are always built; false when it
    // was left without a choice.
    bool GetLines(const FalogChoice& choice);

    void view(const FalogChoice& choice);
    // False when nothing printed (the selection left, no printer).
    bool print(const FalogChoice& choice);
    // The save dialog, then the file; false when nothing was saved.
    bool saveToFile(const FalogChoice& choice);

    [[nodiscard]] PawnTemp& temp() { return temp_; }

  private:
    core::RunState& rs_;
    core::PrintServices& print_;
    PawnTemp temp_;
    bool stale_ = true;
};

// The file's title: "GunLog REPORT for " and the day, or "from " ... " to " ...; two-digit years.
[[nodiscard]] std::string gunLogTitle(const FalogRestrictions& restrict,
                                      const ui::DateFormat& dates);

// The program from the Reports menu.
void repfa(core::RunState& rs, core::PrintServices& print);

}  // namespace kelvora::reports
