#include "reports/tag_range.h"

#include <QString>

#include "core/record_fields.h"
#include "platform/os/program_error.h"

namespace kelvora::reports {

dbf::Order& tagOrder(dbf::WorkArea& area, const char* tag) {
    core::check(area.setOrder(tag));
    dbf::Order* order = area.order();
    if (!order)
        throw os::ProgramError(QString::fromStdString(area.alias()) +
                               QStringLiteral(" has no tag ") + QLatin1String(tag));
    return *order;
}

std::vector<uint32_t> keyRange(dbf::Order& order, const dbf::Value& from, const dbf::Value& to) {
    auto low = order.encodeSearch(from, true);
    core::check(low.status());
    auto high = order.encodeSearch(to, true);
    core::check(high.status());
    std::vector<uint32_t> out;
    for (auto entry = order.lowerBound(*low);; entry = order.after(**entry)) {
        core::check(entry.status());
        if (!*entry || (*entry)->key > *high) break;
        out.push_back((*entry)->recno);
    }
    return out;
}

}  // namespace kelvora::reports
