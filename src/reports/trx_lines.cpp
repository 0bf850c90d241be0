#include "reports/trx_lines.h"

#include <algorithm>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "core/record_lock.h"

namespace kelvora::reports {

namespace {

std::string str(const dbf::Decimal& value, int width, int places = 2) {
    std::string out;
    dbf::formatStr(value, width, places, out);
    return out;
}

std::string str(int value, int width) {
    return str(dbf::Decimal(value), width, 0);
}

std::string blanks(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

std::string dashes(int n) {
    return std::string(static_cast<size_t>(n), '-');
}

std::string title(int type) {
    return std::string(kReportTypes[static_cast<size_t>(type)].title);
}

}  // namespace

std::string reportDate(const ui::DateFormat& dates, const QDate& date) {
    return dates.text(date, ui::YearDigits::Two).toStdString();
}

std::string reportSpan(const LineContext& c) {
    if (c.first == c.last) return "for " + reportDate(c.dates, c.first);
    return "from " + reportDate(c.dates, c.first) + " to " + reportDate(c.dates, c.last);
}

std::vector<ReportLine> ShowBrif(const TrxSums& s, const LineContext& c) {
    std::vector<ReportLine> out;
    const auto add = [&](std::string text) { out.push_back({std::move(text), 0}); };
    add({});
    add(c.namePrefix + "Transaction summary " + reportSpan(c));
    add({});
    add("                      Amount            Cost");
    for (int t = 0; t < kReportTypeCount; ++t) {
        const size_t i = static_cast<size_t>(t);
        const dbf::Decimal amount = kReportTypes[i].counted ? s.shown(t) : dbf::Decimal();
        const dbf::Decimal cost = t == kLaPmt ? dbf::Decimal() : s.cost[i];
        add(title(t) + ":" + str(amount, 10) + str(cost, 16));
        if (t == kSale)
            add(blanks(7) + "(From Buys: " + s.fromBuys.text(2) +
                "  Delinquents: " + s.delinquents.text(2) + "  Other: " + s.other.text(2) + ")");
    }
    add(dashes(28) + blanks(23) + "Not included");
    add("   Total Payments:" + str(s.payments, 10) +
        "               Taxes Collected:" + str(s.taxCollected, 10));
    add("   Total Receipts:" + str(s.receipts, 10) +
        "                Taxes Refunded:" + str(-s.taxRefunded, 10));
    add("      Cash Income:" + str(s.income, 10) +
        "                     Net Taxes:" + str(s.netTax, 10));
    return out;
}

std::vector<ReportLine> ShowFull(const std::vector<CountedRow>& rows, const TrxSums& s,
                                 const LineContext& c) {
    // Type in report order, then transaction and item number.
    std::vector<const CountedRow*> sorted;
    sorted.reserve(rows.size());
    for (const CountedRow& r : rows)
        sorted.push_back(&r);
    std::sort(sorted.begin(), sorted.end(), [](const CountedRow* a, const CountedRow* b) {
        if (a->type != b->type) return a->type < b->type;
        if (const int t = a->trxNo.compare(b->trxNo)) return t < 0;
        if (const int i = a->itemNo.compare(b->itemNo)) return i < 0;
        return a->recno < b->recno;
    });

    std::vector<ReportLine> out;
    const auto add = [&](std::string text, uint32_t recno = 0) {
        out.push_back({std::move(text), recno});
    };
    size_t at = 0;
    while (at < sorted.size()) {
        const int type = sorted[at]->type;
        const size_t i = static_cast<size_t>(type);
        const ReportType& info = kReportTypes[i];
        add(core::upperAscii(core::trimBoth(info.title)));
        while (at < sorted.size() && sorted[at]->type == type) {
            const CountedRow& first = *sorted[at];
            int count = 0;
            dbf::Decimal amount, tax, cost;
            for (;
                 at < sorted.size() && sorted[at]->type == type && sorted[at]->trxNo == first.trxNo;
                 ++at) {
                ++count;
                amount += sorted[at]->amount;
                tax += sorted[at]->tax;
                cost += sorted[at]->cost;
            }
            if (info.paidOut) amount = -amount;
            if (type == kRefund) tax = -tax;
            const int customer = first.custNo != 0 ? first.custNo : first.vendNo;
            const int user = first.userNo != 0 ? first.userNo : first.userNo0;
            add(blanks(4) + first.trxNo + " " +
                    reportDate(c.dates, QDate::fromJulianDay(first.date.jd)) + str(count, 3) +
                    str(customer, 11) + c.custName(customer) + str(amount, 9) +
                    (tax.isZero() ? blanks(9) : str(tax, 9)) + str(cost, 9) + str(user, 5),
                first.recno);
        }
        if (s.rows[i] > 1) {
            add(blanks(54) + dashes(27));
            add(blanks(30) + title(type) + " total:" + str(s.shown(type), 9) +
                (type == kLaPmt ? std::string() : str(s.cost[i], 18)));
        }
        add({});
    }
    add(blanks(38) + dashes(25));
    add(blanks(35) + "   Total Payments:" + str(s.payments, 10));
    add(blanks(35) + "   Total Receipts:" + str(s.receipts, 10));
    add(blanks(35) + "      Cash Income:" + str(s.income, 10));
    add({});
    add(blanks(46) + dashes(26));
    add(blanks(46) + "Taxes Collected:" + str(s.taxCollected, 10));
    add(blanks(46) + " Taxes Refunded:" + str(-s.taxRefunded, 10));
    add(blanks(46) + "      Net Taxes:" + str(s.netTax, 10));
    return out;
}

CustomerNames::CustomerNames(core::RunState& rs) : rs_(rs) {}

CustomerNames::~CustomerNames() = default;

bool CustomerNames::names(int number, std::string& last, std::string& first) {
    if (!vendors_) {
        if (!rs_.db().area("VENDORS")) return false;
        vendors_ = std::make_unique<core::Borrow>(rs_, "VENDORS");
        core::check(vendors_->area().setFilter(""));
        core::check(vendors_->area().setOrder("vend_no"));
    }
    dbf::WorkArea& area = vendors_->area();
    core::ExactLookup exact(rs_.db().settings());
    auto found = area.seek(dbf::Value::number(number));
    core::check(found.status());
    if (!*found) return false;
    last = core::trimBothPadding(core::fieldOf(area, "LNAME").bytes());
    first = core::trimBothPadding(core::fieldOf(area, "FNAME").bytes());
    return true;
}

std::string CustomerNames::CustName(int number) {
    if (auto it = known_.find(number); it != known_.end()) return it->second;
    std::string last, first;
    std::string name = names(number, last, first) ? " " + last + ", " + first : std::string();
    name.resize(20, ' ');
    return known_.emplace(number, std::move(name)).first->second;
}

std::string namePrefix(const std::string& last, const std::string& first) {
    return last + ", " + first + ": ";
}

}  // namespace kelvora::reports
