#include "chart_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "chart_view.h"

namespace kelvora::chart {

ChartWindow::ChartWindow(const ChartSpec& spec, QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(spec.title.isEmpty() ? QStringLiteral("Chart") : spec.title);
    setDecoration({.closeBox = true});
    resize(820, 580);

    view_ = new QChartView(buildChart(spec).release(), this);
    view_->setRenderHint(QPainter::Antialiasing);
    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, [this] { done(0); });
    setEscapeButton(close_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
}

}  // namespace kelvora::chart
