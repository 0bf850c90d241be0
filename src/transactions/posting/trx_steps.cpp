#include "transactions/posting/trx_steps.h"

#include "core/record_fields.h"
#include "platform/os/program_error.h"

namespace kelvora::transactions {

dbf::WorkArea& trxArea(core::RunState& rs) {
    dbf::WorkArea* trx = rs.db().area("TRX");
    if (trx == nullptr) throw os::ProgramError(QStringLiteral("Alias 'TRX' is not found."));
    return *trx;
}

std::vector<TrxLine> trxLines(core::RunState& rs) {
    dbf::WorkArea& trx = trxArea(rs);
    std::vector<TrxLine> lines;
    auto count = trx.recordCount();
    core::check(count.status());
    for (uint32_t recno = 1; recno <= *count; ++recno) {
        core::check(trx.goTo(recno));
        TrxLine line;
        line.recno = recno;
        line.step = static_cast<int>(core::numberOf(trx, "TRXSTEP"));
        line.struck = trx.deleted();
        line.type = core::textOf(trx, "TRX_TYPE");
        line.itemNo = core::fieldOf(trx, "ITEM_NO").bytes();
        line.rowRecno = static_cast<uint32_t>(core::numberOf(trx, "RECNO"));
        lines.push_back(std::move(line));
    }
    return lines;
}

bool anyAtStep(const std::vector<TrxLine>& lines, int step) {
    for (const TrxLine& line : lines)
        if (line.step == step) return true;
    return false;
}

void markStep(core::RunState& rs, uint32_t recno, int step) {
    dbf::WorkArea& trx = trxArea(rs);
    core::check(trx.goTo(recno));
    core::check(trx.replace("TRXSTEP", dbf::Value::number(step)));
    core::check(trx.commit());
}

void markAll(core::RunState& rs, int from, int to) {
    for (const TrxLine& line : trxLines(rs))
        if (line.step == from) markStep(rs, line.recno, to);
}

}  // namespace kelvora::transactions
