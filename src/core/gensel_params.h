#pragma once
// The parameter string of the selection and entry grid: modifiers | caption | alias | return
// alias | fields | titles, and what each modifier word does to the buttons and columns.

#include <QString>
#include <QStringList>
#include <set>

namespace kelvora::core {

inline constexpr int kGenSelMaxFields = 10;

struct GenSelParams {
    // Buttons.
    bool select = false;         // S or SOK
    bool selectReadsOk = false;  // SOK
    bool exitReadsCancel = false;
    bool edit = false;
    bool addNew = false;
    bool remove = false;
    bool undoRow = false;  // U
    QString helpFile;      // HLP + file name; empty: no Help button
    // Grid.
    bool readOnly = false;
    bool disable = false;
    std::set<int> enabledColumns;  // 1..10: editable and enabled whatever READONLY or DISABLE say
    bool tagSort = false;
    bool view = false;
    std::set<int> upperColumns;   // U + n
    std::set<int> maskedColumns;  // P + n

    QString caption;
    QString alias;
    QString returnAlias;
    QStringList fields;  // trimmed, in column order
    QStringList titles;

    [[nodiscard]] QString selectCaption() const {
        return selectReadsOk ? QStringLiteral("OK") : QStringLiteral("Select");
    }
    [[nodiscard]] QString exitCaption() const {
        return exitReadsCancel ? QStringLiteral("Cancel") : QStringLiteral("Exit");
    }
    // The form's title: the caption with one blank in front.
    [[nodiscard]] QString title() const { return QLatin1Char(' ') + caption; }
    // When every title is empty the grid has no header row.
    [[nodiscard]] bool headerRow() const;
    // Column n (1-based) takes edits: always when listed by number; otherwise unless the grid is
    // read-only (before Edit is pressed) or disabled.
    [[nodiscard]] bool columnEditable(int column, bool editPressed) const;
    // Whether row buffering is used while open (U, not with VIEW).
    [[nodiscard]] bool rowBuffered() const { return undoRow && !view; }
};

[[nodiscard]] GenSelParams parseGenSel(const QString& parameters);

// A bound column's width in pixels: the largest of 36, the field width x 9 x the width factor and
// the title's length x 7.5.
[[nodiscard]] int genSelColumnWidth(int fieldWidth, const QString& title, double widthFactor);

}  // namespace kelvora::core
