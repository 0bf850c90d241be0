#pragma once
// The chart on screen: a modal window with the chart and a Close button (Esc closes too).

#include <QChartView>

#include "chart_spec.h"
#include "platform/ui/form.h"

class QPushButton;

namespace kelvora::chart {

class ChartWindow : public ui::Form {
    Q_OBJECT
  public:
    explicit ChartWindow(const ChartSpec& spec, QWidget* parent = nullptr);

    [[nodiscard]] QChartView* view() const { return view_; }
    [[nodiscard]] QPushButton* closeButton() const { return close_; }

  private:
    QChartView* view_;
    QPushButton* close_;
};

}  // namespace kelvora::chart
