#include "transactions/shop_firearm.h"

#include "records/fad_form.h"
#include "records/faentry.h"
#include "records/firearm_log.h"

namespace kelvora::transactions {

namespace {

// A variable that is missing or not of character type reads as empty text.
std::string variableText(const core::RunState& rs, std::string_view name) {
    const dbf::Value* v = rs.vars.find(name);
    return v != nullptr && v->type() == dbf::ValueType::Character ? v->bytes() : std::string();
}

}  // namespace

void ShopFirearm::begin(core::RunState&) {
    values_.start();
}

void ShopFirearm::Falog(core::RunState& rs, std::string_view proccode, bool faout,
                        bool showcancel) {
    const records::FirearmItem item{variableText(rs, "item_no"), variableText(rs, "trx_no"),
                                    variableText(rs, "memo"), std::string(proccode)};
    const auto side = faout ? records::FirearmSide::Disposition : records::FirearmSide::Acquisition;
    dbf::Record row;
    records::loadFirearmEntry(rs, item.itemNo, side, row);
    if (records::faentry(rs, faout, showcancel, item, values_, row))
        (void)records::writeFirearmEntry(rs, side, row);
}

void ShopFirearm::FAD(core::RunState& rs) {
    // FAD's result is dropped, so the posting carries on whatever the print form returns.
    if (print_ != nullptr) (void)records::FAD(rs, *print_, values_);
}

}  // namespace kelvora::transactions
