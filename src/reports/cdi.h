#pragma once
// CDI, the starting cash of each workstation's cash drawer by day: made by the first change, then
// one row per station and day, found by the tag Stn_date (the station in 2 characters, then the
// day as YYYYMMDD). Rows are never deleted.

#include <QDate>
#include <functional>
#include <string>

#include "core/run_state.h"
#include "core/table_definition.h"
#include "platform/dbf/decimal.h"

namespace kelvora::reports {

// Not in the shop catalogue: the table is made by its first change, not with the data.
[[nodiscard]] core::TableDefinition cdiDefinition();

// The Stn_date key of a station and day.
[[nodiscard]] std::string stationDayKey(int station, const QDate& day);

// The starting cash of the station and day; 0.00 without CDI or its row. CDI is closed after.
[[nodiscard]] dbf::Decimal GetStnData(core::RunState& rs, int station, const QDate& day);

// Who entered the starting cash and when ("NN NAME YYYY-MM-DD HH:MM", "Unknown" for a user USERS
// does not hold), then "(Mod " + who changed it last and when + ")"; empty without a row.
[[nodiscard]] std::string CashMod(core::RunState& rs, int station, const QDate& day);

// Stores `amount` as the starting cash of the station and day (CDI made first when there is
// none): the day's row changed, or added when there is none. Under CDI's file lock, so stations
// entering the same day's cash at once leave one row. A failure is raised.
void storeStartingCash(core::RunState& rs, int station, const QDate& day,
                       const dbf::Decimal& amount);

}  // namespace kelvora::reports
