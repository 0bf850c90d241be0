#pragma once
// What a chart shows, read from its two tables: the properties (`chartno`, `dataset`,
// `chartprop`, `value`: one property a row, chart 0 the printed page's) and the data (`chartno`,
// `x_value`, then `set1_value`, `color1` and the further data sets). Only the first data set is
// drawn: one bar per data row of the chart, in the row's own colour.

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

#include "platform/os/status.h"

namespace kelvora::chart {

struct ChartBar {
    QString category;  // x_value
    qint64 value = 0;  // a whole number; a value that is no number counts 0
    QColor color;
};

// "Text;left;top;font;size;style": a heading on the printed page, its offsets in hundredths of an
// inch from the paper's top-left corner; the style letters B, I and U make it bold, italic,
// underlined.
struct PageText {
    QString text;
    int left = 0;
    int top = 0;
    QString font = QStringLiteral("Arial");
    double pointSize = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct ChartSpec {
    QString style;        // ChartStyle: "HorizBar;1" (the only style drawn)
    QString title;        // TopTitle
    QString axisTitle;    // BottomAxisTitle: under the value axis
    QString seriesTitle;  // DataSetTitle of data set 1
    std::optional<PageText> pageText;
    bool noShow = false;
    bool print = false;
    std::vector<ChartBar> bars;

    // "NoShow" and "Print" both given: printed, never shown.
    [[nodiscard]] bool printsWithoutShowing() const { return noShow && print; }
};

// The heading of a PrintPageText value; the text alone (default placing and font) when the value
// has fewer parts, nullopt for an empty value.
[[nodiscard]] std::optional<PageText> parsePageText(const QString& value);

// A bar's value from its text: a whole number, blanks around it ignored; anything else is 0.
[[nodiscard]] qint64 barValue(const QString& text);

// Reads both tables (shared, read-only). A table that is missing, unreadable or lacks a field the
// chart needs is an error naming it; a style other than horizontal bars is refused.
[[nodiscard]] os::Result<ChartSpec> readChartSpec(const QString& propertiesPath,
                                                  const QString& dataPath);

}  // namespace kelvora::chart
