#pragma once
// Striking out and restoring lines, and giving back the struck-out lines before posting: what each
// line's entry took (stock, a station soft lock, a due date, a redemption's deletion mark) is
// returned to its row, and the line leaves TRX.

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/run_state.h"
#include "platform/dbf/status.h"

namespace kelvora::transactions {

// The station soft lock: brandtype 1 claims the current row of the selected table, 0 releases row
// `recnum` of table `alias`, -1 releases it and removes its deletion mark. False when refused (the
// soft lock shows its own message). Passed in so the give-back does not depend on where it is
// built.
using TrxMark =
    std::function<bool(core::RunState& rs, int brandtype, std::string_view alias, uint32_t recnum)>;

// Marks TRX row `recno` deleted (struck out) or removes the mark (restored).
[[nodiscard]] dbf::Status strikeLine(core::RunState& rs, uint32_t recno);
[[nodiscard]] dbf::Status restoreLine(core::RunState& rs, uint32_t recno);

// What a give-back did.
struct GiveBack {
    int linesGivenBack = 0;   // struck-out lines at step 0, now removed from TRX
    int releaseRefusals = 0;  // soft locks trxmark refused (each showed its message)
};

// Gives back every struck-out line still at step 0 and removes them from TRX; the other lines stay
// as they were. Stock and due dates are changed under a record lock after re-reading the row.
[[nodiscard]] dbf::Result<GiveBack> trxcanc(core::RunState& rs, const TrxMark& trxmark);

}  // namespace kelvora::transactions
