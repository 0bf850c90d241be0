#pragma once
// The workstation cash-drawer report's lines: every money movement one station posted on one day,
// each as paid out or received in with its tax, then the sums, the starting cash and the cash that
// should be in the drawer.

#include <QDate>
#include <functional>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "platform/dbf/decimal.h"

namespace kelvora::reports {

// One HISTORY row of the station and day.
struct DrawerRow {
    std::string trxNo;
    std::string type;  // 6 characters
    dbf::Decimal amount;
    dbf::Decimal tax;
    int userNo = 0;   // the posting user
    int userNo0 = 0;  // the intake user
    std::string time;
};

// The HISTORY rows that are not deleted, posted at `station` on `day`, in table order (read
// through the date tag).
[[nodiscard]] std::vector<DrawerRow> drawerRows(core::RunState& rs, int station, const QDate& day);

// The number in 6 characters, a blank and the name padded on the left to 20, of the intake user of
// Buy and Pawn rows and the posting user of the others.
using UserNames = std::function<std::string(int userNo)>;
[[nodiscard]] std::string UserNoName(int userNo0, int userNo, const std::string& type,
                                     const UserNames& names);

// The report's lines; `cashMod` is who entered the starting cash (CashMod).
[[nodiscard]] std::vector<std::string> drawerLines(const std::vector<DrawerRow>& rows,
                                                   const dbf::Decimal& startCash,
                                                   const std::string& cashMod,
                                                   const UserNames& names);

}  // namespace kelvora::reports
