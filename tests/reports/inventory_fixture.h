#pragma once
// A shop whose inventories hold three top-level categories: A "JEWELRY" (a merchandise row of 3 at
// 100.00 each and a pawn of 3 at 300.00), B with no top-level row in CATEGORY (a layaway and a
// merchandise row), C "TOOLS" (one pawn alone). Left out: merchandise of category eight zero bytes,
// merchandise and layaways of quantity 0, a deleted pawn.

#include <QDate>

#include "config/category_tables.h"
#include "support/fields.h"
#include "transactions/station_support.h"

namespace kelvora::reports::test {

using ::kelvora::testing::date;
using ::kelvora::testing::money;
using ::kelvora::testing::num;
using ::kelvora::testing::text;

inline const QDate kInventoryDay{2026, 12, 21};

// A category code: the top byte, then a sub-level byte and zero bytes.
inline std::string code(char top, char sub = '\0') {
    std::string c(8, '\0');
    c[0] = top;
    c[1] = sub;
    return c;
}

inline dbf::Value daysAgo(int days) {
    const QDate d = kInventoryDay.addDays(-days);
    return date(d.year(), d.month(), d.day());
}

class InventoryShop : public transactions::test::ShopTest {
  protected:
    void SetUp() override {
        makeShopWith();
        ASSERT_TRUE(shoptest::createTable(data(), config::categoryTable()).ok());
        using transactions::test::addRow;
        addRow(data(), "CATEGORY", {{"CATEGORY", text(code('A'))}, {"DESCR", text("JEWELRY")}});
        addRow(data(), "CATEGORY", {{"CATEGORY", text(code('A', 'R'))}, {"DESCR", text("RINGS")}});
        addRow(data(), "CATEGORY", {{"CATEGORY", text(code('C'))}, {"DESCR", text("TOOLS")}});
        addRow(data(), "MERCH",
               {{"ITEM_NO", text("0000201")},
                {"CATEGORY", text(code('A', 'R'))},
                {"DESC0", text("  RING ")},
                {"MEMO", text("GOLD\r\n14K")},
                {"QTY", num(3)},
                {"COST_EA", money("100.00")},
                {"RETAIL_EA", money("150.00")},
                {"A_DATE", daysAgo(10)}});
        addRow(data(), "MERCH",
               {{"ITEM_NO", text("0000202")},
                {"CATEGORY", text(code('\0'))},
                {"DESC0", text("NO CATEGORY")},
                {"QTY", num(1)},
                {"COST_EA", money("9.00")},
                {"A_DATE", daysAgo(1)}});
        addRow(data(), "MERCH",
               {{"ITEM_NO", text("0000203")},
                {"CATEGORY", text(code('A'))},
                {"DESC0", text("SOLD OUT")},
                {"QTY", num(0)},
                {"COST_EA", money("9.00")},
                {"A_DATE", daysAgo(1)}});
        addRow(data(), "MERCH",
               {{"ITEM_NO", text("0000206")},
                {"CATEGORY", text(code('B', 'T'))},
                {"DESC0", text("RADIO")},
                {"QTY", num(2)},
                {"COST_EA", money("20.00")},
                {"RETAIL_EA", money("35.00")},
                {"A_DATE", daysAgo(3)}});
        addRow(data(), "PAWN",
               {{"ITEM_NO", text("0000204")},
                {"CATEGORY", text(code('A'))},
                {"DESC0", text("WATCH")},
                {"MEMO", text("STEEL")},
                {"QTY", num(3)},
                {"COST", money("300.00")},
                {"RETAIL", money("450.00")},
                {"A_DATE", daysAgo(20)}});
        addRow(data(), "PAWN",
               {{"ITEM_NO", text("0000207")},
                {"CATEGORY", text(code('C', 'D'))},
                {"DESC0", text("DRILL")},
                {"QTY", num(1)},
                {"COST", money("40.00")},
                {"RETAIL", money("60.00")},
                {"A_DATE", daysAgo(7)}});
        addRow(data(), "PAWN",
               {{"ITEM_NO", text("0000208")},
                {"CATEGORY", text(code('C'))},
                {"DESC0", text("REDEEMED")},
                {"QTY", num(1)},
                {"COST", money("99.00")},
                {"A_DATE", daysAgo(2)}},
               true);
        addRow(data(), "LAYAWAY",
               {{"ITEM_NO", text("0000205")},
                {"CATEGORY", text(code('B'))},
                {"DESC0", text("TV")},
                {"QTY", num(1)},
                {"COST_EA", money("50.00")},
                {"RETAIL_EA", money("80.00")},
                {"A_DATE", daysAgo(5)}});
        addRow(data(), "LAYAWAY",
               {{"ITEM_NO", text("0000209")},
                {"CATEGORY", text(code('B'))},
                {"DESC0", text("PAID OFF")},
                {"QTY", num(0)},
                {"COST_EA", money("50.00")},
                {"A_DATE", daysAgo(5)}});
        s = station(1);
        s->clock.set(QDateTime(kInventoryDay, QTime(10, 0)));
        for (const char* table : {"MERCH", "PAWN", "LAYAWAY", "CATEGORY", "PARAMS", "LOCAL"})
            ASSERT_TRUE(s->db.open(table).ok()) << table;
    }

    std::unique_ptr<transactions::test::Station> s;
};

}  // namespace kelvora::reports::test
