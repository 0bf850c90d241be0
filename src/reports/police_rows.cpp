#include "reports/police_rows.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "config/category_desc.h"
#include "core/code_lists.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "core/table_access.h"
#include "platform/os/program_error.h"
#include "reports/tag_range.h"

namespace kelvora::reports {

namespace {

constexpr const char* kPawnBuyTable = "TRXPBNUM";

dbf::Value dayValue(const QDate& d) {
    return dbf::Value::date(dbf::Date{static_cast<int32_t>(d.toJulianDay())});
}

QDate dateOfValue(const dbf::Value& v) {
    if (v.type() != dbf::ValueType::Date || v.date().empty()) return {};
    return QDate::fromJulianDay(v.date().jd);
}

// The columns of HISTORY the report reads.
struct HistoryColumns {
    explicit HistoryColumns(const std::vector<dbf::ColumnInfo>& columns) {
        const auto at = [&](std::string_view name) {
            const int i = dbf::findColumn(columns, name);
            if (i < 0)
                throw os::ProgramError(
                    QStringLiteral("HISTORY has no field ") +
                    QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
            return static_cast<size_t>(i);
        };
        type = at("TRX_TYPE");
        vendNo = at("VEND_NO");
        date = at("DATE");
        trxNo = at("TRX_NO");
        itemNo = at("ITEM_NO");
        time = at("TIME");
        amount = at("AMOUNT");
        category = at("CATEGORY");
        memo = at("MEMO");
    }
    size_t type, vendNo, date, trxNo, itemNo, time, amount, category, memo;
};

bool isPawnBuy(const std::string& type) {
    return type == "Pawn" || type == "Buy";
}

}  // namespace

std::optional<std::pair<QDate, QDate>> pawnBuyDateSpan(core::RunState& rs) {
    core::Borrow history(rs, "HISTORY");
    dbf::WorkArea& area = history.area();
    core::check(area.setFilter(""));
    dbf::Order& order = tagOrder(area, "date");
    const HistoryColumns at(area.columns());
    dbf::Row row;
    // The first dated Pawn or Buy row met from one end of the tag.
    const auto end = [&](bool fromTop) -> QDate {
        for (auto entry = fromTop ? order.first() : order.last();;
             entry = fromTop ? order.after(**entry) : order.before(**entry)) {
            core::check(entry.status());
            if (!*entry) return {};
            core::check(area.store().readWithoutMemos((*entry)->recno, row));
            if (row.deleted) continue;
            const QDate day = dateOfValue(row.values[at.date]);
            if (day.isValid() &&
                isPawnBuy(core::trimBoth(core::valueRawText(&row.values[at.type]))))
                return day;
        }
    };
    const QDate first = end(true);
    if (!first.isValid()) return std::nullopt;
    return std::make_pair(first, end(false));
}

std::vector<PoliceRow> policeRows(core::RunState& rs, const PoliceRange& range,
                                  const std::function<void(double)>& progress) {
    core::Borrow history(rs, "HISTORY");
    dbf::WorkArea& area = history.area();
    core::check(area.setFilter(""));
    std::vector<uint32_t> candidates;
    if (range.customer > 0) {
        candidates = keyRange(tagOrder(area, "vend_no"), dbf::Value::number(range.customer),
                              dbf::Value::number(range.customer));
    } else if (range.first.isValid()) {
        candidates = keyRange(tagOrder(area, "date"), dayValue(range.first),
                              dayValue(std::max(range.first, range.last)));
    } else {
        auto count = area.store().recordCount();
        core::check(count.status());
        for (uint32_t r = 1; r <= *count; ++r)
            candidates.push_back(r);
    }
    const HistoryColumns at(area.columns());
    std::vector<PoliceRow> out;
    dbf::Row row;
    const size_t every = std::max<size_t>(candidates.size() / 50, 1);
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (progress && i % every == 0)
            progress(100.0 * static_cast<double>(i) / static_cast<double>(candidates.size()));
        const uint32_t recno = candidates[i];
        core::check(area.store().readWithoutMemos(recno, row));
        if (row.deleted) continue;
        const std::string type = core::trimBoth(core::valueRawText(&row.values[at.type]));
        if (!isPawnBuy(type)) continue;
        const int vendNo = static_cast<int>(core::valueNumber(&row.values[at.vendNo]));
        if (vendNo <= 99) continue;
        if (range.customer > 0 && vendNo != range.customer) continue;
        const QDate day = dateOfValue(row.values[at.date]);
        if (range.first.isValid()) {
            const QDate last = std::max(range.first, range.last);
            if (!day.isValid() || day < range.first || day > last) continue;
        }
        core::check(area.store().read(recno, row));
        PoliceRow r;
        r.recno = recno;
        r.type = type;
        r.trxNo = core::valueRawText(&row.values[at.trxNo]);
        r.itemNo = core::valueRawText(&row.values[at.itemNo]);
        r.date = day;
        r.time = core::valueRawText(&row.values[at.time]);
        r.amount = core::valueDecimal(&row.values[at.amount]);
        r.vendNo = vendNo;
        r.category = core::valueRawText(&row.values[at.category]);
        r.memo = core::valueRawText(&row.values[at.memo]);
        out.push_back(std::move(r));
    }
    std::sort(out.begin(), out.end(), [](const PoliceRow& a, const PoliceRow& b) {
        return std::tie(a.trxNo, a.itemNo, a.recno) < std::tie(b.trxNo, b.itemNo, b.recno);
    });
    if (progress) progress(100.0);
    return out;
}

namespace {

// The customer's fields from the current VENDORS row.
PoliceCustomer customerOf(dbf::WorkArea& area) {
    PoliceCustomer c;
    const auto raw = [&](const char* field) { return core::rawTextOf(area, field); };
    c.lname = raw("LNAME");
    c.fname = raw("FNAME");
    c.mi = raw("MI");
    c.dob = dateOfValue(core::fieldOf(area, "DOB"));
    c.race = raw("RACE");
    c.sex = raw("SEX");
    c.address1 = raw("ADDRESS1");
    c.address2 = raw("ADDRESS2");
    c.city = raw("CITY");
    c.state = raw("STATE_PROV");
    c.zip = raw("POSTAL_ZIP");
    c.phone1 = raw("PHONE_NO1");
    c.id1 = raw("ID1");
    c.id2 = raw("ID2");
    c.height = core::decimalOf(area, "HEIGHT");
    c.weight = static_cast<int>(core::numberOf(area, "WEIGHT"));
    // A colour never recorded prints blank.
    const auto colour = [&](const char* field, std::string (*name)(int)) {
        const dbf::Value v = core::fieldOf(area, field);
        return v.type() == dbf::ValueType::Numeric ? name(static_cast<int>(v.number()))
                                                   : std::string(3, ' ');
    };
    c.hair = colour("HAIR_CLR", core::Hcode);
    c.eyes = colour("EYE_CLR", core::Ecode);
    return c;
}

// A table borrowed once for many look-ups through one tag; none when the table is missing.
class TagLookup {
  public:
    TagLookup(core::RunState& rs, const char* table, const char* tag) : rs_(rs) {
        if (!rs.db().area(table) && !core::tableExists(rs, table)) return;
        borrow_ = std::make_unique<core::Borrow>(rs, table);
        core::check(borrow_->area().setFilter(""));
        core::check(borrow_->area().setOrder(tag));
    }
    // The area on the row of `key`; null when there is none.
    dbf::WorkArea* find(const dbf::Value& key) {
        if (!borrow_) return nullptr;
        core::ExactLookup exact(rs_.db().settings());
        auto found = borrow_->area().seek(key);
        core::check(found.status());
        return *found ? &borrow_->area() : nullptr;
    }

  private:
    core::RunState& rs_;
    std::unique_ptr<core::Borrow> borrow_;
};

}  // namespace

PoliceCustomer policeCustomer(core::RunState& rs, int vendNo) {
    TagLookup vendors(rs, "VENDORS", "vend_no");
    dbf::WorkArea* area = vendors.find(dbf::Value::number(vendNo));
    return area ? customerOf(*area) : PoliceCustomer{};
}

long long pawnBuyNumberOf(core::RunState& rs, const std::string& trxNo) {
    TagLookup numbers(rs, kPawnBuyTable, "trx_no");
    dbf::WorkArea* area = numbers.find(dbf::Value::character(trxNo));
    return area ? static_cast<long long>(core::numberOf(*area, "PAWNBUY_NO")) : 0;
}

std::vector<PoliceTrx> policeTransactions(core::RunState& rs, const std::vector<PoliceRow>& rows,
                                          bool pawnBuyNumbers) {
    TagLookup vendors(rs, "VENDORS", "vend_no");
    std::optional<TagLookup> numbers;
    if (pawnBuyNumbers) numbers.emplace(rs, kPawnBuyTable, "trx_no");
    // A customer or category met again is not looked up again.
    std::map<int, PoliceCustomer> customers;
    std::map<std::string, std::string> descriptions;
    std::vector<PoliceTrx> out;
    for (const PoliceRow& r : rows) {
        if (out.empty() || r.trxNo != out.back().trxNo) {
            PoliceTrx t;
            t.trxNo = r.trxNo;
            t.type = r.type;
            long long number = 0;
            if (numbers) {
                if (dbf::WorkArea* area = numbers->find(dbf::Value::character(r.trxNo)))
                    number = static_cast<long long>(core::numberOf(*area, "PAWNBUY_NO"));
            }
            t.number = policeNumber(r.trxNo, number);
            t.date = r.date;
            t.time = r.time;
            auto known = customers.find(r.vendNo);
            if (known == customers.end()) {
                dbf::WorkArea* area = vendors.find(dbf::Value::number(r.vendNo));
                known =
                    customers.emplace(r.vendNo, area ? customerOf(*area) : PoliceCustomer{}).first;
            }
            t.customer = known->second;
            out.push_back(std::move(t));
        }
        auto description = descriptions.find(r.category);
        if (description == descriptions.end())
            description = descriptions.emplace(r.category, config::des0(rs, r.category)).first;
        out.back().items.push_back(
            {r.itemNo, description->second + ", " + core::trimBoth(r.memo), r.amount});
    }
    return out;
}

}  // namespace kelvora::reports
