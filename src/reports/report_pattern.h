#pragma once
// The pattern every list report follows: the report builds its finished text lines into the cursor
// PawnTemp (the line `xline` first, then the report's own columns), then shows them in the viewer,
// prints them through the list layout genform, or writes them to a text file under the standard
// header. The headings travel with the lines so that all three see the same ones.

#include <string>
#include <string_view>
#include <vector>

#include "core/print_report.h"
#include "core/report_values.h"
#include "core/run_state.h"

namespace kelvora::reports {

inline constexpr const char* kPawnTemp = "PawnTemp";
inline constexpr int kXlineWidth = 110;
inline constexpr const char* kListLayout = "genform";

// HeadLine0 (above the column heading), HeadLine (the column heading), FooterL (the report's title
// line) and PrintAddress (the shop's name and address head the printed report); stored text.
struct ReportHeadings {
    std::string headLine0;
    std::string headLine;
    std::string footerL;
    bool printAddress = false;
};

// The headings as the list layout reads them.
[[nodiscard]] core::ReportValues reportValues(const ReportHeadings& headings);

// The run's PawnTemp: made at construction (deleted rows hidden), closed at destruction. The
// caller's selected work area is kept.
class PawnTemp {
  public:
    explicit PawnTemp(core::RunState& rs, std::vector<dbf::ColumnInfo> columns = {},
                      int lineWidth = kXlineWidth);
    ~PawnTemp();
    PawnTemp(const PawnTemp&) = delete;
    PawnTemp& operator=(const PawnTemp&) = delete;

    [[nodiscard]] dbf::WorkArea& area() { return *area_; }
    // Appends a line; `values` fill the report's own columns in their order (the rest blank).
    void add(std::string_view line, std::vector<dbf::Value> values = {});
    // Every line shown, in order.
    [[nodiscard]] std::vector<std::string> lines();

  private:
    core::RunState& rs_;
    dbf::WorkArea* area_ = nullptr;
    dbf::Row blank_;
};

// The workstation's report printer (LOCAL.rep_prt), empty when none is set.
[[nodiscard]] QString reportPrinter(core::RunState& rs);

// Prints PawnTemp through genform on the report printer, one copy; false after the refusal that
// no printer is installed.
bool printPawnTemp(core::RunState& rs, core::PrintServices& services,
                   const ReportHeadings& headings, core::PrintOutcome* outcome = nullptr);

}  // namespace kelvora::reports
