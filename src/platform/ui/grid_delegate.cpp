#include "platform/ui/grid_delegate.h"

#include <QSpinBox>
#include <algorithm>
#include <optional>

#include "platform/ui/date_format.h"
#include "platform/ui/number_mask.h"
#include "platform/ui/table_grid_model.h"
#include "platform/ui/text_controls.h"

namespace kelvora::ui {
namespace {

// A number cell without a mask of its own edits in its field's shape (N(8,2): "#####.##"), so
// every place the field stores is typed and stored exactly.
std::optional<NumberMask> fieldMask(const dbf::ColumnInfo* info) {
    if (info == nullptr) return std::nullopt;
    int whole = 0;
    int places = 0;
    switch (info->type) {
        case 'N':
        case 'F':
            places = info->decimals;
            whole = info->width - (places > 0 ? places + 1 : 0);
            break;
        case 'I':
            whole = 10;  // a 32-bit integer
            break;
        case 'Y':
            whole = 15;  // a currency field: a 64-bit count of ten-thousandths
            places = 4;
            break;
        default:
            return std::nullopt;
    }
    QString mask(std::max(whole, 1), QLatin1Char('#'));
    if (places > 0) mask += QLatin1Char('.') + QString(places, QLatin1Char('#'));
    // A table's field may hold a negative number.
    const std::optional<NumberMask> shape = NumberMask::parse(mask);
    return shape ? std::optional<NumberMask>(shape->allowingSign()) : std::nullopt;
}

}  // namespace

GridDelegate::GridDelegate(const TableGridModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const GridColumn& column = model_.gridColumns()[static_cast<size_t>(index.column())];
    const dbf::ColumnInfo* info = model_.fieldInfo(index.column());
    switch (column.editor) {
        case CellEditor::Text:
        case CellEditor::UpperText: {
            auto* box = new TextBox(parent);
            box->setUpperCase(column.editor == CellEditor::UpperText);
            if (info && info->type == 'C') box->setMaxLength(info->width);
            return box;
        }
        case CellEditor::Number: {
            std::optional<NumberMask> mask = NumberMask::parse(column.numberMask);
            if (!mask) mask = fieldMask(info);
            if (mask) return new MaskedNumberEdit(*mask, parent);
            break;
        }
        case CellEditor::Password:
            return new PasswordBox(parent);
        case CellEditor::Spinner: {
            auto* spin = new QSpinBox(parent);
            spin->setRange(column.spinMinimum, column.spinMaximum);
            return spin;
        }
        case CellEditor::Check:
        case CellEditor::None:
            return nullptr;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (qobject_cast<PasswordBox*>(editor)) return;  // starts empty: the hash is never shown
    if (auto* number = qobject_cast<MaskedNumberEdit*>(editor)) {
        const QString exact = index.data(TableGridModel::kDecimalTextRole).toString();
        number->setDecimalValue(dbf::Decimal::parse(exact.toStdString()).value_or(dbf::Decimal()));
        return;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        spin->setValue(index.data(Qt::EditRole).toInt());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    if (auto* password = qobject_cast<PasswordBox*>(editor)) {
        model->setData(index, password->typed(), Qt::EditRole);
        return;
    }
    if (auto* number = qobject_cast<MaskedNumberEdit*>(editor)) {
        model->setData(index, number->valueText(), Qt::EditRole);
        return;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        spin->interpretText();
        model->setData(index, spin->value(), Qt::EditRole);
        return;
    }
    if (auto* box = qobject_cast<TextBox*>(editor)) {
        model->setData(index, box->value(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

QString GridDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    if (value.typeId() == QMetaType::QDate) {
        const QDate date = value.toDate();
        // An invalid date shows as an empty cell.
        return date.isValid() ? DateFormat::fromLocale().text(date, YearDigits::Four) : QString();
    }
    return QStyledItemDelegate::displayText(value, locale);
}

}  // namespace kelvora::ui
