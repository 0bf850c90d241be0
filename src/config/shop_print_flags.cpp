#include "config/shop_print_flags.h"

#include <cmath>

#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "core/library_tables.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "core/table_access.h"

namespace kelvora::config {

namespace {

constexpr const char* kNumbers = "TRXPBNUM";

long long nextNumber(core::RunState& rs, const dbf::WorkArea& params) {
    if (const auto highest = highestPawnBuyNumber(rs)) return std::max(*highest + 1, 1LL);
    return std::max(static_cast<long long>(core::numberOrZero(params, "PAWNBUY_NO")), 1LL);
}

long long askedNumber(core::RunState& rs, long long proposed) {
    const auto typed = rs.ui().inputBox(QStringLiteral("Pawn/Buy No's starting value"),
                                        QStringLiteral("Please enter next PawnBuy number value!"),
                                        QString::number(proposed));
    if (!typed) return 1;
    bool number = false;
    const double value = typed->trimmed().toDouble(&number);
    if (!number || !std::isfinite(value)) return 1;
    return std::max(std::llround(value), 1LL);
}

// The flags as read under the lock, with bit `n` set or cleared.
dbf::Value flagsWith(core::RunState& rs, const dbf::WorkArea& params, ParamsFlag flag, bool on) {
    return dbf::Value::character(
        core::SetCBit(rs.ui(), static_cast<int>(flag), core::rawTextOf(params, "FLAGS"), on));
}

}  // namespace

std::optional<long long> highestPawnBuyNumber(core::RunState& rs) {
    if (rs.db().area(kNumbers) == nullptr && !core::tableExists(rs, kNumbers)) return std::nullopt;
    core::Borrow numbers(rs, kNumbers);
    dbf::WorkArea& table = numbers.area();
    core::check(table.setOrder("PAWNBUY_NO"));
    core::check(table.goBottom());
    if (table.eof()) return 0;
    return static_cast<long long>(core::numberOrZero(table, "PAWNBUY_NO"));
}

long long setExtraPawnBuyNumbers(core::RunState& rs, bool on) {
    core::Borrow borrowed(rs, "PARAMS");
    dbf::WorkArea& params = borrowed.area();
    std::optional<long long> answer;
    if (on) {
        core::check(params.refresh());
        const long long next = nextNumber(rs, params);
        if (next < 2) answer = askedNumber(rs, next);
    }
    core::HeldRecordLock lock(rs, params);
    core::check(lock.status());
    std::vector<dbf::FieldAssignment> changes{
        {"FLAGS", flagsWith(rs, params, ParamsFlag::ExtraPawnBuyNumbers, on)}};
    if (on) {
        const long long found = nextNumber(rs, params);
        const long long taken = found >= 2 || !answer ? found : *answer;
        changes.push_back({"PAWNBUY_NO", dbf::Value::number(static_cast<double>(taken))});
    }
    core::check(params.replace(changes));
    core::check(params.flush());
    lock.release();
    return static_cast<long long>(core::numberOrZero(params, "PAWNBUY_NO"));
}

void setSmallReceiptPrinter(core::RunState& rs, bool on) {
    core::Borrow borrowed(rs, "PARAMS");
    dbf::WorkArea& params = borrowed.area();
    core::HeldRecordLock lock(rs, params);
    core::check(lock.status());
    core::check(
        params.replace("FLAGS", flagsWith(rs, params, ParamsFlag::SmallReceiptPrinter, on)));
    core::check(params.flush());
    lock.release();
}

}  // namespace kelvora::config
