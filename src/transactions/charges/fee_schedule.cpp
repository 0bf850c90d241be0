#include "transactions/charges/fee_schedule.h"

#include <QString>

#include "config/fee_tables.h"
#include "core/bit_flags.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/workarea_stack.h"

namespace kelvora::transactions {

namespace {

int whole(const dbf::WorkArea& fees, const char* field) {
    return static_cast<int>(core::numberOf(fees, field));
}

FeeEntry entryOf(const dbf::WorkArea& fees) {
    FeeEntry e;
    e.set = whole(fees, "SET_NO");
    e.type = whole(fees, "FEETYPE");
    e.number = whole(fees, "FEE_NO");
    e.part = whole(fees, "PART_NO");
    e.when = whole(fees, "WHEN");
    e.after = whole(fees, "AFTER");
    e.period = whole(fees, "PERIOD");
    e.timeUnit = whole(fees, "TIME_UNIT");
    e.prorate = whole(fees, "PRORATE");
    const char* percs[4] = {"PERC1", "PERC2", "PERC3", "PERC4"};
    const char* amts[3] = {"AMT1", "AMT2", "AMT3"};
    for (int i = 0; i < 4; ++i)
        e.perc[i] = core::decimalOf(fees, percs[i]);
    for (int i = 0; i < 3; ++i)
        e.amt[i] = core::decimalOf(fees, amts[i]);
    e.minAmt = core::decimalOf(fees, "MIN_AMT");
    e.maxAmt = core::decimalOf(fees, "MAX_AMT");
    e.prorAfter = core::decimalOf(fees, "PROR_AFTER");
    e.prorMin = core::logicalOf(fees, "PROR_MIN");
    e.prorMax = core::logicalOf(fees, "PROR_MAX");
    const std::string flags = core::fieldOf(fees, "FLAGS").bytes();
    e.noSkip = core::CBit(config::kNoSkipBit, flags);
    e.cumulative = core::CBit(config::kCumulativeBit, flags);
    e.catSpcfc = core::logicalOf(fees, "CAT_SPCFC");
    e.perUnit = core::logicalOf(fees, "PER_UNIT");
    e.name = core::fieldOf(fees, "FEE_NAME").bytes();
    e.itemCat = core::fieldOf(fees, "ITEM_CAT").bytes();
    e.defMonths = whole(fees, "DEF_MONTHS");
    e.defDays = whole(fees, "DEF_DAYS");
    e.matMonths = whole(fees, "MAT_MONTHS");
    e.matDays = whole(fees, "MAT_DAYS");
    e.renMonths = whole(fees, "REN_MONTHS");
    e.renDays = whole(fees, "REN_DAYS");
    return e;
}

}  // namespace

std::vector<FeeEntry> loadFeeSet(core::RunState& rs, int set) {
    core::UseFile(rs, "FEES", "feeseq");
    std::vector<FeeEntry> entries;
    try {
        dbf::WorkArea& fees = *rs.db().selected();
        // The keys of one set lie between set × 1000 and the next set's.
        for (dbf::Status s = fees.goTop(); s && !fees.eof(); s = fees.skip(1)) {
            if (fees.deleted()) continue;
            const int rowSet = whole(fees, "SET_NO");
            if (rowSet > set) break;
            if (rowSet == set) entries.push_back(entryOf(fees));
        }
    } catch (...) {
        core::EndFile(rs, "FEES");
        throw;
    }
    core::EndFile(rs, "FEES");
    return entries;
}

void missingSetNotice(core::RunState& rs, int set) {
    core::MBox(rs.ui(),
               QStringLiteral("Error: Incorrect or missing Charge/fee SetNo!(") +
                   QString::number(set) + QStringLiteral(")"),
               QStringLiteral("Notice!"));
}

}  // namespace kelvora::transactions
