#include "transactions/numbering/activity.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "records/customer_match.h"
#include "records/customer_numbers.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

namespace {

// The counters are N(4): kept within what the field holds.
constexpr int64_t kCounterMax = 9999;

// The counters a type moves: +1 with the count, -1 against it.
std::vector<std::pair<const char*, int>> countersOf(std::optional<TrxType> type) {
    if (!type) return {};
    switch (*type) {
        case TrxType::Buy:
            return {{"BUY_ONLY", 1}};
        case TrxType::Pawn:
        case TrxType::LayAw:
            return {{"ACTIVE", 1}};
        case TrxType::Redeem:
            return {{"REDEEMED", 1}, {"ACTIVE", -1}};
        case TrxType::LaSale:
            return {{"ACTIVE", -1}};
        case TrxType::Delinq:
            return {{"DELINQUENT", 1}, {"ACTIVE", -1}};
        case TrxType::Sale:
        case TrxType::LaPmt:
        case TrxType::Paymt:
        case TrxType::Refund:
        case TrxType::PrPmt:
        case TrxType::Scrap:
        case TrxType::Confis:
        case TrxType::Fees:
            return {};
    }
    return {};
}

}  // namespace

void Activity(core::RunState& rs, std::string_view trxtyp, int vendcust, int xcount) {
    if (xcount == 0 || !records::keepsActivity(vendcust)) return;
    const auto counters = countersOf(trxTypeFromName(core::trimBothView(trxtyp)));
    const int direction = xcount > 0 ? 1 : -1;

    core::Borrow borrowed(rs, "VENDORS");
    dbf::WorkArea& vendors = borrowed.area();
    core::check(vendors.setFilter(""));
    core::check(vendors.setOrder("vend_no"));
    std::optional<bool> found;
    {
        core::ExactLookup lookup(rs.db().settings());
        auto sought = vendors.seek(dbf::Value::number(vendcust));
        core::check(sought.status());
        found = *sought;
    }
    if (!*found) return;  // no such customer: nothing to count

    core::HeldRecordLock lock(rs, vendors);
    core::check(lock.status());
    std::vector<dbf::FieldAssignment> changes;
    for (const auto& [field, sign] : counters) {
        const int64_t count = core::decimalOf(vendors, field).truncated(0).toInteger().value_or(0);
        const int64_t moved = std::clamp<int64_t>(count + sign * direction, 0, kCounterMax);
        changes.push_back({field, dbf::Value::fromDecimal(dbf::Decimal(moved))});
    }
    if (direction > 0) {
        const QDate today = rs.clock().today();
        changes.push_back({"LAST_DATE", dbf::Value::date(dbf::Date::fromYmd(
                                            today.year(), today.month(), today.day()))});
        changes.push_back(
            {"LAST_TTYPE", dbf::Value::character(std::string(core::trimBothView(trxtyp)))});
    }
    if (!changes.empty()) {
        core::check(vendors.replace(changes));
        core::check(vendors.commit());
    }
}

}  // namespace kelvora::transactions
