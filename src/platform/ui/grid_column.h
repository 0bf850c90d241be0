#pragma once
// What a table grid shows: bound columns (a field of the work area, read-only or edited through a
// cell editor) and computed columns (a callback per row), plus an optional colour per row.
// Callbacks see the row as read for the grid (GridRow), never the work area's current row, so
// painting never moves a record pointer.

#include <QColor>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/row_store.h"

namespace kelvora::ui {

// One row as the grid read it (the stored row, or the area's buffered view of its current row).
struct GridRow {
    uint32_t recno = 0;
    const dbf::Row& row;
    const std::vector<dbf::ColumnInfo>& columns;
    // The field's value by name (any case), nullptr when the layout has no such field.
    [[nodiscard]] const dbf::Value* field(std::string_view name) const {
        const int i = dbf::findColumn(columns, name);
        return i < 0 ? nullptr : &row.values[static_cast<size_t>(i)];
    }
};

struct GridColours {
    std::optional<QColor> foreground;
    std::optional<QColor> background;
};

using ComputeCell = std::function<QVariant(const GridRow&)>;
using ColourRow = std::function<GridColours(const GridRow&)>;
// Turns a typed password into what the table stores (a hash); the plain text goes no further.
using HashPassword = std::function<std::string(const QString& typed)>;

enum class CellEditor { None, Text, UpperText, Number, Password, Spinner, Check };

struct GridColumn {
    QString title;
    std::string field;                     // the bound field; empty for a computed column
    ComputeCell compute;                   // computed columns only
    CellEditor editor = CellEditor::None;  // None: read-only
    // Numeric display and the Number editor, e.g. "###.##"; without one the editor takes the
    // field's width and places.
    QString numberMask;
    int spinMinimum = 0;
    int spinMaximum = 99;
    HashPassword hashPassword;  // Password columns

    [[nodiscard]] bool computed() const noexcept { return field.empty(); }

    [[nodiscard]] static GridColumn bound(QString title, std::string field,
                                          CellEditor editor = CellEditor::None) {
        GridColumn c;
        c.title = std::move(title);
        c.field = std::move(field);
        c.editor = editor;
        return c;
    }
    [[nodiscard]] static GridColumn computedColumn(QString title, ComputeCell compute) {
        GridColumn c;
        c.title = std::move(title);
        c.compute = std::move(compute);
        return c;
    }
};

}  // namespace kelvora::ui
