#pragma once
// The selection and entry grid GenSel, driven by its parameter string (gensel_params.h): a grid
// over the alias with the buttons the modifiers ask for. While it is open deleted rows are hidden
// program-wide; closing puts the switch, the alias's position and buffering back.

#include <QString>

#include "core/gensel_params.h"
#include "core/run_state.h"
#include "platform/ui/grid_column.h"

namespace kelvora::core {

inline constexpr const char* kRecordSelectionMade = "RecordSelectionMade";

struct GenSelOptions {
    QString topLine;           // shown above the grid; nothing when empty
    double widthFactor = 1.0;  // scales the field part of every column's width
    // P + n columns: what a typed text is stored as; without it those columns take no edits.
    ui::HashPassword hashPassword;
};

// "RecordSelectionMade" after Select or OK, empty after Exit, Cancel, Esc or the close box. The
// caller reads the chosen or edited row from the alias.
QString GenSel(RunState& rs, const QString& parameters, const GenSelOptions& options = {});

// AddNew: a deleted row of the area is recalled and reused when there is one, else a row is
// appended; every field of that row is blanked and it becomes current.
[[nodiscard]] dbf::Status genSelAddNew(dbf::WorkArea& area);

}  // namespace kelvora::core
