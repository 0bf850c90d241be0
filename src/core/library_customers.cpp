#include "library_customers.h"

#include <map>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "platform/dbf/query.h"

namespace kelvora::core {

bool CusVenDet(RunState& rs, int number, const std::function<void()>& showCard) {
    SelectionKeeper keep(rs.db());
    auto vendors = borrowTable(rs, "VENDORS");
    if (!vendors) return false;
    dbf::WorkArea& area = **vendors;
    const std::string order = area.orderName();
    const uint32_t recno = area.recno();
    const bool wasEof = area.eof();
    bool found = area.setOrder("vend_no").ok();
    if (found) {
        auto hit = area.seek(dbf::Value::number(number));
        found = hit.ok() && *hit;
    }
    if (found) rs.vars.load(area);
    (void)area.setOrder(order);
    if (wasEof) {
        (void)area.goBottom();
        (void)area.skip(1);
    } else {
        (void)area.goTo(recno);
    }
    if (!found) {
        MBox(rs.ui(),
             QStringLiteral("Missing Record for Customer or Vendor ") + QString::number(number),
             QStringLiteral("Notice"));
        return false;
    }
    if (showCard) showCard();
    return true;
}

std::string frequentPostCode(RunState& rs) {
    SelectionKeeper keep(rs.db());
    auto vendors = borrowTable(rs, "VENDORS");
    if (!vendors) return {};
    const std::string name = "FreqPostTmp";
    auto codes = dbf::Query(**vendors)
                     .where("!DELETED() AND !EMPTY(postal_zip)")
                     .field("postal_zip")
                     .into(rs.db(), name);
    if (!codes) return {};
    std::map<std::string, int> counts;  // in postal-code order
    dbf::WorkArea& list = **codes;
    for (dbf::Status s = list.goTop(); s && !list.eof(); s = list.skip(1))
        ++counts[trimBlanks(textField(list, "POSTAL_ZIP"))];
    (void)rs.db().close(name);
    std::string best;
    int most = 0;
    for (const auto& [code, count] : counts) {
        if (count > most) {
            best = code;
            most = count;
        }
    }
    return best;
}

}  // namespace kelvora::core
