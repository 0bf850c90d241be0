#include "history_fill.h"

#include <algorithm>

#include "platform/dbf/session.h"
#include "platform/dbf/table.h"

namespace kelvora::bench {

namespace {

std::string zeroPadded(long long n, int width) {
    std::string s = std::to_string(n);
    return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(s.size()))), '0') +
           s;
}

}  // namespace

dbf::Status fillHistory(const std::string& dir, const core::TableDefinition& def, long long rows,
                        const char* leftOutTag) {
    {
        auto t = dbf::Table::create(dir + "/HISTORY", def.fields);
        if (!t) return t.status();
        if (dbf::Status s = t->close(); !s) return s;
    }
    dbf::Session session({dir});
    auto area = session.open("HISTORY", {.alias = "", .exclusive = true});
    if (!area) return area.status();
    for (long long i = 1; i <= rows; ++i) {
        if (auto added = (*area)->appendBlank(); !added) return added.status();
        const dbf::Date date =
            dbf::Date::fromYmd(2000 + static_cast<int>(i % 25), 1 + static_cast<int>(i % 12),
                               1 + static_cast<int>(i % 28));
        if (dbf::Status s =
                (*area)->replace({{"TRX_NO", dbf::Value::character(zeroPadded((i + 2) / 3, 6))},
                                  {"ITEM_NO", dbf::Value::character(zeroPadded(i % 400000, 7))},
                                  {"CUST_NO", dbf::Value::number(static_cast<double>(i % 50000))},
                                  {"CATEGORY", dbf::Value::character(zeroPadded(i % 997, 8))},
                                  {"DATE", dbf::Value::date(date)}});
            !s)
            return s;
    }
    for (const auto& t : def.tags) {
        if (leftOutTag && t.name == leftOutTag) continue;
        if (dbf::Status s = (*area)->store().createTag(
                {t.name, t.key, t.forCondition, t.descending, t.kind == dbf::CdxTagKind::Unique});
            !s)
            return s;
    }
    return session.closeAll();
}

}  // namespace kelvora::bench
