#include "chart_view.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QFont>
#include <QGraphicsScene>
#include <QHorizontalStackedBarSeries>
#include <QPainter>
#include <QStringList>
#include <QValueAxis>
#include <algorithm>

namespace kelvora::chart {

namespace {

// The category axis keeps one of equal names (and none that is null), which would put the bars
// after it against the wrong rows: a repeated name gets trailing blanks, which do not show.
QString uniqueLabel(const QString& name, const QStringList& taken) {
    QString label = name.isNull() ? QStringLiteral("") : name;
    while (taken.contains(label))
        label += QLatin1Char(' ');
    return label;
}

}  // namespace

std::unique_ptr<QChart> buildChart(const ChartSpec& spec) {
    auto chart = std::make_unique<QChart>();
    chart->setTitle(spec.title);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();

    // A bar set colours all its bars alike, so each bar is a set of its own (in the rows' order),
    // holding its value at its own category and 0 elsewhere; stacked, every bar keeps the full
    // width of its row. Category 0 is drawn at the bottom: the first row takes the last one.
    auto* series = new QHorizontalStackedBarSeries;
    series->setName(spec.seriesTitle);
    const auto count = static_cast<qsizetype>(spec.bars.size());
    QStringList categories(count);
    qint64 low = 0;
    qint64 high = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const ChartBar& bar = spec.bars[static_cast<size_t>(i)];
        const qsizetype position = count - 1 - i;
        auto* set = new QBarSet(bar.category);
        for (qsizetype j = 0; j < count; ++j)
            set->append(j == position ? qreal(bar.value) : 0.0);
        set->setColor(bar.color);
        set->setBorderColor(bar.color);
        series->append(set);
        categories[position] = uniqueLabel(bar.category, categories);
        low = std::min(low, bar.value);
        high = std::max(high, bar.value);
    }
    chart->addSeries(series);

    auto* rows = new QBarCategoryAxis;
    rows->append(categories);
    chart->addAxis(rows, Qt::AlignLeft);
    series->attachAxis(rows);

    auto* values = new QValueAxis;
    values->setTitleText(spec.axisTitle);
    values->setLabelFormat(QStringLiteral("%.0f"));
    values->setRange(qreal(low), qreal(high == low ? low + 1 : high));
    values->applyNiceNumbers();
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);
    return chart;
}

QImage renderChart(const ChartSpec& spec, const QSizeF& size, qreal pixelRatio) {
    QImage image((size * pixelRatio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    QGraphicsScene scene;
    std::unique_ptr<QChart> chart = buildChart(spec);
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    scene.addItem(chart.get());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    painter.end();
    scene.removeItem(chart.get());
    return image;
}

}  // namespace kelvora::chart
