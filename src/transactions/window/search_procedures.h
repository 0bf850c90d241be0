#pragma once
// The searches of the "Search By:" screen over the selected table (the main window's page table).
// A search that finds its row leaves the table there, in the order of the searched key, and gives
// true; one that finds nothing says so ("Notice!"), puts the order and row back and gives false.
// Typed keys are sought as values and compared in code: nothing typed ever enters an expression.

#include <QDate>
#include <optional>
#include <string>
#include <string_view>

#include "core/run_state.h"

namespace kelvora::transactions {

inline const QString kSearchNotice = QStringLiteral("Notice!");

// Item number: trimmed and filled with "0" on the left to 7; "0000000" gives true unmoved. A row
// found closed (quantity below 1 in MERCH and LAYAWAY, deleted in PAWN and HISTORY) is a miss.
bool ITEMNOV(core::RunState& rs, std::string_view text);
// Transaction number, filled to 6; "000000" gives true unmoved; the first row of the ticket.
bool TRXNOV(core::RunState& rs, std::string_view text);
// The first row of that day (a_date on PAWN, date elsewhere); no date gives true.
bool TRXDATEV(core::RunState& rs, std::optional<QDate> date);
// The first row due that day; no date gives false.
bool DUEDATEV(core::RunState& rs, std::optional<QDate> date);
// The first row in code order whose category begins with the code's bytes before its trailing
// zero bytes; an empty code gives false.
bool CategoryV(core::RunState& rs, std::string_view code);
// The text without its trailing run of `c`, at least one character kept.
[[nodiscard]] std::string CRtrim(std::string_view text, char c);
// From the first row in the current order, the first whose memo holds "SER#" and then the trimmed
// serial (case-blind; the serial may begin a longer one) and, with a prefix, whose category begins
// with it. An empty serial gives false.
bool SERNOV(core::RunState& rs, std::string_view serial, std::string_view categoryPrefix);
// Customer ("Cust_no") or vendor ("Vend_no") number over every open row of the table, rows held by
// a station included; with `either` the other tag is tried too. Number 0 gives true unsearched.
bool CusVenNoV(core::RunState& rs, double number, std::string_view tag, bool either);
// The number chosen in the customer/vendor picker (mode 0), 0 when none.
[[nodiscard]] int CVSelect(core::RunState& rs);

// The Pawn/Buy translation of the History and Pawn pages.
enum class Translation { Nothing, Stay, Close };
// A Pawn/Buy number to its transaction, whose first row on the table becomes current.
Translation pawnBuyToTrx(core::RunState& rs, const QString& typed);
// A transaction number to its Pawn/Buy number: said, the table unmoved.
Translation trxToPawnBuy(core::RunState& rs, const QString& typed);
// Whether the data folder holds TRXPBNUM.
[[nodiscard]] bool hasPawnBuyNumbers(core::RunState& rs);

}  // namespace kelvora::transactions
