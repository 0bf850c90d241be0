#include "transactions/posting/shop_firearm.h"

#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "records/fad_form.h"
#include "records/faentry.h"
#include "records/firearm_log.h"

namespace kelvora::transactions {

void ShopFirearm::begin(core::RunState&) {
    values_.start();
    date_ = QDate();
}

void ShopFirearm::Falog(core::RunState& rs, std::string_view proccode, bool faout,
                        bool showcancel) {
    const records::FirearmItem item{
        core::varRawText(rs, core::var::kItemNo), core::varRawText(rs, core::var::kTrxNo),
        core::varRawText(rs, core::var::kMemo), std::string(proccode), date_};
    const auto side = faout ? records::FirearmSide::Disposition : records::FirearmSide::Acquisition;
    dbf::Record row;
    records::loadFirearmEntry(rs, item.itemNo, side, row);
    if (!faout) {
        // A disposition logged before its acquisition: its 4473 serial or dealer number is
        // proposed again.
        const dbf::Value* sold = row.find("DATE_D");
        const dbf::Value* number = row.find("FFL_4473");
        const dbf::Value* dealer = row.find("FFL_TYPE");
        if (sold != nullptr && sold->type() == dbf::ValueType::Date && !sold->date().empty() &&
            number != nullptr && number->type() == dbf::ValueType::Character) {
            const bool isDealer =
                dealer != nullptr && dealer->type() == dbf::ValueType::Logical && dealer->logical();
            std::string text = number->bytes();
            text.erase(text.find_last_not_of(' ') + 1);
            (isDealer ? values_.mffl_d : values_.m4473) = text;
        }
    }
    if (records::faentry(rs, faout, showcancel, item, values_, row))
        (void)records::writeFirearmEntry(rs, side, row);
}

void ShopFirearm::FAD(core::RunState& rs) {
    if (print_ != nullptr) (void)records::FAD(rs, *print_, values_);
}

}  // namespace kelvora::transactions
