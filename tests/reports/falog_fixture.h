#pragma once
// A shop with a firearm log and a history of firearm transactions: the handgun 0000103 bought from
// #103 NGUYEN LINH on Oct 22 and sold to #101 SMITH JOHN on Dec 20, a pawned rifle 0000105 (Nov 5,
// posted after the Buys), a two-firearm Buy 000050 whose first gun is logged, a refund and a
// layaway sale of firearms, a deleted firearm Buy and a Buy of jewelry. Only 0000110 is logged.

#include <QDate>
#include <string>

#include "config/category_tables.h"
#include "records/falog_table.h"
#include "support/fields.h"
#include "support/shop_tables.h"
#include "transactions/station_support.h"

namespace kelvora::reports::test {

using ::kelvora::testing::date;
using ::kelvora::testing::money;
using ::kelvora::testing::num;
using ::kelvora::testing::text;
using transactions::test::addRow;

inline const QDate kFalogToday{2026, 12, 21};
inline const std::string kFirearms("!\0\0\0\0\0\0\0", 8);

inline dbf::Value on(const QDate& d) {
    return date(d.year(), d.month(), d.day());
}

class FalogShop : public transactions::test::ShopTest {
  protected:
    void SetUp() override {
        makeShopWith();
        ASSERT_TRUE(shoptest::createTable(data(), records::falogTable()).ok());
        ASSERT_TRUE(shoptest::createTable(data(), config::categoryTable()).ok());
        addRow(data(), "CATEGORY",
               {{"CATEGORY", dbf::Value::character(kFirearms)},
                {"DESCR", text("FIREARMS")},
                {"SPEC_PROC", text("FALOG")}});
        addRow(data(), "VENDORS",
               {{"VEND_NO", num(101)}, {"LNAME", text("SMITH")}, {"FNAME", text("JOHN")}});
        addRow(data(), "VENDORS",
               {{"VEND_NO", num(103)},
                {"LNAME", text("NGUYEN")},
                {"FNAME", text("LINH")},
                {"ADDRESS1", text("12 Elm St")},
                {"CITY", text("Springfield")},
                {"STATE_PROV", text("IL")},
                {"POSTAL_ZIP", text("62701")}});
        if (withHistory()) fillHistory();
        s = station(1);
        s->clock.set(QDateTime(kFalogToday, QTime(10, 0)));
        for (const char* table : {"HISTORY", "VENDORS", "PARAMS", "LOCAL", "FALOG", "CATEGORY"})
            ASSERT_TRUE(s->db.open(table).ok()) << table;
    }
    virtual bool withHistory() const { return true; }

    void history(const char* type, const char* trxNo, const char* itemNo, QDate day,
                 const char* time, int vendNo, int custNo, const std::string& category = kFirearms,
                 bool deleted = false) {
        addRow(data(), "HISTORY",
               {{"TRX_TYPE", text(type)},
                {"TRX_NO", text(trxNo)},
                {"ITEM_NO", text(itemNo)},
                {"DATE", on(day)},
                {"TIME", text(time)},
                {"VEND_NO", num(vendNo)},
                {"CUST_NO", num(custNo)},
                {"QTY", num(1)},
                {"COST", money("350.00")},
                {"CATEGORY", dbf::Value::character(category)},
                {"MEMO", text("Blue steel\r\nModel:PYTHON; Ser#K123;")}},
               deleted);
    }

    void fillHistory() {
        history("Buy", "000045", "0000103", {2026, 10, 22}, "10:00:00", 103, 0);
        history("Buy", "000050", "0000110", {2026, 12, 1}, "09:00:00", 103, 0);
        history("Buy", "000050", "0000111", {2026, 12, 1}, "09:00:00", 103, 0);
        history("Pawn", "000048", "0000105", {2026, 11, 5}, "15:30:00", 103, 0);
        history("Refund", "000052", "0000112", {2026, 12, 2}, "11:00:00", 103, 0);
        history("LaSale", "000053", "0000113", {2026, 12, 3}, "11:00:00", 0, 101);
        history("Sale", "000051", "0000103", {2026, 12, 20}, "12:00:00", 0, 101);
        history("Buy", "000054", "0000114", {2026, 12, 4}, "11:00:00", 103, 0, kFirearms, true);
        history("Buy", "000055", "0000115", {2026, 12, 5}, "11:00:00", 103, 0, "JEWL0001");
        addRow(data(), "FALOG",
               {{"ITEM_NO", text("0000110")},
                {"MANUFACT", text("RUGER")},
                {"DATE_A", date(2026, 12, 1)},
                {"TRXNO_A", text("000050")},
                {"VEND_NO", num(103)},
                {"NAME_A", text("NGUYEN, LINH")}});
    }

    std::unique_ptr<transactions::test::Station> s;
};

}  // namespace kelvora::reports::test
