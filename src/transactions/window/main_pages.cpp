#include "transactions/window/main_pages.h"

#include <QDate>
#include <algorithm>
#include <cmath>

#include "config/category_desc.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "platform/os/code_page.h"
#include "platform/ui/grid_pointer_keeper.h"
#include "transactions/tables/hold_table.h"

namespace kelvora::transactions {

namespace {

using ui::GridColumn;
using ui::GridRow;

// Page 3 and 4: only free rows; while a payment, redemption, layaway sale or part payment works on
// one ticket (items above 0 and platrx set), only that ticket's rows.
constexpr const char* kTicketClause = "(m.items = 0 OR m.platrx = '000000' OR trx_no = m.platrx)";

std::array<PageSpec, kPageCount> makeSpecs() {
    std::array<PageSpec, kPageCount> specs;
    specs[0] = {1,
                "HISTORY",
                QStringLiteral("History"),
                QStringLiteral("Processed Items History"),
                "!DELETED()",
                "hist1",
                {QStringLiteral("Refund"), QStringLiteral("RePawn"), QStringLiteral("TrxVoid"), {}},
                3,
                QStringLiteral("mainview.htm#historytab")};
    specs[1] = {2,
                "MERCH",
                QStringLiteral("Merch"),
                QStringLiteral("Merchandise Inventory"),
                "qty > 0",
                "desc0",
                {QStringLiteral("Buy"), QStringLiteral("Sell"), QStringLiteral("LayAway"),
                 QStringLiteral("Scrap")},
                4,
                QStringLiteral("mainview.htm#Merchtab")};
    specs[2] = {3,
                "PAWN",
                QStringLiteral("Pawn"),
                QStringLiteral("Pawn Inventory"),
                std::string("!DELETED() AND trxstn = 0 AND ") + kTicketClause,
                "vendorname",
                {QStringLiteral("Pawn"), QStringLiteral("Payment"), QStringLiteral("Redeem"),
                 QStringLiteral("PrPmt")},
                4,
                QStringLiteral("mainview.htm#pawntab")};
    specs[3] = {4,
                "LAYAWAY",
                QStringLiteral("LayAway"),
                QStringLiteral("LayAway Inventory"),
                std::string("qty > 0 AND trxstn = 0 AND ") + kTicketClause,
                "custname",
                {QStringLiteral("La Sell"), QStringLiteral("Part Pmt"), {}, {}},
                2,
                QStringLiteral("mainview.htm#LayAwayTab")};
    return specs;
}

const dbf::Value* fieldOf(const GridRow& row, std::string_view name) {
    return row.field(name);
}

dbf::Date dateOf(const GridRow& row, std::string_view name) {
    const dbf::Value* v = fieldOf(row, name);
    return v && v->type() == dbf::ValueType::Date ? v->date() : dbf::Date{};
}

// The first 22 characters of the memo.
GridColumn memoColumn(const QString& title) {
    return GridColumn::computedColumn(title, [](const GridRow& row) -> QVariant {
        return os::decodeText(core::valueRawText(fieldOf(row, "MEMO"))).left(22);
    });
}

QString rightAligned(long long n) {
    return QString::number(n).rightJustified(5, QLatin1Char(' '));
}

}  // namespace

const PageSpec& pageSpec(int page) {
    static const std::array<PageSpec, kPageCount> specs = makeSpecs();
    if (page < 1 || page > kPageCount) page = 1;
    return specs[static_cast<size_t>(page - 1)];
}

std::string defaultOrderOf(std::string_view table) {
    for (int p = 1; p <= kPageCount; ++p)
        if (dbf::sameName(pageSpec(p).table, table)) return pageSpec(p).order;
    return {};
}

std::vector<GridColumn> pageColumns(const PageContext& context, int page) {
    core::RunState* rs = &context.rs;
    const std::function<void()> rearm = context.rearmErrors;
    switch (page) {
        case 2:
            return {GridColumn::bound(QStringLiteral("ItemNo"), "item_no"),
                    GridColumn::bound(QStringLiteral("Description"), "desc0"),
                    memoColumn(QStringLiteral("Memo (Ctrl+M)")),
                    GridColumn::bound(QStringLiteral("Location"), "location"),
                    GridColumn::bound(QStringLiteral("Qty"), "qty"),
                    GridColumn::bound(QStringLiteral("Retail/Un"), "retail_ea"),
                    GridColumn::computedColumn(
                        QStringLiteral("Age/hold"), [rs](const GridRow& row) -> QVariant {
                            return age_hold(*rs, core::valueRawText(fieldOf(row, "ITEM_NO")),
                                            core::valueNumber(fieldOf(row, "VEND_NO")),
                                            dateOf(row, "A_DATE"));
                        })};
        case 3:
            return {GridColumn::bound(QStringLiteral("CustNo"), "vend_no"),
                    GridColumn::bound(QStringLiteral(" Customer"), "vendorname"),
                    GridColumn::bound(QStringLiteral(" ItemNo"), "item_no"),
                    GridColumn::bound(QStringLiteral(" Description"), "desc0"),
                    memoColumn(QStringLiteral(" Memo")),
                    GridColumn::bound(QStringLiteral("PawnPr"), "principal"),
                    GridColumn::bound(QStringLiteral("PawnDate"), "a_date"),
                    GridColumn::computedColumn(QStringLiteral("DefDate"),
                                               [](const GridRow& row) -> QVariant {
                                                   const dbf::Date due = dateOf(row, "DUEDATE");
                                                   if (due.empty()) return QString();
                                                   return QDate::fromJulianDay(due.jd + 1);
                                               })};
        case 4:
            return {GridColumn::bound(QStringLiteral(" Customer"), "custname"),
                    GridColumn::bound(QStringLiteral(" ItemNo"), "item_no"),
                    GridColumn::bound(QStringLiteral(" Qty"), "qty"),
                    GridColumn::bound(QStringLiteral(" Description"), "desc0"),
                    memoColumn(QStringLiteral(" Memo")),
                    GridColumn::bound(QStringLiteral(" DueDate"), "duedate"),
                    GridColumn::bound(QStringLiteral(" AmtDue"), "amtdue")};
        default:
            return {GridColumn::bound(QStringLiteral(" TrxNo"), "trx_no"),
                    GridColumn::bound(QStringLiteral(" Date"), "date"),
                    GridColumn::bound(QStringLiteral(" ItemNo"), "item_no"),
                    GridColumn::bound(QStringLiteral(" Qty"), "qty"),
                    GridColumn::bound(QStringLiteral(" Amount"), "amount"),
                    GridColumn::bound(QStringLiteral(" TrxType"), "trx_type"),
                    GridColumn::bound(QStringLiteral(" CustNo"), "cust_no"),
                    GridColumn::bound(QStringLiteral(" VendNo"), "vend_no"),
                    GridColumn::computedColumn(
                        QStringLiteral("Description"),
                        [rs, rearm](const GridRow& row) -> QVariant {
                            const std::string code =
                                core::trimRight(core::valueRawText(fieldOf(row, "CATEGORY")));
                            if (code.empty()) return QString();
                            QString d = os::decodeText(config::des0(*rs, code));
                            if (rearm) rearm();
                            return d;
                        }),
                    memoColumn(QStringLiteral("Memo (Ctrl+M)"))};
    }
}

std::vector<int> columnWidths(int page) {
    switch (page) {
        case 2:
            return {60, 250, 170, 80, 40, 70, 60};
        case 3:
            return {52, 116, 60, 176, 128, 60, 84, 84};
        case 4:
            return {140, 60, 36, 210, 140, 84, 70};
        default:
            return {52, 84, 58, 36, 64, 56, 56, 56, 150, 150};
    }
}

ui::ColourRow pageColours(int page) {
    if (page != 1) return {};
    return [](const GridRow& row) {
        const dbf::Value* v = row.field("PBVOID");
        const bool voided = v && v->type() == dbf::ValueType::Logical && v->logical();
        return ui::GridColours{std::nullopt, voided ? kVoidGrey : QColor(Qt::white)};
    };
}

std::optional<std::vector<uint32_t>> ticketRows(core::RunState& rs, dbf::WorkArea& area) {
    if (rs.trx.items <= 0 || rs.trx.platrx == "000000") return std::nullopt;
    dbf::Order* byTicket = area.store().findOrder("trx_no");
    if (byTicket == nullptr) return std::nullopt;
    auto key = byTicket->encodeSearch(dbf::Value::character(rs.trx.platrx), true);
    if (!key) return std::nullopt;
    std::vector<uint32_t> found;
    for (auto entry = byTicket->lowerBound(*key); entry && *entry && (*entry)->key == *key;
         entry = byTicket->after(**entry))
        found.push_back((*entry)->recno);
    // The filter decides as for any row (free rows only); the pointer and selection stay.
    struct Shown {
        uint32_t recno;
        dbf::Bytes key;
    };
    std::vector<Shown> shown;
    {
        ui::PointerKeeper keep(rs.db(), area);
        dbf::Order* order = area.order();
        for (uint32_t recno : found) {
            if (!area.goTo(recno)) continue;
            if (rs.db().settingsView().hideDeleted && area.deleted()) continue;
            auto passes = area.evaluate(area.filterText().empty() ? ".T." : area.filterText());
            if (!passes || passes->type() != dbf::ValueType::Logical || !passes->logical())
                continue;
            dbf::Bytes sortKey;
            if (order != nullptr) {
                auto k = order->keyOf(area.row(), recno);
                if (!k || !*k) continue;  // the order's FOR condition leaves it out
                sortKey = **k;
            }
            shown.push_back({recno, std::move(sortKey)});
        }
        const bool descending = order != nullptr && order->descending();
        std::stable_sort(shown.begin(), shown.end(), [descending](const Shown& a, const Shown& b) {
            if (a.key != b.key) return descending ? a.key > b.key : a.key < b.key;
            return a.recno < b.recno;
        });
    }
    std::vector<uint32_t> rows;
    for (const Shown& s : shown)
        rows.push_back(s.recno);
    return rows;
}

bool itemHeld(core::RunState& rs, std::string_view itemNo) {
    dbf::WorkArea* holds = rs.db().area("HOLDCON");
    if (holds == nullptr) return false;
    dbf::Order* order = holds->store().findOrder("item_no");
    if (order == nullptr) return false;
    auto key = order->encodeSearch(dbf::Value::character(std::string(itemNo)), true);
    if (!key) return false;
    auto entry = order->lowerBound(*key);
    const int conftype = dbf::findColumn(holds->columns(), "CONFTYPE");
    dbf::Row row;
    // A released row may have been taken over by another item, so every row of the item counts.
    while (entry && *entry && (*entry)->key == *key) {
        if (conftype >= 0 && holds->store().read((*entry)->recno, row)) {
            const dbf::Value& type = row.values[static_cast<size_t>(conftype)];
            const bool released =
                type.type() == dbf::ValueType::Numeric &&
                static_cast<int>(type.number()) == static_cast<int>(HoldType::Released);
            if (!row.deleted && !released) return true;
        }
        entry = order->after(**entry);
    }
    return false;
}

int holdDays(core::RunState& rs) {
    const dbf::WorkArea* params = rs.db().area("PARAMS");
    if (params == nullptr || params->eof()) return 0;
    auto v = params->field("HOLD_DAYS");
    return v && v->type() == dbf::ValueType::Numeric ? static_cast<int>(v->number()) : 0;
}

QString age_hold(core::RunState& rs, std::string_view itemNo, double vendNo,
                 const dbf::Date& aDate) {
    if (itemHeld(rs, itemNo)) return QStringLiteral("CHold");
    if (std::string(itemNo) <= "0000099") return QStringLiteral("    0");
    if (aDate.empty()) return QStringLiteral("     ");
    const long long age = rs.clock().today().toJulianDay() - aDate.jd;
    // House and store accounts (below 100) are not held; a customer's goods wait hold_days.
    if (vendNo < 100) return rightAligned(age);
    return rightAligned(age - holdDays(rs));
}

QString age_hold(core::RunState& rs) {
    const dbf::WorkArea* merch = rs.db().area("MERCH");
    if (merch == nullptr || merch->eof()) return QStringLiteral("     ");
    auto item = merch->field("ITEM_NO");
    auto vend = merch->field("VEND_NO");
    auto adate = merch->field("A_DATE");
    return age_hold(rs, item ? std::string(item->bytes()) : std::string(),
                    vend ? vend->number() : 0.0, adate ? adate->date() : dbf::Date{});
}

}  // namespace kelvora::transactions
