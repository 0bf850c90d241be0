#pragma once
// The lines of TRX as the posting walks them: every row in row order, struck-out (deleted) rows
// included, with the step each finished (TRX.trxstep).

#include <cstdint>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "transactions/tables/deleted_rows_shown.h"

namespace kelvora::transactions {

struct TrxLine {
    uint32_t recno = 0;
    int step = 0;
    bool struck = false;
    std::string type;    // trimmed
    std::string itemNo;  // as stored
    uint32_t rowRecno = 0;
};

// TRX itself; its absence is a program fault.
[[nodiscard]] dbf::WorkArea& trxArea(core::RunState& rs);

// Every line of TRX in row order.
[[nodiscard]] std::vector<TrxLine> trxLines(core::RunState& rs);

// Whether any line finished exactly `step`.
[[nodiscard]] bool anyAtStep(const std::vector<TrxLine>& lines, int step);

// Sets the line's step and writes it through (a failed posting must find it).
void markStep(core::RunState& rs, uint32_t recno, int step);

// Every line at `from` marked `to`.
void markAll(core::RunState& rs, int from, int to);

}  // namespace kelvora::transactions
