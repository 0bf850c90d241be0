// The main window's pages over a small shop: which rows each page shows as the open transaction
// changes (the filters are set once), the grey of voided history rows, sorting by every column,
// and the merchandise page's Age/hold column.

#include "transactions/window/main_pages.h"

#include <gtest/gtest.h>

#include "main_window_fixture.h"

namespace kelvora::transactions::testing {
namespace {

using Items = std::vector<std::string>;

class MainPagesTest : public MainWindowFixture {
  protected:
    void addShop() {
        // Two pawn tickets: one row held by station 3, one deleted.
        addRow("PAWN", {{"ITEM_NO", text("0000201")},
                        {"TRX_NO", text("000010")},
                        {"VENDORNAME", text("ADAMS, ANN")}});
        addRow("PAWN", {{"ITEM_NO", text("0000202")},
                        {"TRX_NO", text("000010")},
                        {"VENDORNAME", text("ADAMS, ANN")},
                        {"TRXSTN", num(3)}});
        addRow("PAWN", {{"ITEM_NO", text("0000203")},
                        {"TRX_NO", text("000011")},
                        {"VENDORNAME", text("BAKER, BEN")}});
        addRow("PAWN",
               {{"ITEM_NO", text("0000204")},
                {"TRX_NO", text("000011")},
                {"VENDORNAME", text("BAKER, BEN")}},
               true);
        // Layaways of quantity 1 and 0.
        addRow("LAYAWAY", {{"ITEM_NO", text("0000301")},
                           {"TRX_NO", text("000020")},
                           {"CUSTNAME", text("CLARK, CY")},
                           {"QTY", num(1)}});
        addRow("LAYAWAY", {{"ITEM_NO", text("0000302")},
                           {"TRX_NO", text("000020")},
                           {"CUSTNAME", text("CLARK, CY")},
                           {"QTY", num(0)}});
        addRow("LAYAWAY", {{"ITEM_NO", text("0000303")},
                           {"TRX_NO", text("000021")},
                           {"CUSTNAME", text("DAVIS, DI")},
                           {"QTY", num(1)}});
        // History with a deleted and a voided row.
        addRow("HISTORY", {{"TRX_NO", text("000030")}, {"ITEM_NO", text("0000401")}});
        addRow("HISTORY", {{"TRX_NO", text("000030")}, {"ITEM_NO", text("0000402")}}, true);
        addRow("HISTORY", {{"TRX_NO", text("000031")},
                           {"ITEM_NO", text("0000403")},
                           {"PBVOID", dbf::Value::logical(true)}});
        // Merchandise: one sold out, one claimed by station 2 (the Merch page shows it).
        addRow("MERCH", {{"ITEM_NO", text("0000501")}, {"DESC0", text("ANVIL")}, {"QTY", num(2)}});
        addRow("MERCH", {{"ITEM_NO", text("0000502")}, {"DESC0", text("BELL")}, {"QTY", num(0)}});
        addRow("MERCH", {{"ITEM_NO", text("0000503")},
                         {"DESC0", text("CLOCK")},
                         {"QTY", num(1)},
                         {"TRXSTN", num(2)}});
    }
};

TEST_F(MainPagesTest, EachPageShowsItsRowsAsTheTransactionChanges) {
    addShop();
    MainBrow& w = openWindow();
    for (int page = 1; page <= 4; ++page)
        w.selbrowse(page);  // each page's filter is set here, once
    std::array<std::string, 4> filters;
    for (int page = 1; page <= 4; ++page)
        filters[static_cast<size_t>(page - 1)] = area(pageSpec(page).table).filterText();

    const Items history = {"0000401", "0000403"};
    const Items merch = {"0000501", "0000503"};
    struct Case {
        int items;
        const char* platrx;
        Items pawn, layaway;
    };
    const Case cases[] = {
        {0, "000000", {"0000201", "0000203"}, {"0000301", "0000303"}},
        {1, "000000", {"0000201", "0000203"}, {"0000301", "0000303"}},
        {0, "000010", {"0000201", "0000203"}, {"0000301", "0000303"}},
        {2, "000010", {"0000201"}, {}},
        {1, "000011", {"0000203"}, {}},
        {1, "000020", {}, {"0000301"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " " + c.platrx);
        rs->trx.items = c.items;
        rs->trx.platrx = c.platrx;
        for (int page = 1; page <= 4; ++page)
            w.model(page)->reload();
        EXPECT_EQ(shownItems(1), history);
        EXPECT_EQ(shownItems(2), merch);
        EXPECT_EQ(shownItems(3), c.pawn);
        EXPECT_EQ(shownItems(4), c.layaway);
        for (int page = 1; page <= 4; ++page)
            EXPECT_EQ(area(pageSpec(page).table).filterText(),
                      filters[static_cast<size_t>(page - 1)]);
    }

    ui::TableGridModel* h = w.model(1);
    for (int column = 0; column < h->columnCount(); ++column) {
        EXPECT_EQ(h->data(h->index(0, column), Qt::BackgroundRole).value<QColor>(),
                  QColor(Qt::white));
        EXPECT_EQ(h->data(h->index(1, column), Qt::BackgroundRole).value<QColor>(),
                  QColor(192, 192, 192));
    }
}

TEST_F(MainPagesTest, HeaderClicksSortByTheColumnsTagOrAreRefused) {
    addShop();
    MainBrow& w = openWindow();
    // The tag each column sorts by; empty: refused (computed, or no tag of the field's name).
    const std::vector<std::vector<std::string>> tags = {
        {"trx_no", "date", "item_no", "", "", "", "cust_no", "vend_no", "", ""},
        {"item_no", "desc0", "", "", "", "", ""},
        {"vend_no", "vendorname", "item_no", "", "", "", "a_date", ""},
        {"custname", "item_no", "", "", "", "duedate", ""},
    };
    for (int page = 1; page <= 4; ++page) {
        w.selbrowse(page);
        dbf::WorkArea& a = area(pageSpec(page).table);
        ui::TableGridModel* m = w.model(page);
        ASSERT_EQ(m->columnCount(), static_cast<int>(tags[static_cast<size_t>(page - 1)].size()));
        for (int column = 0; column < m->columnCount(); ++column) {
            SCOPED_TRACE("page " + std::to_string(page) + " column " + std::to_string(column));
            ASSERT_TRUE(a.goTop().ok());
            ASSERT_TRUE(a.skip(1).ok());  // the second shown row is current
            const uint32_t current = a.recno();
            const std::string before = a.orderName();
            const std::string& tag =
                tags[static_cast<size_t>(page - 1)][static_cast<size_t>(column)];
            if (tag.empty())
                ui.expectWaitKey(QStringLiteral(
                    "Cannot sort on this column!\nPress any key/mouse to continue..."));
            w.settag(column);
            EXPECT_TRUE(ui.verifyDone());
            EXPECT_TRUE(dbf::sameName(a.orderName(), tag.empty() ? before : tag)) << a.orderName();
            EXPECT_EQ(a.recno(), current);
            const auto row = w.grid(page)->currentIndex().row();
            EXPECT_EQ(m->recnoAt(row), std::optional<uint32_t>(current));
        }
        // ResetSort puts the default order back.
        w.stat(9);
        EXPECT_TRUE(dbf::sameName(a.orderName(), pageSpec(page).order));
    }
}

TEST_F(MainPagesTest, AgeHoldShowsHoldsAgesAndHouseItems) {
    openTables();
    auto hold = [&](const char* item, int type) {
        addRow("HOLDCON", {{"ITEM_NO", text(item)}, {"CONFTYPE", num(type)}});
    };
    hold("0000601", 1);
    hold("0000602", 3);
    hold("0000603", 2);  // released: the age counts again
    hold("0000607", 2);  // a released row taken over by a new hold of the same item
    hold("0000607", 1);
    struct Case {
        const char* item;
        int vend;
        int age;  // days since a_date; -1: no a_date
        const char* shown;
    };
    const Case cases[] = {
        {"0000601", 150, 400, "CHold"},  // on hold, whatever the age
        {"0000602", 150, 3, "CHold"},    // confiscated
        {"0000603", 150, 3, "   -7"},    // a customer's item within the 10 hold days
        {"0000604", 150, 30, "   20"},
        {"0000605", 50, 3, "    3"},    // a store account's item is not held
        {"0000606", 150, -1, "     "},  // no acquisition date
        {"0000607", 150, 30, "CHold"},
        {"0000042", 150, 3, "    0"},  // house item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const dbf::Date adate = c.age < 0 ? dbf::Date{} : daysAgo(clock, c.age);
        EXPECT_EQ(age_hold(*rs, c.item, c.vend, adate), QString::fromLatin1(c.shown));
        addRow("MERCH", {{"ITEM_NO", text(c.item)},
                         {"VEND_NO", num(c.vend)},
                         {"A_DATE", dbf::Value::date(adate)},
                         {"QTY", num(1)}});
        EXPECT_EQ(age_hold(*rs), QString::fromLatin1(c.shown));  // the current MERCH row
    }
    // The column shows the same.
    ASSERT_TRUE(area("MERCH").setOrder("item_no").ok());
    MainBrow& w = openWindow();
    (void)w;
    setDbrno(1);
    window->selbrowse(2);
    ASSERT_TRUE(area("MERCH").setOrder("item_no").ok());
    window->model(2)->reload();
    EXPECT_EQ(window->model(2)->data(window->model(2)->index(0, 6), Qt::DisplayRole).toString(),
              QStringLiteral("    0"));  // 0000042 first by item number
    EXPECT_EQ(window->model(2)->data(window->model(2)->index(1, 6), Qt::DisplayRole).toString(),
              QStringLiteral("CHold"));
}

}  // namespace
}  // namespace kelvora::transactions::testing
