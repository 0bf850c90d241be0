#pragma once
// "Copy History to XL file": every HISTORY row that is not deleted, in record order, into an
// Excel 97 workbook; the category shown by its first level's description (cut to 12).

#include <QString>

namespace kelvora::core {
class RunState;
}

namespace kelvora::menu {

// Writes the workbook; false with `error` set when the file could not be written (an older
// file of that name is then left as it was).
bool writeHistoryXls(core::RunState& rs, const QString& path, QString& error);

// The menu command: the save dialog, then the workbook. False when cancelled or failed.
bool exportHistory(core::RunState& rs);

}  // namespace kelvora::menu
