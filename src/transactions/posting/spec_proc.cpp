#include "transactions/posting/spec_proc.h"

#include <algorithm>

#include "config/category_desc.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "transactions/posting/trx_steps.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

namespace {

bool print4473(core::RunState& rs) {
    if (!rs.db().area("PARAMS") && !rs.db().findTableFile("PARAMS")) return false;
    core::Borrow params(rs, "PARAMS");
    auto v = params.area().field("PRINT4473");
    return v && v->type() == dbf::ValueType::Logical && v->logical();
}

// The party's VENDORS row made current (the entry form reads it).
void selectParty(core::RunState& rs, double party) {
    if (!rs.db().area("VENDORS")) {  // one of the tables that stay open for the run
        core::SelectionKeeper keep(rs.db());
        core::check(rs.db().open("VENDORS").status());
    }
    dbf::WorkArea& vendors = *rs.db().area("VENDORS");
    const std::string order = vendors.orderName();
    core::check(vendors.setOrder("vend_no"));
    {
        core::ExactLookup lookup(rs.db().settings());
        core::check(vendors.seek(dbf::Value::number(party)).status());
    }
    const uint32_t at = vendors.recno();
    core::check(vendors.setOrder(order));
    if (!vendors.eof()) core::check(vendors.goTo(at));
}

}  // namespace

std::optional<FirearmParty> firearmSideOf(std::string_view type) {
    const std::optional<TrxType> parsed = trxTypeFromName(type);
    if (!parsed) return std::nullopt;
    switch (*parsed) {
        case TrxType::Sale:
        case TrxType::LaSale:
        case TrxType::Redeem:
            return FirearmParty{true, "CUST_NO"};
        case TrxType::Buy:
        case TrxType::Pawn:
        case TrxType::Refund:
            return FirearmParty{false, "VEND_NO"};
        case TrxType::LayAw:
        case TrxType::LaPmt:
        case TrxType::Paymt:
        case TrxType::PrPmt:
        case TrxType::Scrap:
        case TrxType::Confis:
        case TrxType::Delinq:
        case TrxType::Fees:
            return std::nullopt;
    }
    return std::nullopt;
}

void SpecProc(core::RunState& rs, PostingServices& services) {
    const std::vector<TrxLine> lines = trxLines(rs);
    const auto firstAt2 =
        std::find_if(lines.begin(), lines.end(), [](const TrxLine& l) { return l.step == 2; });
    const auto side = firstAt2 == lines.end() ? std::nullopt : firearmSideOf(firstAt2->type);
    if (side && services.firearm != nullptr) {
        dbf::WorkArea& trx = trxArea(rs);
        core::check(trx.goTo(firstAt2->recno));
        selectParty(rs, core::numberOf(trx, side->partyField));
        services.firearm->begin(rs);
        for (const TrxLine& line : lines) {
            if (line.step != 2 || line.struck) continue;
            core::check(trx.goTo(line.recno));
            const std::string category = core::fieldOf(trx, "CATEGORY").bytes();
            const std::string code = services.specialCode ? services.specialCode(rs, category)
                                                          : config::des0(rs, category, true);
            if (core::upperAscii(core::trimBoth(code.substr(0, 10))) != "FALOG") continue;
            for (const char* name : {"TRX_NO", "ITEM_NO", "MEMO"})
                rs.vars.set(name, core::fieldOf(trx, name));
            services.firearm->Falog(rs, code, side->disposition, false);
            markStep(rs, line.recno, 3);  // logged: a resumed posting does not log it again
        }
        if (services.firearm->form4473Collected() && print4473(rs)) services.firearm->FAD(rs);
    }
    markAll(rs, 2, 3);
}

}  // namespace kelvora::transactions
