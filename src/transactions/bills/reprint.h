#pragma once
// The reprint store. The file `reprint` (program folder, no extension) holds the workstation's
// last printed bill: pbno, origtrx, origdatec and the length of cusdat each on a line, the bytes
// of cusdat, a line with the length of itemdat, its bytes, then bv_str, "_LV_STR_" and lv_str to
// the end (numbers right-aligned in 10, lines ended by CR LF). REPRINT (data folder) keeps that
// text per transaction number with the count and total of its lines, so any stored bill can be
// printed again from the history.

#include <optional>
#include <string>

#include "core/run_state.h"
#include "transactions/bills/bill_values.h"
#include "transactions/bills/trx_bill.h"

namespace kelvora::transactions {

inline constexpr const char* kReprintFile = "reprint";
inline constexpr size_t kMaxStoredReprint = 5000;
inline constexpr size_t kMaxReprintTail = 2000;

// The text of the reprint file for these values.
[[nodiscard]] std::string reprintText(const BillValues& values);
// Reads it back (pbno, origtrx, origdatec, cusdat, itemdat, bv_str, lv_str); nullopt when a
// length does not match the bytes there or a line is missing.
[[nodiscard]] std::optional<BillValues> parseReprintText(const std::string& text);

// The table beside the reprint file holding the printed bill's lines (program folder).
inline constexpr const char* kReprintLines = "REPRTRX";

// Builds itemdat of the TRX lines, writes their copy and the reprint file and the REPRINT row (a
// free row taken under its lock, else a new one).
void SaveReprint(core::RunState& rs, BillValues& values);

// Prints the last bill of the workstation again from its lines and the reprint file.
void ReprintLast(core::RunState& rs, BillServices& services);

// Prints the bill of the current HISTORY row again (History page only).
void ReprintHist(core::RunState& rs, BillServices& services);

}  // namespace kelvora::transactions
