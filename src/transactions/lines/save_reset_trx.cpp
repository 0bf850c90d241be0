#include "transactions/lines/save_reset_trx.h"

#include <QDateTime>
#include <algorithm>

#include "core/library_tables.h"
#include "core/record_variable_names.h"
#include "platform/dbf/expression.h"
#include "platform/dbf/record_vars.h"
#include "transactions/lines/trx_lines.h"
#include "transactions/tables/item_numbers.h"

namespace kelvora::transactions {

namespace {

using dbf::Value;

bool isKept(std::string_view name) {
    if (dbf::sameName(name, core::var::kTrxType)) return true;
    const auto& kept = keptCustomerVariables();
    return std::any_of(kept.begin(), kept.end(),
                       [&](const std::string& k) { return dbf::sameName(k, name); });
}

}  // namespace

const std::vector<std::string>& keptCustomerVariables() {
    namespace var = core::var;
    static const std::vector<std::string> names = {
        std::string(var::kCustNo), std::string(var::kCustName), std::string(var::kVendNo),
        std::string(var::kVendorName), std::string(var::kPhoneNo1)};
    return names;
}

dbf::Status SaveResetTrx(core::RunState& rs, TrxWindow* window) {
    dbf::WorkArea* trx = rs.db().area("TRX");
    if (trx == nullptr) return {dbf::ErrorCode::NotFound, "TRX is not open"};
    const int callerArea = rs.db().selectedNumber();

    rs.vars.set(core::var::kTrxCount, Value::number(rs.trx.items));
    rs.vars.set(core::var::kTrxNo, Value::character(std::string(kUnnumberedTrx)));
    const QDateTime now = rs.clock().now();
    dbf::Record stamp;
    stamp.set("date", Value::date(dbf::Date::fromYmd(now.date().year(), now.date().month(),
                                                     now.date().day())));
    stamp.set("time",
              Value::character(now.time().toString(QStringLiteral("HH:mm:ss")).toStdString()));
    auto added = dbf::appendFrom(*trx, rs.vars, stamp);
    if (!added) return added.status();
    if (dbf::Status at = trx->goTo(*added); !at) return at;

    for (const auto& column : core::trxColumns()) {
        if (isKept(column.name)) continue;
        dbf::Record blank;
        blank.blankFor({column});
        rs.vars.set(column.name, blank.entries().front().second);
    }
    rs.vars.set(core::var::kTaxable, Value::logical(true));
    if (callerArea != 0) (void)rs.db().select(callerArea);  // the caller's area is still open

    auto lines = trx->recordCount();
    if (lines && *lines == 1 && window != nullptr) window->bindPrintAndCancel();

    const size_t entries = static_cast<size_t>(std::max(rs.trx.items, 1));
    rs.trx.trxarray.resize(entries);
    rs.trx.trxarray.back() = TrxFlds(rs);
    return {};
}

}  // namespace kelvora::transactions
