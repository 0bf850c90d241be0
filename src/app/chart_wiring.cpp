#include "app/chart_wiring.h"

#include <memory>

#include "core/record_fields.h"
#include "platform/chart/yorl_chart.h"
#include "platform/os/code_page.h"
#include "platform/print/printers.h"
#include "platform/ui/hot_keys.h"

namespace kelvora::app {

namespace {

struct SystemPrinting {
    print::SystemPrinterCatalog printers;
    core::SystemReportOutput output;
    core::PrintServices services{printers, output};
};

// No hot key runs while the chart is on screen or being printed.
class HotKeysOff {
  public:
    explicit HotKeysOff(core::RunState& rs) : rs_(rs) {
        rs_.ui().hotKeys().push();
        rs_.ui().hotKeys().clearAll();
    }
    ~HotKeysOff() { rs_.ui().hotKeys().pop(); }
    HotKeysOff(const HotKeysOff&) = delete;
    HotKeysOff& operator=(const HotKeysOff&) = delete;

  private:
    core::RunState& rs_;
};

QString reportPrinterChoice(core::RunState& rs) {
    const dbf::WorkArea* local = rs.db().area("LOCAL");
    if (!local || local->eof()) return {};
    return os::decodeText(core::textOf(*local, "REP_PRT"));
}

int drawChart(core::RunState& rs, core::PrintServices& services, const QString& propertiesPath,
              const QString& dataPath) {
    chart::ChartPrinting printing;
    printing.printer = core::printerOfChoice(services.printers, reportPrinterChoice(rs));
    printing.previewOnly = core::previewsReports(rs);
    printing.print = [&services](const print::RenderPlan& plan,
                                 const print::PrintRequest& request) {
        return services.output.print(plan, request);
    };
    printing.preview = [&services](const print::RenderPlan& plan, const QString& title) {
        services.output.preview(plan, title);
    };
    os::Status drawn;
    {
        HotKeysOff keysOff(rs);
        drawn = chart::YorlChart(propertiesPath, dataPath, rs.ui(), printing);
    }
    if (drawn) return 0;
    rs.ui().box(QLatin1String(kChartFailedText) + drawn.message(), QStringLiteral("Notice!"),
                ui::box::kOk);
    return 1;
}

}  // namespace

void wireChart(core::RunState& state, core::PrintServices* services) {
    std::shared_ptr<SystemPrinting> own;
    if (!services) {
        own = std::make_shared<SystemPrinting>();
        services = &own->services;
    }
    state.hooks.yorlChart = [own, services](core::RunState& rs, const QString& propertiesPath,
                                            const QString& dataPath) {
        return drawChart(rs, *services, propertiesPath, dataPath);
    };
}

}  // namespace kelvora::app
