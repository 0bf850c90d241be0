#pragma once
// Every printed page goes through PrintReport: it picks the printer, tells label layouts from
// report layouts by name ("LB" in the layout's own name, any case), prints reports through the
// temporary copy `temprep` whose print settings are only "COPIES=n" (so all copies go as one job
// with the printer's own defaults), and previews instead of printing in test mode (the marker
// files TESTMODE, or lblpreview for labels only, in the data folder or the program folder) and,
// for reports, while the main window's store-transfer box is ticked.

#include <QString>
#include <string_view>

#include "core/report_values.h"
#include "core/run_state.h"
#include "platform/os/status.h"
#include "platform/print/print_job.h"
#include "platform/print/printers.h"
#include "platform/print/render_plan.h"

namespace kelvora::core {

inline constexpr const char* kDefaultPrinterChoice = "Windows default printer";

// Where planned pages go: the printer or the on-screen preview.
class ReportOutput {
  public:
    virtual ~ReportOutput() = default;
    [[nodiscard]] virtual os::Status print(const print::RenderPlan& plan,
                                           const print::PrintRequest& request) = 0;
    virtual void preview(const print::RenderPlan& plan, const QString& title) = 0;
};

// The real printers (print::printPlan) and the print preview dialog.
class SystemReportOutput final : public ReportOutput {
  public:
    [[nodiscard]] os::Status print(const print::RenderPlan& plan,
                                   const print::PrintRequest& request) override;
    void preview(const print::RenderPlan& plan, const QString& title) override;
};

struct PrintServices {
    const print::PrinterCatalog& printers;
    ReportOutput& output;
};

// True when the layout's own name (after the last "/" or "\") holds "LB" in any case.
[[nodiscard]] bool isLabelLayout(const QString& layout);

// The layout file of a name with or without a folder (".kly" added): a name with a folder is
// looked up there, a bare name in the program folder and then the data folder.
[[nodiscard]] std::optional<QString> findLayoutFile(const RunState& rs, const QString& layout);

// True when report pages are previewed in place of printing: in test mode (TESTMODE) and while the
// store-transfer box is ticked.
[[nodiscard]] bool previewsReports(const RunState& rs);
// True when label pages are previewed in place of printing: TESTMODE or lblpreview.
[[nodiscard]] bool previewsLabels(const RunState& rs);

// The printer a stored choice names: the system's default for kDefaultPrinterChoice, else the name
// itself (blanks off); empty when there is none.
[[nodiscard]] QString printerOfChoice(const print::PrinterCatalog& printers, const QString& choice);

// What a PrintReport call did: a refusal (no printer), pages sent to the printer, or a preview in
// their place.
enum class PrintOutcome { Refused, Printed, Previewed };

// Prints `layout` over the rows of `alias` (selected before, still selected after). An empty
// printer choice shows "Cannot print " + what + ". No printer installed." and prints nothing.
// `copies` counts for reports only. True when the pages were printed or previewed; false after the
// refusal. A missing layout or a failed print is an unexpected failure (os::ProgramError).
// `values` are named values for the layout beside the run's own (lists read as name[n]).
// `outcome`, when given, tells a print from a preview and a refusal.
bool PrintReport(RunState& rs, PrintServices& services, const QString& layout,
                 const QString& printer, const QString& what, int copies, std::string_view alias,
                 const ReportValues& values = {}, PrintOutcome* outcome = nullptr);

}  // namespace kelvora::core
