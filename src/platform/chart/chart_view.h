#pragma once
// A chart description made into a Qt chart: horizontal bars top to bottom in the data rows' order,
// each in its row's colour, the categories on the left, the value axis with its title below.

#include <QChart>
#include <QImage>
#include <QSizeF>
#include <memory>

#include "chart_spec.h"

namespace kelvora::chart {

[[nodiscard]] std::unique_ptr<QChart> buildChart(const ChartSpec& spec);

// The chart drawn on a white image of `size` (device-independent pixels) at `pixelRatio` device
// pixels each, for printing and for tests.
[[nodiscard]] QImage renderChart(const ChartSpec& spec, const QSizeF& size, qreal pixelRatio = 1);

}  // namespace kelvora::chart
