#include "reports/overdue_lines.h"

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "platform/ui/date_format.h"
#include "reports/trx_lines.h"
#include "transactions/charges/current_charges.h"
#include "transactions/window/main_pages.h"

namespace kelvora::reports {

namespace {

using dbf::Decimal;
using dbf::Value;

// Fitted to `width`: cut or padded with blanks.
std::string fit(std::string_view text, size_t width) {
    std::string out(text.substr(0, std::min(text.size(), width)));
    out.resize(width, ' ');
    return out;
}

QDate qdate(const dbf::Date& d) {
    return d.empty() ? QDate() : QDate::fromJulianDay(d.jd);
}

dbf::Date jd(const QDate& d) {
    return dbf::Date{static_cast<int32_t>(d.toJulianDay())};
}

Value cents(const Decimal& amount) {
    return Value::fromDecimal(amount.rounded(2));
}

std::vector<dbf::ColumnInfo> lineColumns() {
    return {{"MARK", 'L', 1, 0},      {"DAYS", 'N', 3, 0},   {"TRXTYPE", 'C', 5, 0},
            {"REC_NO", 'N', 6, 0},    {"VENDNO", 'N', 6, 0}, {"TRX_NO", 'C', 6, 0},
            {"ORDERCODE", 'C', 1, 0}, {"DUEDATE", 'D', 8, 0}};
}

// The list's orders; the due date orders by the stored date, not its two-digit text.
const dbf::TagInfo kLineTags[] = {
    {"VenCusName", "ORDERCODE+SUBSTR(XLINE,53,20)+TRX_NO", "", false, false, {}},
    {"cItem_no", "ORDERCODE+SUBSTR(XLINE,10,7)", "", false, false, {}},
    {"cDesc", "ORDERCODE+SUBSTR(XLINE,18,25)", "", false, false, {}},
    {"cDueDate", "ORDERCODE+DTOS(DUEDATE)", "", false, false, {}},
    {"cTrx_no", "ORDERCODE+TRX_NO", "", false, false, {}},
    {"Trx_no", "TRX_NO", "", false, false, {}},
};

// A data line as it is appended: its fields after xline.
struct LineFields {
    bool mark;
    int days;
    const char* kind;
    uint32_t recno;
    int custNo;
    std::string trxNo;
    const char* orderCode;
    QDate due;
};

std::vector<Value> values(const LineFields& f) {
    return {Value::logical(f.mark),
            Value::number(f.days),
            Value::character(f.kind),
            Value::number(f.recno),
            Value::number(f.custNo),
            Value::character(f.trxNo),
            Value::character(f.orderCode),
            f.due.isValid() ? Value::date(jd(f.due)) : Value::date(dbf::Date{})};
}

// A held item's line says so where the list has room to spare.
constexpr size_t kHoldColumn = 85;  // 0-based: columns 86 to 89

}  // namespace

std::string overdueLine(const OverdueItem& item) {
    std::string line = fit(reportDate(ui::DateFormat::fromLocale(), item.due), 8);
    line += ' ' + fit(item.itemNo, 7) + ' ' + fit(item.desc, 25) + fit(item.location, 10) +
            fit(item.name, 20) + fit(item.phone, 12);
    return line;
}

std::string overdueHeading(OverdueKind kind, int window, bool opening) {
    std::string title;
    if (opening)
        title = kind == OverdueKind::Pawn ? "Overdue Pawns" : "OverDue LayAways";
    else
        title = std::string(kind == OverdueKind::Pawn ? "Pawns Due in " : "LayAways Due in ") +
                std::to_string(window) + " Days";
    return std::string(28, ' ') + "------- " + title + " -------";
}

bool dueInWindow(const QDate& due, const QDate& today, int window) {
    if (!due.isValid()) return false;
    if (window <= 0) return due < today.addDays(window);
    return due == today.addDays(window - 1);
}

bool headingLine(const dbf::WorkArea& lines) {
    return core::numberOf(lines, "REC_NO") == 0;
}

OverdueLists::OverdueLists(core::RunState& rs)
    : rs_(rs), temp_(rs, lineColumns(), kOverdueLineWidth) {
    for (const dbf::TagInfo& tag : kLineTags)
        core::check(temp_.area().store().createTag(tag));
    const core::SelectionKeeper keep(rs.db());
    auto made = rs.db().createCursor(
        kPawnTemp2, {{"TRX_NO", 'C', 6, 0}, {"TOTPRINC", 'N', 8, 2}, {"TOTNOWDUE", 'N', 8, 2}});
    core::check(made.status());
    tickets_ = *made;
    core::check(tickets_->store().createTag({"Trx_no", "TRX_NO", "", false, false, {}}));
    core::check(tickets_->setOrder("Trx_no"));
}

OverdueLists::~OverdueLists() {
    if (tickets_) (void)rs_.db().close(kPawnTemp2);
}

void OverdueLists::load(int window, bool opening) {
    if (loaded(window)) return;
    windows_.insert(window);
    core::Borrow vendors(rs_, "VENDORS");
    core::check(vendors.area().setOrder("vend_no"));
    vendors_ = &vendors.area();
    struct Forget {
        dbf::WorkArea*& vendors;
        ~Forget() { vendors = nullptr; }
    } forget{vendors_};
    loadPawns(window, opening);
    loadLayaways(window, opening);
    if (!opening) return;
    // The opening lines wait for the user's ticks.
    core::check(
        lines()
            .replaceFor({{"MARK", Value::logical(false)}}, "DAYS = " + std::to_string(window))
            .status());
}

std::string OverdueLists::phoneOf(int custNo) {
    if (vendors_ == nullptr) return {};
    auto found = vendors_->seek(Value::number(custNo));
    if (!found || !*found) return {};
    return core::rawTextOf(*vendors_, "PHONE_NO1");
}

void OverdueLists::addTicket(const std::string& trxNo, const Decimal& principal,
                             const Decimal& nowDue) {
    dbf::Row row;
    row.values = {Value::character(trxNo), cents(principal), cents(nowDue)};
    core::check(tickets_->appendRow(row).status());
}

void OverdueLists::loadPawns(int window, bool opening) {
    const QDate today = rs_.clock().today();
    const bool tick = window <= 0;
    temp_.add(overdueHeading(OverdueKind::Pawn, window, opening),
              values({false, window, kPawnKind, 0, 0, "000000", "A", {}}));
    dbf::WorkArea* trx = rs_.db().area("TRX");
    core::Borrow pawn(rs_, "PAWN");
    dbf::WorkArea& area = pawn.area();
    core::check(area.setFilter("!DELETED()"));
    core::check(area.setOrder("trx_no"));

    std::string ticket;
    Decimal principal;
    int line = 0;
    const auto price = [&] {
        if (ticket.empty()) return;
        Decimal nowDue = principal;
        if (trx != nullptr) {
            const dbf::Date day = jd(today);
            for (uint32_t r = 1; r <= static_cast<uint32_t>(line); ++r) {
                core::check(trx->goTo(r));
                core::check(trx->replace({{"TRX_TYPE", Value::character("Redeem")},
                                          {"TRX_COUNT", Value::number(r)},
                                          {"DATE", Value::date(day)}}));
            }
            (void)transactions::GetCurr(rs_, principal, "Redeem", 1);
            nowDue = principal + rs_.trx.loancharge + rs_.trx.feetotal;
            rs_.trx.loancharge = Decimal();
            core::check(trx->zap());
        }
        addTicket(ticket, principal, nowDue);
        ticket.clear();
        principal = Decimal();
        line = 0;
    };

    dbf::Row copy;
    for (core::check(area.goTop()); !area.eof(); core::check(area.skip())) {
        const QDate due = qdate(core::dateOf(area, "DUEDATE"));
        if (!dueInWindow(due, today, window)) continue;
        const std::string trxNo = core::rawTextOf(area, "TRX_NO");
        if (trxNo != ticket) price();
        ticket = trxNo;
        const int custNo = static_cast<int>(core::numberOf(area, "VEND_NO"));
        const std::string itemNo = core::rawTextOf(area, "ITEM_NO");
        std::string text = overdueLine({due, itemNo, core::rawTextOf(area, "DESC0"),
                                        core::rawTextOf(area, "LOCATION"),
                                        core::rawTextOf(area, "VENDORNAME"), phoneOf(custNo)});
        const bool held = transactions::itemHeld(rs_, itemNo);
        if (held) text = fit(text, kHoldColumn) + "HOLD";
        temp_.add(text, values({tick && !held, window, kPawnKind, area.recno(), custNo, trxNo, "A",
                                due}));
        principal += core::decimalOf(area, "PRINCIPAL");
        if (trx != nullptr) {
            dbf::Row row;
            const int recnoColumn = dbf::findColumn(trx->columns(), "RECNO");
            for (size_t i = 0; i < trx->columns().size(); ++i) {
                const dbf::ColumnInfo& column = trx->columns()[i];
                auto v = area.field(column.name);
                row.values.push_back(static_cast<int>(i) == recnoColumn
                                         ? Value::number(area.recno())
                                     : v.ok() ? *v
                                              : dbf::blankValue(column));
            }
            core::check(trx->appendRow(row).status());
        }
        ++line;
    }
    price();
}

void OverdueLists::loadLayaways(int window, bool opening) {
    const QDate today = rs_.clock().today();
    const bool tick = window <= 0;
    temp_.add(overdueHeading(OverdueKind::Layaway, window, opening),
              values({false, window, kLayawayKind, 0, 0, "000000", "B", {}}));
    core::Borrow layaway(rs_, "LAYAWAY");
    dbf::WorkArea& area = layaway.area();
    core::check(area.setFilter("QTY > 0"));
    core::check(area.setOrder("trx_no"));

    std::string ticket;
    Decimal price, due;
    const auto close = [&] {
        if (ticket.empty()) return;
        addTicket(ticket, price, due);
        ticket.clear();
        price = due = Decimal();
    };
    for (core::check(area.goTop()); !area.eof(); core::check(area.skip())) {
        const QDate dueDate = qdate(core::dateOf(area, "DUEDATE"));
        if (!dueInWindow(dueDate, today, window)) continue;
        const std::string trxNo = core::rawTextOf(area, "TRX_NO");
        if (trxNo != ticket) close();
        ticket = trxNo;
        const int custNo = static_cast<int>(core::numberOf(area, "CUST_NO"));
        const std::string itemNo = core::rawTextOf(area, "ITEM_NO");
        std::string text = overdueLine({dueDate, itemNo, core::rawTextOf(area, "DESC0"),
                                        core::rawTextOf(area, "LOCATION"),
                                        core::rawTextOf(area, "CUSTNAME"), phoneOf(custNo)});
        const bool held = transactions::itemHeld(rs_, itemNo);
        if (held) text = fit(text, kHoldColumn) + "HOLD";
        temp_.add(text, values({tick && !held, window, kLayawayKind, area.recno(), custNo, trxNo,
                                "B", dueDate}));
        price += core::decimalOf(area, "PRICE_EA") * core::decimalOf(area, "QTY");
        due += core::decimalOf(area, "AMTDUE");
    }
    close();
}

Decimal OverdueLists::totalPrincipal(const std::string& trxNo) {
    auto found = tickets_->seek(Value::character(trxNo));
    return found && *found ? core::decimalOf(*tickets_, "TOTPRINC") : Decimal();
}

Decimal OverdueLists::totalNowDue(const std::string& trxNo) {
    auto found = tickets_->seek(Value::character(trxNo));
    return found && *found ? core::decimalOf(*tickets_, "TOTNOWDUE") : Decimal();
}

}  // namespace kelvora::reports
