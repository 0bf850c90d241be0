#pragma once
// The menu's own commands that work on the shop's tables: deleting the main window's current
// row, the reindex and pack with the erase of orphaned item photos, the change-log view and the
// photo viewer's file choice. Each is a plain function over the run, so tests call it directly.

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvora::core {
class RunState;
}

namespace kelvora::menu {

// "Delete Record": the current row of the main window's page (RunState::brno).
enum class DeleteOutcome { NotOnTop, NoRow, Held, MiscItem, Cancelled, Deleted };
DeleteOutcome deleteRecord(core::RunState& rs);

// The change-log action of a deleted row.
[[nodiscard]] std::string deleteAction(int page, const std::string& trxType);

// Erases the photo folder's item photos ("I*.jpg", any case) whose item has no row in MERCH,
// LAYAWAY or PAWN; the number erased. A look-up that fails keeps every file.
int deleteorphanphotos(core::RunState& rs);

// What a clean Reindex/Pack says: the tables it packed and reindexed, and the item photos it
// erased when there were any.
[[nodiscard]] QString reindexPackDoneText(const std::vector<std::string>& tables, int photosErased);

// "Reindex/Pack Data Files": false when refused (another user logged in). The main window is
// closed before and opened again after, through the run's steps.
bool reindexPack(core::RunState& rs);

// "Employee record modifications": the AMD table read-only in GenSel; false when there is none.
bool changeLogView(core::RunState& rs);

// "View Photo": the JPG file chosen in the photo folder, nullopt when none was chosen.
[[nodiscard]] std::optional<QString> choosePhoto(core::RunState& rs);

}  // namespace kelvora::menu
