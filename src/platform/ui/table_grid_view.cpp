#include "platform/ui/table_grid_view.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include "platform/ui/grid_delegate.h"

namespace kelvora::ui {

TableGridView::TableGridView(TableGridModel* model, QWidget* parent)
    : QTableView(parent), model_(model) {
    setModel(model);
    setItemDelegate(new GridDelegate(*model, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The header chooses a tag; Qt's own sorting would sort at once and keep an indicator the
    // tag does not follow.
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { model_->sort(section, Qt::AscendingOrder); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { currentRowChosen(current); });
    // At the top of a run that does not start at the first row, the rows before it come in and
    // the view keeps showing what it showed.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != verticalScrollBar()->minimum() || !model_->canFetchEarlier()) return;
        QTimer::singleShot(0, this, [this] {
            if (verticalScrollBar()->value() != verticalScrollBar()->minimum()) return;
            const int added = model_->fetchEarlier();
            updateGeometries();  // the scroll bar's range takes in the new rows first
            verticalScrollBar()->setValue(verticalScrollBar()->value() + added);
        });
    });
    connect(model, &TableGridModel::reloaded, this, &TableGridView::followPointer);
    connect(model, &TableGridModel::refreshed, this, &TableGridView::followPointer);
}

void TableGridView::currentRowChosen(const QModelIndex& current) {
    if (following_ || !current.isValid()) return;
    (void)model_->moveToRow(current.row());  // an unreadable row leaves the pointer where it was
}

void TableGridView::followPointer() {
    const std::optional<int> row = model_->pointerRow();
    following_ = true;
    if (row) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex target = model_->index(*row, column);
        selectionModel()->setCurrentIndex(
            target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(target);
    } else {
        selectionModel()->clearSelection();
    }
    following_ = false;
}

}  // namespace kelvora::ui
