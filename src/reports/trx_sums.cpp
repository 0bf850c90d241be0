#include "reports/trx_sums.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "platform/os/program_error.h"

namespace kelvora::reports {

namespace {

// The positions of the fields read, found once per run.
struct HistoryFields {
    explicit HistoryFields(const std::vector<dbf::ColumnInfo>& columns) {
        const auto at = [&](std::string_view name) {
            const int i = dbf::findColumn(columns, name);
            if (i < 0)
                throw os::ProgramError(QStringLiteral("HISTORY has no field ") +
                                       QString::fromLatin1(name.data(), name.size()));
            return static_cast<size_t>(i);
        };
        custNo = at("CUST_NO");
        vendNo = at("VEND_NO");
        date = at("DATE");
        itemNo = at("ITEM_NO");
        amount = at("AMOUNT");
        cost = at("COST");
        tax = at("TAX");
        trxType = at("TRX_TYPE");
        userNo = at("USER_NO");
        userNo0 = at("USER_NO0");
        trxNo = at("TRX_NO");
        pbvoid = at("PBVOID");
    }
    size_t custNo, vendNo, date, itemNo, amount, cost, tax, trxType, userNo, userNo0, trxNo, pbvoid;
};

int whole(const dbf::Value& value) {
    return static_cast<int>(core::valueNumber(&value));
}

std::string_view text(const dbf::Value& value) {
    return value.type() == dbf::ValueType::Character ? std::string_view(value.bytes())
                                                     : std::string_view();
}

bool voided(const dbf::Row& row, const HistoryFields& f) {
    const dbf::Value& v = row.values[f.pbvoid];
    return v.type() == dbf::ValueType::Logical && v.logical();
}

dbf::Order& orderOf(dbf::WorkArea& history, const char* tag) {
    core::check(history.setOrder(tag));
    dbf::Order* order = history.order();
    if (!order) throw os::ProgramError(QStringLiteral("HISTORY has no tag ") + QLatin1String(tag));
    return *order;
}

// The record numbers whose key lies from `from` to `to` (encoded searches), in tag order.
std::vector<uint32_t> keyRange(dbf::Order& order, const dbf::Value& from, const dbf::Value& to) {
    auto low = order.encodeSearch(from, true);
    core::check(low.status());
    auto high = order.encodeSearch(to, true);
    core::check(high.status());
    std::vector<uint32_t> out;
    auto entry = order.lowerBound(*low);
    while (true) {
        core::check(entry.status());
        if (!*entry || (*entry)->key > *high) break;
        out.push_back((*entry)->recno);
        entry = order.after(**entry);
    }
    return out;
}

}  // namespace

int reportTypeIndex(std::string_view trxType) {
    const std::string_view type = core::trimRightView(trxType);
    for (int i = 0; i < kReportTypeCount; ++i)
        if (kReportTypes[static_cast<size_t>(i)].type == type) return i;
    return -1;
}

std::vector<CountedRow> countedRows(dbf::WorkArea& history, const TrxRange& range) {
    const HistoryFields f(history.columns());
    dbf::RowStore& store = history.store();
    std::vector<uint32_t> candidates;  // empty with `every`: all records
    bool every = false;
    if (range.customer > 0) {
        const dbf::Value number = dbf::Value::number(range.customer);
        candidates = keyRange(orderOf(history, "cust_no"), number, number);
        const std::vector<uint32_t> vendor = keyRange(orderOf(history, "vend_no"), number, number);
        candidates.insert(candidates.end(), vendor.begin(), vendor.end());
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    } else if (!range.all) {
        const dbf::Date last = range.first == range.last ? range.first : range.last;
        candidates = keyRange(orderOf(history, "date"), dbf::Value::date(range.first),
                              dbf::Value::date(last));
        std::sort(candidates.begin(), candidates.end());
    } else {
        every = true;
    }
    auto count = store.recordCount();
    core::check(count.status());
    const uint32_t records = *count;

    std::vector<CountedRow> out;
    dbf::Row row;
    const auto take = [&](uint32_t recno) {
        core::check(store.readWithoutMemos(recno, row));
        if (row.deleted || voided(row, f)) return;
        const int type = reportTypeIndex(text(row.values[f.trxType]));
        if (type < 0) return;
        const dbf::Date date = row.values[f.date].type() == dbf::ValueType::Date
                                   ? row.values[f.date].date()
                                   : dbf::Date{};
        if (!range.all && (date < range.first || (range.first != range.last && date > range.last) ||
                           (range.first == range.last && date != range.first)))
            return;
        CountedRow c;
        c.recno = recno;
        c.type = type;
        c.trxNo = std::string(text(row.values[f.trxNo]));
        c.itemNo = std::string(text(row.values[f.itemNo]));
        c.date = date;
        c.custNo = whole(row.values[f.custNo]);
        c.vendNo = whole(row.values[f.vendNo]);
        c.userNo = whole(row.values[f.userNo]);
        c.userNo0 = whole(row.values[f.userNo0]);
        c.amount = core::valueDecimal(&row.values[f.amount]);
        c.tax = core::valueDecimal(&row.values[f.tax]);
        c.cost = core::valueDecimal(&row.values[f.cost]);
        out.push_back(std::move(c));
    };
    if (every) {
        out.reserve(records);
        for (uint32_t recno = 1; recno <= records; ++recno)
            take(recno);
    } else {
        for (const uint32_t recno : candidates)
            if (recno >= 1 && recno <= records) take(recno);
    }
    return out;
}

TrxSums GetSums(dbf::WorkArea& history, const std::vector<CountedRow>& rows) {
    TrxSums s;
    for (const CountedRow& r : rows) {
        const auto t = static_cast<size_t>(r.type);
        s.amount[t] += r.amount;
        s.cost[t] += r.cost;
        ++s.rows[t];
        if (r.type == kSale || r.type == kLaSale || r.type == kRedeem) s.taxCollected += r.tax;
        if (r.type == kRefund) s.taxRefunded += r.tax;
    }
    for (int t = 0; t < kReportTypeCount; ++t) {
        const ReportType& type = kReportTypes[static_cast<size_t>(t)];
        if (!type.counted) continue;
        if (type.paidOut)
            s.payments -= s.amount[static_cast<size_t>(t)];
        else
            s.receipts += s.amount[static_cast<size_t>(t)];
    }
    s.income = s.payments + s.receipts;
    s.netTax = s.taxCollected - s.taxRefunded;

    // The origin of each sold item, looked up once per item through the item_no tag.
    struct Origin {
        bool bought = false;
        bool forfeited = false;
    };
    std::unordered_map<std::string, Origin> origins;
    const HistoryFields f(history.columns());
    dbf::Order* items = nullptr;
    dbf::Row row;
    for (const CountedRow& r : rows) {
        if (r.type != kSale) continue;
        auto [it, added] = origins.try_emplace(r.itemNo);
        if (added) {
            if (!items) items = &orderOf(history, "item_no");
            auto key = items->encodeSearch(dbf::Value::character(r.itemNo), true);
            core::check(key.status());
            auto entry = items->lowerBound(*key);
            while (true) {
                core::check(entry.status());
                if (!*entry || (*entry)->key != *key) break;
                core::check(history.store().readWithoutMemos((*entry)->recno, row));
                if (!row.deleted && !voided(row, f)) {
                    const int type = reportTypeIndex(text(row.values[f.trxType]));
                    if (type == kBuy) it->second.bought = true;
                    if (type == kPawn || type == kDelinq) it->second.forfeited = true;
                }
                entry = items->after(**entry);
            }
        }
        if (it->second.bought) s.fromBuys += r.amount;
        if (it->second.forfeited) s.delinquents += r.amount;
    }
    s.other = s.amount[kSale] - s.fromBuys - s.delinquents;
    return s;
}

TrxReportData GetSums(core::RunState& rs, const TrxRange& range) {
    core::Borrow borrowed(rs, "HISTORY");
    dbf::WorkArea& history = borrowed.area();
    TrxReportData data;
    data.rows = countedRows(history, range);
    data.sums = GetSums(history, data.rows);
    return data;
}

}  // namespace kelvora::reports
