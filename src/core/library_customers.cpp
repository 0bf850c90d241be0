#include "library_customers.h"

#include <map>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/named_values.h"
#include "platform/dbf/query.h"

namespace kelvora::core {

bool CusVenDet(RunState& rs, int number, const std::function<void()>& showCard) {
    bool found = false;
    {
        Borrow vendors(rs, "VENDORS");  // given back where it was
        dbf::WorkArea& area = vendors.area();
        found = area.setOrder("vend_no").ok();
        if (found) {
            auto hit = area.seek(dbf::Value::number(number));
            found = hit.ok() && *hit;
        }
        if (found) rs.vars.load(area);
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
    Borrow vendors(rs, "VENDORS");
    const std::string name = "FreqPostTmp";
    auto codes = dbf::Query(vendors.area())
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

void FrequentPostCode(RunState& rs) {
    SaveVal(rs, QStringLiteral("FreqPostCo"), dbf::Value::character(frequentPostCode(rs)));
}

}  // namespace kelvora::core
