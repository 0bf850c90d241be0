#include "reports/trx_sums.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workarea_temp_orders.h"
#include "platform/os/program_error.h"
#include "reports/tag_range.h"

namespace kelvora::reports {

namespace {

// HISTORY's record images, read straight from its file: every row in blocks for "All", single
// rows found through a tag otherwise. Only the fields the report needs are decoded.
class HistoryRecords {
  public:
    explicit HistoryRecords(dbf::WorkArea& history) {
        table_ = dbf::fileTableOf(history);
        if (!table_) throw os::ProgramError(QStringLiteral("HISTORY is not a table"));
        const auto at = [&](std::string_view name) -> const dbf::FieldInfo& {
            for (const dbf::FieldInfo& f : table_->fields())
                if (f.name == name) return f;
            throw os::ProgramError(QStringLiteral("HISTORY has no field ") +
                                   QString::fromLatin1(name.data(), name.size()));
        };
        custNo = &at("CUST_NO");
        vendNo = &at("VEND_NO");
        date = &at("DATE");
        itemNo = &at("ITEM_NO");
        amount = &at("AMOUNT");
        cost = &at("COST");
        tax = &at("TAX");
        trxType = &at("TRX_TYPE");
        userNo = &at("USER_NO");
        userNo0 = &at("USER_NO0");
        trxNo = &at("TRX_NO");
        pbvoid = &at("PBVOID");
        auto count = table_->recordCount();
        core::check(count.status());
        records_ = *count;
    }

    [[nodiscard]] uint32_t records() const { return records_; }

    // Calls visit(recno, record) for every row, in record order.
    template <typename Visit>
    void each(Visit visit) {
        constexpr uint32_t kBlock = 4096;
        const size_t length = table_->recordLength();
        std::string block(length * kBlock, '\0');
        for (uint32_t first = 1; first <= records_; first += kBlock) {
            auto read =
                table_->readRecords(first, std::min(kBlock, records_ - first + 1), block.data());
            core::check(read.status());
            for (uint32_t i = 0; i < *read; ++i)
                visit(first + i, block.data() + i * length);
        }
    }

    // The record image of one row (valid until the next call).
    const char* one(uint32_t recno) {
        single_.resize(table_->recordLength());
        core::check(table_->readRecord(recno, single_.data()));
        return single_.data();
    }

    [[nodiscard]] static bool deleted(const char* record) { return record[0] == '*'; }
    [[nodiscard]] bool voided(const char* record) const {
        return dbf::fieldLogical(*pbvoid, record);
    }
    [[nodiscard]] int type(const char* record) const {
        return reportTypeIndex(dbf::fieldBytes(*trxType, record));
    }
    [[nodiscard]] static std::string text(const dbf::FieldInfo* f, const char* record) {
        return std::string(dbf::fieldBytes(*f, record));
    }
    [[nodiscard]] static int whole(const dbf::FieldInfo* f, const char* record) {
        return static_cast<int>(dbf::fieldNumber(*f, record));
    }
    [[nodiscard]] static dbf::Decimal decimal(const dbf::FieldInfo* f, const char* record) {
        return dbf::fieldDecimal(*f, record).value_or(dbf::Decimal());
    }

    const dbf::FieldInfo *custNo, *vendNo, *date, *itemNo, *amount, *cost, *tax, *trxType, *userNo,
        *userNo0, *trxNo, *pbvoid;

  private:
    dbf::Table* table_ = nullptr;
    uint32_t records_ = 0;
    std::string single_;
};

// Where a sold item came from: bought, or pawned or forfeited (rows neither deleted nor voided).
struct Origin {
    bool bought = false;
    bool forfeited = false;
    void note(int type) {
        if (type == kBuy) bought = true;
        if (type == kPawn || type == kDelinq) forfeited = true;
    }
};

}  // namespace

int reportTypeIndex(std::string_view trxType) {
    const std::string_view type = core::trimRightView(trxType);
    for (int i = 0; i < kReportTypeCount; ++i)
        if (kReportTypes[static_cast<size_t>(i)].type == type) return i;
    return -1;
}

namespace {

struct Scan {
    std::vector<CountedRow> rows;
    // Filled when every row was read: the origin of every item, so the split needs no look-ups.
    std::optional<std::unordered_map<std::string, Origin>> origins;
};

Scan scanRows(dbf::WorkArea& history, const TrxRange& range) {
    HistoryRecords h(history);
    Scan scan;
    const auto take = [&](uint32_t recno, const char* record) {
        if (HistoryRecords::deleted(record) || h.voided(record)) return;
        const int type = h.type(record);
        if (type < 0) return;
        if (scan.origins && (type == kBuy || type == kPawn || type == kDelinq))
            (*scan.origins)[HistoryRecords::text(h.itemNo, record)].note(type);
        const dbf::Date date = dbf::fieldDate(*h.date, record);
        if (!range.all && (range.first == range.last ? date != range.first
                                                     : date < range.first || date > range.last))
            return;
        CountedRow c;
        c.recno = recno;
        c.type = type;
        c.trxNo = HistoryRecords::text(h.trxNo, record);
        c.itemNo = HistoryRecords::text(h.itemNo, record);
        c.date = date;
        c.custNo = HistoryRecords::whole(h.custNo, record);
        c.vendNo = HistoryRecords::whole(h.vendNo, record);
        c.userNo = HistoryRecords::whole(h.userNo, record);
        c.userNo0 = HistoryRecords::whole(h.userNo0, record);
        c.amount = HistoryRecords::decimal(h.amount, record);
        c.tax = HistoryRecords::decimal(h.tax, record);
        c.cost = HistoryRecords::decimal(h.cost, record);
        scan.rows.push_back(std::move(c));
    };
    std::vector<uint32_t> candidates;
    if (range.customer > 0) {
        const dbf::Value number = dbf::Value::number(range.customer);
        candidates = keyRange(tagOrder(history, "cust_no"), number, number);
        const std::vector<uint32_t> vendor = keyRange(tagOrder(history, "vend_no"), number, number);
        candidates.insert(candidates.end(), vendor.begin(), vendor.end());
    } else if (!range.all) {
        const dbf::Date last = range.first == range.last ? range.first : range.last;
        candidates = keyRange(tagOrder(history, "date"), dbf::Value::date(range.first),
                              dbf::Value::date(last));
    } else {
        scan.origins.emplace();
        scan.rows.reserve(h.records());
        h.each(take);
        return scan;
    }
    // A row of the customer under both numbers is counted once.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const uint32_t recno : candidates)
        if (recno >= 1 && recno <= h.records()) take(recno, h.one(recno));
    return scan;
}

// `known`: the origins of every item when all rows were read; else each sold item's rows are
// found through the item_no tag, once per item.
TrxSums sumsOf(dbf::WorkArea& history, const std::vector<CountedRow>& rows,
               std::unordered_map<std::string, Origin>* known) {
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

    std::unordered_map<std::string, Origin> looked;
    std::unique_ptr<HistoryRecords> h;
    dbf::Order* items = nullptr;
    for (const CountedRow& r : rows) {
        if (r.type != kSale) continue;
        Origin origin;
        if (known) {
            if (auto it = known->find(r.itemNo); it != known->end()) origin = it->second;
        } else {
            auto [it, added] = looked.try_emplace(r.itemNo);
            if (added) {
                if (!h) {
                    h = std::make_unique<HistoryRecords>(history);
                    items = &tagOrder(history, "item_no");
                }
                auto key = items->encodeSearch(dbf::Value::character(r.itemNo), true);
                core::check(key.status());
                auto entry = items->lowerBound(*key);
                while (true) {
                    core::check(entry.status());
                    if (!*entry || (*entry)->key != *key) break;
                    const char* record = h->one((*entry)->recno);
                    if (!HistoryRecords::deleted(record) && !h->voided(record))
                        it->second.note(h->type(record));
                    entry = items->after(**entry);
                }
            }
            origin = it->second;
        }
        if (origin.bought) s.fromBuys += r.amount;
        if (origin.forfeited) s.delinquents += r.amount;
    }
    s.other = s.amount[kSale] - s.fromBuys - s.delinquents;
    return s;
}

}  // namespace

TrxReportData GetSums(core::RunState& rs, const TrxRange& range) {
    core::Borrow borrowed(rs, "HISTORY");
    dbf::WorkArea& history = borrowed.area();
    TrxReportData data;
    Scan scan = scanRows(history, range);
    data.sums = sumsOf(history, scan.rows, scan.origins ? &*scan.origins : nullptr);
    data.rows = std::move(scan.rows);
    return data;
}

}  // namespace kelvora::reports
