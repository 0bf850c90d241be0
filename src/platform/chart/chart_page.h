#pragma once
// The printed chart: one landscape Letter page with the page heading where PrintPageText places
// it and the chart filling the rest within half-inch margins.

#include "chart_spec.h"
#include "platform/print/render_plan.h"

namespace kelvora::chart {

[[nodiscard]] print::RenderPlan chartPage(const ChartSpec& spec);

}  // namespace kelvora::chart
