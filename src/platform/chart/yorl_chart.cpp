#include "yorl_chart.h"

#include "chart_page.h"
#include "chart_spec.h"
#include "chart_window.h"

namespace kelvora::chart {

os::Status YorlChart(const QString& propertiesPath, const QString& dataPath, ui::Ui& ui,
                     const ChartPrinting& printing) {
    auto spec = readChartSpec(propertiesPath, dataPath);
    if (!spec) return spec.status();
    if (!spec->printsWithoutShowing()) {
        ChartWindow window(*spec);
        (void)ui.runModal(window);
        return {};
    }
    if (printing.printer.trimmed().isEmpty())
        return {os::ErrorCode::NotFound, QStringLiteral("No printer installed.")};
    const print::RenderPlan plan = chartPage(*spec);
    const QString document = QLatin1String(kChartDocument);
    if (printing.previewOnly) {
        if (printing.preview) printing.preview(plan, document);
        return {};
    }
    if (!printing.print) return {os::ErrorCode::NotFound, QStringLiteral("No printer installed.")};
    print::PrintRequest request;
    request.printerName = printing.printer.trimmed();
    request.documentName = document;
    return printing.print(plan, request);
}

}  // namespace kelvora::chart
