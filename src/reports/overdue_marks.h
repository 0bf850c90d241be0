#pragma once
// The ticks of the overdue list: which lines can be ticked (data lines of a window of 0 or less
// whose item is not held), a click (alone or for the whole ticket), "Mark All", the days filter,
// and the ticks a reminder letter takes away.

#include <cstdint>
#include <string>

#include "platform/dbf/workarea.h"

namespace kelvora::reports {

// PawnTemp shows the lines of one window, or of every window loaded.
void showWindow(dbf::WorkArea& lines, int window);
void showEveryWindow(dbf::WorkArea& lines);

// Whether the current line may be ticked.
[[nodiscard]] bool tickable(const dbf::WorkArea& lines);

// A click on line `recno`: its tick turns over; with `group`, every shown tickable line of its
// ticket takes the new tick. Nothing on a line that can't be ticked.
void clickMark(dbf::WorkArea& lines, uint32_t recno, bool group);

// "Mark All": on ticks every shown tickable line, off unticks every shown line; nothing while the
// window is above 0.
void markAll(dbf::WorkArea& lines, bool on, int window);

// Every ticket with an unticked shown line loses all its shown ticks.
void untickPartTickets(dbf::WorkArea& lines);

// The ticked data lines of a window.
[[nodiscard]] int tickedCount(dbf::WorkArea& lines, int window);

}  // namespace kelvora::reports
