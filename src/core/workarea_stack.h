#pragma once
// Borrowing tables: every procedure that needs a table takes it with UseFile and gives it back with
// EndFile, which leave the caller's work area, order, filter and record as they were. Both are
// built on the work-area stack: savedb pushes the selected work area's state, restoredb pops the
// top entry and restores it. The stack starts with one blank entry at the bottom; popping past it
// means the UseFile/EndFile pairs are broken, and the program ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::core {

class RunState;

// Pushes the state of the selected work area.
void savedb(RunState& state, std::string_view tag = {});
// Pops the top entry and restores it; on an empty stack ends the program.
void restoredb(RunState& state);

// Borrows a table (a name, or a path to a table file): the caller's state is pushed, the table's
// work area selected (opened shared when it is not open), its own state pushed and, when `order`
// is given and not empty, that order set. The table is left selected.
void UseFile(RunState& state, std::string_view table, std::optional<std::string_view> order = {},
             std::string_view tag = {});
// Gives a borrowed table back: its own state is restored, the table closed when `close` is passed
// (whatever its value), then the caller's state restored.
void EndFile(RunState& state, std::string_view table, std::optional<bool> close = {});

// Goes to a record number of the selected work area, clamped (see WorkArea::jumpTo).
int64_t jumpto(RunState& state, int64_t recno);

// The number of entries on the stack, the blank bottom one included (0 before the first push).
[[nodiscard]] size_t stackDepth(const RunState& state);

}  // namespace kelvora::core
