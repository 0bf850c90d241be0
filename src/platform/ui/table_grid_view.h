#pragma once
// A table grid on screen: whole rows selected, the current row kept as one with the work area's
// record pointer (the user moves the row and the pointer follows; code moves the pointer and calls
// followPointer(), which the refresh and a re-sort do too), header clicks sorting by tag.

#include <QTableView>

#include "platform/ui/table_grid_model.h"

namespace kelvora::ui {

class TableGridView final : public QTableView {
    Q_OBJECT
  public:
    explicit TableGridView(TableGridModel* model, QWidget* parent = nullptr);

    [[nodiscard]] TableGridModel* gridModel() const noexcept { return model_; }
    // Selects the row of the area's record pointer (or nothing when the pointer is on no shown
    // row).
    void followPointer();

  private:
    void currentRowChosen(const QModelIndex& current);
    // The user reached the top of a run that does not start at the first row: the rows before it
    // come in and the view keeps showing what it showed.
    void fetchEarlierAtTop();

    TableGridModel* model_;
    bool following_ = false;
};

}  // namespace kelvora::ui
