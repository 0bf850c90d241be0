#pragma once
// What keeps a grid's columns from showing their headings and values: a heading or a value wider
// than its column (the style elides it), a value aligned otherwise than its heading, columns that
// run past the grid's view. One line per fault; empty when every column fits.

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <utility>

namespace kelvora::testing {

inline QStringList gridMisfits(const QTableView& view, int rowsToMeasure = 20) {
    QStringList found;
    const QAbstractItemModel& model = *view.model();
    const QHeaderView& header = *view.horizontalHeader();
    QStyle& style = *view.style();
    const int headerMargin = style.pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const int cellMargin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const auto horizontal = [](const QVariant& alignment, Qt::Alignment otherwise) {
        const Qt::Alignment a = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : otherwise;
        return a & Qt::AlignHorizontal_Mask;
    };
    for (int column = 0; column < model.columnCount(); ++column) {
        if (view.isColumnHidden(column)) continue;
        const QString heading = model.headerData(column, Qt::Horizontal).toString();
        const int width = header.sectionSize(column);
        if (header.fontMetrics().horizontalAdvance(heading) + 2 * headerMargin > width)
            found << QStringLiteral("heading \"%1\" elided in %2 px").arg(heading).arg(width);
        const Qt::Alignment headingAlignment =
            horizontal(model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole),
                       header.defaultAlignment());
        bool misaligned = false;
        for (int row = 0; row < std::min(model.rowCount(), rowsToMeasure); ++row) {
            const QModelIndex at = model.index(row, column);
            const QString value = at.data().toString();
            if (view.fontMetrics().horizontalAdvance(value) + 2 * cellMargin > width)
                found << QStringLiteral("value \"%1\" of \"%2\" elided in %3 px")
                             .arg(value, heading)
                             .arg(width);
            const Qt::Alignment valueAlignment =
                horizontal(at.data(Qt::TextAlignmentRole), Qt::AlignLeft);
            if (valueAlignment != headingAlignment && !std::exchange(misaligned, true))
                found << QStringLiteral("values of \"%1\" aligned %2, the heading %3")
                             .arg(heading)
                             .arg(int(valueAlignment))
                             .arg(int(headingAlignment));
        }
    }
    if (header.length() > view.viewport()->width())
        found << QStringLiteral("columns %1 px wide in a view of %2 px")
                     .arg(header.length())
                     .arg(view.viewport()->width());
    return found;
}

}  // namespace kelvora::testing
