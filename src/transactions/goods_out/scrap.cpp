#include "transactions/goods_out/scrap.h"

#include <QString>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/unit_of_work.h"
#include "platform/dbf/record_vars.h"
#include "platform/ui/date_format.h"
#include "records/firearm_log.h"
#include "transactions/tables/trx_types.h"
#include "transactions/window/qcheck.h"

namespace kelvora::transactions {

namespace {

using dbf::Value;

constexpr std::string_view kFirstRealItem = "0000100";
constexpr std::string_view kFirearmPrefix = "FIREARM";

// The fields a Scrap row takes from the MERCH row; every other field is set below or blank.
constexpr const char* kFromMerch[] = {"ITEM_NO", "CATEGORY", "MEMO",    "UNIT",
                                      "A_DATE",  "VEND_NO",  "USER_NO0"};

// items ends at 0 however the scrap ends, a failure included.
struct ItemsBackToZero {
    core::RunState& rs;
    ~ItemsBackToZero() { rs.trx.items = 0; }
};

double localNumber(core::RunState& rs, std::string_view field) {
    const dbf::WorkArea* local = rs.db().area("LOCAL");
    return local == nullptr || local->eof() ? 0.0 : core::numberOf(*local, field);
}

}  // namespace

bool isFirearmCategory(core::RunState& rs, std::string_view category) {
    if (category.empty()) return false;
    core::Borrow borrowed(rs, "CATEGORY");
    dbf::WorkArea& tree = borrowed.area();
    dbf::Order* order = tree.store().findOrder("DESCR");
    const int code = dbf::findColumn(tree.columns(), "CATEGORY");
    if (order == nullptr || code < 0) return false;
    auto key = order->encodeSearch(Value::character(std::string(kFirearmPrefix)), false);
    core::check(key.status());
    auto entry = order->lowerBound(*key);
    core::check(entry.status());
    if (!*entry || (*entry)->key.size() < key->size() ||
        !std::equal(key->begin(), key->end(), (*entry)->key.begin()))
        return false;
    dbf::Row row;
    if (!tree.store().read((*entry)->recno, row)) return false;
    const std::string firearm(row.values[static_cast<size_t>(code)].bytes());
    return !firearm.empty() && firearm.front() == category.front();
}

ScrapResult Scrap(core::RunState& rs) {
    ItemsBackToZero end{rs};
    dbf::WorkArea* merch = rs.db().area("MERCH");
    if (merch == nullptr || merch->eof()) return ScrapResult::Cancelled;
    const std::string itemNo = core::textOf(*merch, "ITEM_NO");
    if (itemNo < kFirstRealItem) return ScrapResult::HouseItem;

    const int stock = static_cast<int>(core::numberOf(*merch, "QTY"));
    const int chosen =
        qcheck(rs.ui(), QStringLiteral("Scraping Merch Item(s)"),
               QStringLiteral("Scrapping ") +
                   QString::fromStdString(core::trimRight(core::textOf(*merch, "DESC0"))) +
                   QStringLiteral(", item# ") + QString::fromStdString(itemNo),
               QStringLiteral("Quantity:"), stock, stock, stock <= 1);
    if (chosen == 0) return ScrapResult::Cancelled;

    // The history row and the lowered stock in one unit of work. One try: a row another station
    // is writing is refused at once; the lock reads the row again.
    const QDateTime now = rs.clock().now();
    const dbf::Date today{static_cast<int32_t>(now.date().toJulianDay())};
    core::UnitOfWork unit(rs, "The scrap of item " + itemNo);
    unit.lockOnce();
    const size_t history = unit.append("HISTORY", {});
    std::string category;
    unit.change("MERCH", merch->recno(), [&](dbf::WorkArea& row) {
        if (core::numberOf(row, "QTY") < chosen) return false;
        dbf::Record& scrap = unit.appendValues(history);
        for (const char* field : kFromMerch)
            scrap.set(field, core::fieldOf(row, field));
        const dbf::Decimal quantity(chosen);
        scrap.set("TRX_NO", Value::character({}));
        scrap.set("CUST_NO", Value::number(0));
        scrap.set("TRX_TYPE", Value::character(storedTrxType(TrxType::Scrap)));
        scrap.set("USER_NO", Value::number(localNumber(rs, "USER_NO")));
        scrap.set("DATE", Value::date(today));
        scrap.set("QTY", Value::number(chosen));
        scrap.set("COST", Value::fromDecimal(core::decimalOf(row, "COST_EA") * quantity));
        for (const char* zero : {"PRICE", "AMOUNT", "TAX"})
            scrap.set(zero, Value::fromDecimal(dbf::Decimal()));
        scrap.set("WRKSTN", Value::number(localNumber(rs, "STATION_NO")));
        scrap.set("TIME", Value::character(ui::DateFormat::timeText(now.time()).toStdString()));
        category = core::fieldOf(row, "CATEGORY").bytes();
        core::check(row.replace("QTY", Value::number(core::numberOf(row, "QTY") - chosen)));
        return true;
    });
    if (!unit.run().written()) {
        core::MBox(rs.ui(), QStringLiteral("Item in use by someone else."),
                   QStringLiteral("Notice!"));
        return ScrapResult::InUse;
    }

    if (isFirearmCategory(rs, category))
        (void)records::closeOpenFirearmRow(
            rs, itemNo, {{"DATE_D", Value::date(today)}, {"NAME_D", Value::character("Scrapped")}});

    // The History page opens on the new row.
    rs.brrec[1] = unit.appended(history);
    return ScrapResult::Scrapped;
}

}  // namespace kelvora::transactions
