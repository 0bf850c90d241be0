/*
 * Adds two rows to an existing FEES table, which it opens exclusively for the purpose and closes
 * again when both are written. Both rows start from one list of common fields, and each then gets
 * the fields of its own type before it is appended.
 */
#include "config/fee_sample.h"

#include <vector>

#include "config/fee_tables.h"
#include "platform/dbf/decimal.h"

namespace kelvora::config {

namespace {

using dbf::Value;

// DEF_MONTHS, MAT_MONTHS and REN_MONTHS are not in the list, so they stay as appendBlank leaves
// them.
std::vector<dbf::FieldAssignment> sampleEntry(FeeType type, int paidOn) {
    std::vector<dbf::FieldAssignment> values = {
        {"SET_NO", Value::number(1)},
        {"FEETYPE", Value::number(static_cast<int>(type))},
        {"FEE_NO", Value::number(1)},
        {"PART_NO", Value::number(1)},
        {"WHEN", Value::number(paidOn)},
        {"AFTER", Value::number(kFollowsEither)},
        {"FLAGS", Value::character(noFeeFlags())},
    };
    for (const char* field : {"DEF_DAYS", "MAT_DAYS", "REN_DAYS"})
        values.push_back({field, Value::number(30)});
    return values;
}

}  // namespace

dbf::Status fillSampleFees(dbf::Session& session, const std::string& folder) {
    // Without a FEES table there is nothing to fill, and a default status goes back.
    if (!session.findTableFile(folder + "/FEES")) return {};
    dbf::AreaOpenOptions options;
    options.exclusive = true;
    auto fees = session.open(folder + "/FEES", options);
    if (!fees) return fees.status();
    auto markup = sampleEntry(FeeType::Markup, kPaidEither);
    markup.push_back({"PERC1", Value::fromDecimal(dbf::Decimal(20))});
    markup.push_back({"PERIOD", Value::number(30)});
    markup.push_back({"PRORATE", Value::number(30)});
    markup.push_back({"TIME_UNIT", Value::number(kUnitDays)});
    auto lostTicket = sampleEntry(FeeType::OtherFee, kPaidConditional);
    lostTicket.push_back({"MIN_AMT", Value::fromDecimal(dbf::Decimal(3))});
    lostTicket.push_back({"FEE_NAME", Value::character("Lost ticket")});
    // Set 1, number 1 and part 1 are common to both, so FEETYPE alone keeps their keys apart.
    for (const auto& entry : {markup, lostTicket}) {
        auto added = (*fees)->appendBlank();
        if (!added) return added.status();
        if (dbf::Status s = (*fees)->replace(entry); !s) return s;
    }
    return session.close("FEES");
}

}  // namespace kelvora::config
