#include "reports/overdue_transfer.h"

#include <exception>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "core/error_handler.h"
#include "core/library_tables.h"
#include "core/record_fields.h"
#include "transactions/numbering/activity.h"
#include "transactions/numbering/trxmark.h"
#include "transactions/window/main_pages.h"

namespace kelvora::reports {

namespace {

using dbf::Decimal;
using dbf::Value;
using transactions::MarkAction;

struct Ticked {
    bool pawn;
    uint32_t recno;
    int custNo;
    std::string trxNo;
};

std::vector<Ticked> tickedLines(dbf::WorkArea& lines, int window) {
    std::vector<Ticked> out;
    const uint32_t stood = lines.eof() ? 0 : lines.recno();
    for (core::check(lines.goTop()); !lines.eof(); core::check(lines.skip())) {
        if (!core::logicalOf(lines, "MARK") || core::numberOf(lines, "REC_NO") == 0) continue;
        if (static_cast<int>(core::numberOf(lines, "DAYS")) != window) continue;
        out.push_back({core::rawTextOf(lines, "TRXTYPE") == kPawnKind,
                       static_cast<uint32_t>(core::numberOf(lines, "REC_NO")),
                       static_cast<int>(core::numberOf(lines, "VENDNO")),
                       core::rawTextOf(lines, "TRX_NO")});
    }
    if (stood != 0) core::check(lines.goTo(stood));
    return out;
}

int localNumber(core::RunState& rs, const char* field) {
    core::Borrow local(rs, "LOCAL");
    return static_cast<int>(core::numberOf(local.area(), field));
}

// The values a forfeited layaway takes from the item's last MERCH row (0 without one).
struct LastMerch {
    Value minimum = Value::number(0);
    Value userNo0 = Value::number(0);
};

LastMerch lastMerchOf(dbf::WorkArea& merch, const std::string& itemNo) {
    LastMerch last;
    dbf::Order* order = merch.store().findOrder("item_no");
    if (order == nullptr) return last;
    auto key = order->encodeSearch(Value::character(itemNo), true);
    if (!key) return last;
    dbf::Row row;
    uint32_t latest = 0;
    for (auto entry = order->lowerBound(*key); entry && *entry && (*entry)->key == *key;
         entry = order->after(**entry))
        latest = std::max(latest, (*entry)->recno);
    if (latest == 0 || !merch.store().read(latest, row)) return last;
    last.minimum = row.values[static_cast<size_t>(dbf::findColumn(merch.columns(), "MINIMUM_EA"))];
    last.userNo0 = row.values[static_cast<size_t>(dbf::findColumn(merch.columns(), "USER_NO0"))];
    return last;
}

Value field(const dbf::WorkArea& area, const char* name) {
    return core::fieldOf(area, name);
}

// A whole new row, written as one record so that a failure never leaves it half filled.
void appendWhole(dbf::WorkArea& area, const std::vector<dbf::FieldAssignment>& fields) {
    dbf::Row row;
    for (const dbf::ColumnInfo& column : area.columns())
        row.values.push_back(dbf::blankValue(column));
    for (const dbf::FieldAssignment& f : fields) {
        const int at = dbf::findColumn(area.columns(), f.field);
        if (at >= 0) row.values[static_cast<size_t>(at)] = f.value;
    }
    core::check(area.appendRow(row).status());
}

uint32_t countOf(dbf::WorkArea& area) {
    auto count = area.recordCount();
    core::check(count.status());
    return *count;
}

// Takes back the rows of `itemNo` appended after record `before`: a write cut short may have
// left a row whose append was never reported.
void dropAppended(dbf::WorkArea& area, uint32_t before, const std::string& itemNo) {
    auto count = area.recordCount();
    if (!count) return;
    for (uint32_t r = before + 1; r <= *count; ++r)
        if (area.goTo(r).ok() && !area.eof() && !area.deleted() &&
            core::rawTextOf(area, "ITEM_NO") == itemNo)
            (void)area.deleteRow();
}

// The source row claimed and read again; false (released when it was claimed) when it is gone,
// held by a station or on hold.
bool claimRow(core::RunState& rs, dbf::WorkArea& area, uint32_t recno, bool pawn) {
    core::check(area.setFilter(""));
    core::check(area.goTo(recno));
    if (area.eof()) return false;
    const auto gone = [&] {
        if (pawn ? area.deleted() : core::numberOf(area, "QTY") <= 0) return true;
        return transactions::itemHeld(rs, core::rawTextOf(area, "ITEM_NO"));
    };
    if (gone() || core::numberOf(area, "TRXSTN") != 0) return false;
    core::check(rs.db().select(area.alias()));
    if (!transactions::trxmark(rs, MarkAction::Claim)) return false;
    core::check(area.goTo(recno));
    if (!gone()) return true;
    (void)transactions::trxmark(rs, MarkAction::Release, area.alias(), recno);
    return false;
}

// One pawn row forfeited; nullopt when passed over, false when its write path failed.
std::optional<bool> forfeitPawn(core::RunState& rs, uint32_t recno) {
    core::Borrow pawnTable(rs, "PAWN");
    dbf::WorkArea& pawn = pawnTable.area();
    if (!claimRow(rs, pawn, recno, true)) return std::nullopt;
    core::Borrow merchTable(rs, "MERCH");
    core::Borrow historyTable(rs, "HISTORY");
    dbf::WorkArea& merch = merchTable.area();
    dbf::WorkArea& history = historyTable.area();

    const Decimal qty = core::decimalOf(pawn, "QTY");
    const Decimal cost = core::decimalOf(pawn, "COST");
    const QDateTime now = rs.clock().now();
    const dbf::Date today{static_cast<int32_t>(now.date().toJulianDay())};
    const std::vector<dbf::FieldAssignment> merchRow{
        {"ITEM_NO", field(pawn, "ITEM_NO")},
        {"TRX_NO", field(pawn, "TRX_NO")},
        {"CATEGORY", field(pawn, "CATEGORY")},
        {"DESC0", field(pawn, "DESC0")},
        {"MEMO", field(pawn, "MEMO")},
        {"QTY", field(pawn, "QTY")},
        {"UNIT", field(pawn, "UNIT")},
        {"LOCATION", field(pawn, "LOCATION")},
        {"A_DATE", field(pawn, "A_DATE")},
        {"VEND_NO", field(pawn, "VEND_NO")},
        {"USER_NO0", field(pawn, "USER_NO0")},
        {"COST_EA", Value::fromDecimal(perUnit(cost, qty))},
        {"RETAIL_EA", Value::fromDecimal(perUnit(core::decimalOf(pawn, "RETAIL"), qty))},
        {"MINIMUM_EA", Value::fromDecimal(perUnit(core::decimalOf(pawn, "MINIMUM"), qty))},
        {"TRXSTN", Value::number(0)}};
    const std::vector<dbf::FieldAssignment> historyRow{
        {"CUST_NO", Value::number(0)},
        {"VEND_NO", field(pawn, "VEND_NO")},
        {"DATE", Value::date(today)},
        {"A_DATE", field(pawn, "A_DATE")},
        {"ITEM_NO", field(pawn, "ITEM_NO")},
        {"CATEGORY", field(pawn, "CATEGORY")},
        {"MEMO", field(pawn, "MEMO")},
        {"QTY", field(pawn, "QTY")},
        {"UNIT", field(pawn, "UNIT")},
        {"AMOUNT", Value::fromDecimal(cost)},
        {"PRICE", Value::number(0)},
        {"COST", Value::fromDecimal(cost)},
        {"TAX", Value::number(0)},
        {"TRX_TYPE", Value::character("Delinq")},
        {"SET_NO", field(pawn, "SET_NO")},
        {"USER_NO", Value::number(localNumber(rs, "USER_NO"))},
        {"USER_NO0", field(pawn, "USER_NO0")},
        {"TRX_NO", field(pawn, "TRX_NO")},
        {"PBVOID", Value::logical(false)},
        {"TRXSTN", Value::number(0)},
        {"WRKSTN", Value::number(localNumber(rs, "STATION_NO"))},
        {"TIME", Value::character(now.time().toString(QStringLiteral("HH:mm:ss")).toStdString())}};

    const std::string itemNo = core::rawTextOf(pawn, "ITEM_NO");
    core::check(merch.setFilter(""));
    core::check(history.setFilter(""));
    const uint32_t merchBefore = countOf(merch);
    const uint32_t historyBefore = countOf(history);
    const auto write = [&] {
        appendWhole(merch, merchRow);
        core::check(pawn.goTo(recno));
        core::check(pawn.deleteRow());
        core::check(pawn.commit());
        appendWhole(history, historyRow);
    };
    // Its writes taken back: the new stock and history rows go, the pawn comes back.
    const auto takeBack = [&] {
        dropAppended(merch, merchBefore, itemNo);
        dropAppended(history, historyBefore, itemNo);
        if (pawn.goTo(recno).ok() && pawn.deleted()) (void)pawn.recall();
        (void)transactions::trxmark(rs, MarkAction::Release, "PAWN", recno);
    };
    bool ok = false;
    try {
        ok = core::runWritePath(rs, write);
    } catch (...) {
        takeBack();  // on its way to the armed error handler
        throw;
    }
    if (!ok) {
        takeBack();
        return false;
    }
    (void)transactions::trxmark(rs, MarkAction::Release, "PAWN", recno);
    return true;
}

std::optional<bool> forfeitLayaway(core::RunState& rs, uint32_t recno) {
    core::Borrow layawayTable(rs, "LAYAWAY");
    dbf::WorkArea& layaway = layawayTable.area();
    if (!claimRow(rs, layaway, recno, false)) return std::nullopt;
    core::Borrow merchTable(rs, "MERCH");
    dbf::WorkArea& merch = merchTable.area();
    const LastMerch last = lastMerchOf(merch, core::rawTextOf(layaway, "ITEM_NO"));
    const Value qty = field(layaway, "QTY");
    const std::vector<dbf::FieldAssignment> merchRow{{"ITEM_NO", field(layaway, "ITEM_NO")},
                                                     {"TRX_NO", field(layaway, "TRX_NO")},
                                                     {"CATEGORY", field(layaway, "CATEGORY")},
                                                     {"DESC0", field(layaway, "DESC0")},
                                                     {"MEMO", field(layaway, "MEMO")},
                                                     {"QTY", qty},
                                                     {"UNIT", field(layaway, "UNIT")},
                                                     {"LOCATION", field(layaway, "LOCATION")},
                                                     {"A_DATE", field(layaway, "A_DATE")},
                                                     {"VEND_NO", field(layaway, "VEND_NO")},
                                                     {"USER_NO0", last.userNo0},
                                                     {"COST_EA", field(layaway, "COST_EA")},
                                                     {"RETAIL_EA", field(layaway, "RETAIL_EA")},
                                                     {"MINIMUM_EA", last.minimum},
                                                     {"TRXSTN", Value::number(0)}};
    const std::string itemNo = core::rawTextOf(layaway, "ITEM_NO");
    core::check(merch.setFilter(""));
    const uint32_t merchBefore = countOf(merch);
    const auto write = [&] {
        appendWhole(merch, merchRow);
        core::check(layaway.goTo(recno));
        core::check(layaway.replace("QTY", Value::number(0)));
        core::check(layaway.commit());
    };
    const auto takeBack = [&] {
        dropAppended(merch, merchBefore, itemNo);
        if (layaway.goTo(recno).ok() && core::numberOf(layaway, "QTY") == 0 &&
            layaway.replace("QTY", qty).ok())
            (void)layaway.commit();
        (void)transactions::trxmark(rs, MarkAction::Release, "LAYAWAY", recno);
    };
    bool ok = false;
    try {
        ok = core::runWritePath(rs, write);
    } catch (...) {
        takeBack();
        throw;
    }
    if (!ok) {
        takeBack();
        return false;
    }
    (void)transactions::trxmark(rs, MarkAction::Release, "LAYAWAY", recno);
    return true;
}

}  // namespace

Decimal perUnit(const Decimal& total, const Decimal& qty) {
    if (qty < *Decimal::parse("1")) return Decimal();
    return total.dividedBy(qty, 2);
}

QString transferQuestion(int ticked) {
    return QString::number(ticked) +
           QStringLiteral(
               " overdue Pawn/LayAway items will be transfered to merch. You have not "
               "printed or saved to file the information. Continue anyway?");
}

TransferDone transferTicked(core::RunState& rs, OverdueLists& lists, int window) {
    TransferDone done;
    std::set<std::tuple<bool, int, std::string>> counted;
    std::exception_ptr failure;
    try {
        for (const Ticked& line : tickedLines(lists.lines(), window)) {
            const std::optional<bool> forfeited =
                line.pawn ? forfeitPawn(rs, line.recno) : forfeitLayaway(rs, line.recno);
            if (!forfeited) continue;
            if (!*forfeited) {
                done.failed = true;
                break;
            }
            ++(line.pawn ? done.pawns : done.layaways);
            counted.insert({line.pawn, line.custNo, line.trxNo});
        }
    } catch (...) {
        // Going on to the armed error handler: what was done before still counts.
        done.failed = true;
        failure = std::current_exception();
    }
    for (const auto& [pawn, custNo, trxNo] : counted)
        transactions::Activity(rs, pawn ? "Delinq" : "LaSale", custNo, 1);
    for (const char* table : {"MERCH", "PAWN", "LAYAWAY", "HISTORY"})
        if (dbf::WorkArea* area = rs.db().area(table)) core::check(area->flush());
    if (failure) std::rethrow_exception(failure);
    return done;
}

}  // namespace kelvora::reports
