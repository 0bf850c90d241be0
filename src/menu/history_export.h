#pragma once
// "Copy History to XL file": every HISTORY row that is not deleted, in record order, into an
// Excel 97 workbook; the category shown by its first level's description (cut to 12).

#include <QString>

namespace kelvora::core {
class RunState;
}

namespace kelvora::menu {

// What the clerk is told once the workbook is written.
[[nodiscard]] QString historyCopiedText(const QString& path, int rows);

// Writes the workbook; false with `error` set when the file could not be written (an older
// file of that name is then left as it was). `rows`, when given, gets the history rows written.
bool writeHistoryXls(core::RunState& rs, const QString& path, QString& error, int* rows = nullptr);

// The menu command: the save dialog, then the workbook, then where it went and how many rows it
// holds. False when cancelled or failed.
bool exportHistory(core::RunState& rs);

}  // namespace kelvora::menu
