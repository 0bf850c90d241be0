#pragma once
// Cell editors of a table grid, chosen per column: text (held to the field width), upper-case text,
// a masked number, a password box that writes a hash and never shows the stored one, a spinner
// held to its range. Check-box columns need no editor (the model toggles them).

#include <QStyledItemDelegate>

namespace kelvora::ui {

class TableGridModel;

class GridDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit GridDelegate(const TableGridModel& model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    // Dates in the program's own format (two-digit day and month, "/", four-digit year).
    QString displayText(const QVariant& value, const QLocale& locale) const override;

  private:
    const TableGridModel& model_;
};

}  // namespace kelvora::ui
