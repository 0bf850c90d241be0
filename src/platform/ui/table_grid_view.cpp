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
    // Only the user's scrolling asks for earlier rows: a reset or a jump that lands at the top
    // of a run must not read more.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int) { QTimer::singleShot(0, this, &TableGridView::fetchEarlierAtTop); });
    connect(model, &TableGridModel::reloaded, this, &TableGridView::followPointer);
    connect(model, &TableGridModel::refreshed, this, &TableGridView::followPointer);
}

void TableGridView::fetchEarlierAtTop() {
    if (verticalScrollBar()->value() != verticalScrollBar()->minimum()) return;
    if (!model_->canFetchEarlier()) return;
    const int added = model_->fetchEarlier();
    updateGeometries();  // the scroll bar's range takes in the new rows first
    verticalScrollBar()->setValue(verticalScrollBar()->value() + added);
}

void TableGridView::currentRowChosen(const QModelIndex& current) {
    if (following_ || !current.isValid()) return;
    if (current.row() == 0) QTimer::singleShot(0, this, &TableGridView::fetchEarlierAtTop);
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
