#include "transactions/lines/start_trx.h"

#include <QString>
#include <initializer_list>
#include <optional>

#include "core/library_tables.h"
#include "core/named_values.h"
#include "core/record_variable_names.h"
#include "core/skip_days.h"
#include "transactions/lines/trx_lines.h"

namespace kelvora::transactions {

namespace {

using dbf::Value;

bool isOneOf(TrxType type, std::initializer_list<TrxType> types) {
    for (TrxType t : types)
        if (t == type) return true;
    return false;
}

// The fee set of the current PAWN row, when PAWN is open on a row.
std::optional<int> currentPawnSet(core::RunState& rs) {
    const dbf::WorkArea* pawn = rs.db().area("PAWN");
    if (pawn == nullptr || pawn->eof()) return std::nullopt;
    auto set = pawn->field("SET_NO");
    if (!set || set->type() != dbf::ValueType::Numeric) return std::nullopt;
    return static_cast<int>(set->number());
}

}  // namespace

TrxPanel trxPanelFor(TrxType type, int msetnomax) {
    TrxPanel panel;
    panel.title = std::string(trxTypeName(type)) + " List";
    panel.secondButtonRow = isOneOf(type, {TrxType::Sale, TrxType::LayAw, TrxType::PrPmt});
    panel.functionKeysF6toF9 = isOneOf(type, {TrxType::Sale, TrxType::LayAw});
    if (type != TrxType::PrPmt) {
        panel.enlargeMain = true;
        panel.chargesFees = isOneOf(type, {TrxType::Pawn, TrxType::Paymt, TrxType::Redeem});
        panel.feeSetArrows = type == TrxType::Pawn && msetnomax > 1;
    }
    return panel;
}

void VendPub(core::RunState& rs) {
    namespace var = core::var;
    for (std::string_view name : {var::kPhoneNo1, var::kFname, var::kMi, var::kLname, var::kCompany,
                                  var::kVendorName, var::kCustName})
        rs.vars.set(name, Value::character({}));
    rs.vars.set(core::var::kCusvenNo, Value::number(0));
}

void TrxWin0(core::RunState& rs, TrxType type, TrxWindow* window) {
    rs.trx.trxtypeno = trxTypeNumber(type).value_or(0);
    if (type == TrxType::Pawn) rs.trx.msetno = 1;
    if (type == TrxType::Paymt || type == TrxType::Redeem) {
        if (auto set = currentPawnSet(rs)) rs.trx.msetno = *set;
        if (type == TrxType::Paymt) rs.vars.set(core::var::kDueDate, Value::date({}));
    }
    rs.trx.trxheader = trxListHeader(type, readShopTaxes(rs).taxRedeem);
    core::SaveVal(rs, QStringLiteral("TrxHeader"), Value::character(rs.trx.trxheader));
    rs.trx.trxarray = {std::string()};
    if (rs.brno >= 1 && rs.brno < static_cast<int>(rs.brrec.size())) {
        if (const dbf::WorkArea* page = rs.db().area(rs.dbfname[rs.brno]))
            rs.brrec[rs.brno] = page->recno();
    }
    if (window != nullptr) window->prepareTrxPanel(trxPanelFor(type, rs.trx.msetnomax));
}

dbf::Status StartTrx(core::RunState& rs, TrxType type, TrxWindow* window) {
    rs.trx.trxtypeno = 0;
    rs.vars.set(core::var::kVendNotes, Value::character({}));
    rs.vars.blankFor(core::trxColumns());
    rs.vars.set(core::var::kTrxType, Value::character(storedTrxType(type)));
    VendPub(rs);
    rs.vars.set(core::var::kTaxable, Value::logical(true));
    TrxWin0(rs, type, window);
    dbf::Status recounted = core::setskipdays(rs, false);
    if (window != nullptr) window->clearTotals();
    return recounted;
}

}  // namespace kelvora::transactions
