#pragma once
// The chart module's entry: draws the chart two tables describe (chart_spec.h), in a modal window,
// or, when the properties hold "NoShow" and "Print", prints it on the given printer without
// showing it. The caller decides the printer and whether printing is only previewed.

#include <QString>
#include <functional>

#include "platform/os/status.h"
#include "platform/print/print_job.h"
#include "platform/print/render_plan.h"
#include "platform/ui/ui.h"

namespace kelvora::chart {

inline constexpr const char* kChartDocument = "Chart";

struct ChartPrinting {
    QString printer;           // empty: no printer is installed
    bool previewOnly = false;  // the page is previewed in place of printing (test mode)
    std::function<os::Status(const print::RenderPlan&, const print::PrintRequest&)> print;
    std::function<void(const print::RenderPlan&, const QString& title)> preview;
};

// Returns when the window is closed or the page sent. Errors: a table missing (NotFound) or
// unreadable (InvalidData), no printer for a chart to print (NotFound), a failed print.
[[nodiscard]] os::Status YorlChart(const QString& propertiesPath, const QString& dataPath,
                                   ui::Ui& ui, const ChartPrinting& printing);

}  // namespace kelvora::chart
