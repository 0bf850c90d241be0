#include "history_fill.h"

#include <algorithm>

#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "shop_tables.h"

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

void fillReportHistory(const std::string& dir, const core::TableDefinition& def, long rows,
                       int customers, dbf::Date lastDay) {
    static const char* const kTypes[] = {"Refund", "Buy",  "Pawn",   "Paymt", "Redeem",
                                         "Fees",   "Sale", "Delinq", "LayAw", "LaSale",
                                         "LaPmt",  "Sale", "Confis", "PrPmt", "Scrap"};
    constexpr long kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);
    constexpr long kDays = 3652;  // ten years
    auto table = dbf::Table::create(dir + "/" + def.name, def.fields);
    if (!table) fail("create " + def.name, table.status());
    const long transactions = std::max(1L, rows / 3);
    for (long i = 0; i < rows; ++i) {
        const long trx = i / 3;
        const char* type = kTypes[trx % kTypeCount];
        const bool party = type[0] == 'B' || (type[0] == 'P' && type[1] == 'a');
        // Dates rise with the transactions, so the last ones fall on the last day.
        const long day = lastDay.jd - kDays + 1 + (trx * kDays) / transactions;
        const long customer = 1 + (trx * 7919) % customers;
        std::string record = table->blankRecord();
        const auto put = [&](const char* field, const std::string& value) {
            putField(*table, record, field, value);
        };
        put("TRX_NO", zeroPadded(trx % 1000000, 6));
        put("TRX_TYPE", type);
        put("ITEM_NO", zeroPadded((trx * 3 + i % 3) % 250000, 7));
        put("DATE", dbf::Date{static_cast<int32_t>(day)}.dtos());
        put(party ? "VEND_NO" : "CUST_NO", std::to_string(customer));
        put("AMOUNT", std::to_string(10 + i % 490) + "." + zeroPadded(i % 100, 2));
        put("COST", std::to_string(5 + i % 200) + ".00");
        put("TAX", type[0] == 'S' || type[0] == 'R' ? std::to_string(i % 30) + ".25" : "0.00");
        put("USER_NO", std::to_string(1 + i % 9));
        put("WRKSTN", "1");
        put("QTY", "1");
        put("PBVOID", i % 40 == 7 ? "T" : "F");
        if (i % 50 == 3) record[0] = '*';
        if (auto added = table->appendRecord(record.data()); !added)
            fail("append " + def.name, added.status());
    }
    check("close", table->close());
    buildTags(dir, def);
}

}  // namespace kelvora::bench
