#pragma once
// A shop for the overdue list, on 2026-12-21: pawn ticket 000010 of three items due yesterday
// (customer 101, principals 100.00, 50.00 and 25.00, pawned 30 days ago on fee set 1: 10 % per 30
// days and a 3.00 fee), ticket 000011 of customer 101 due eight days ago, a pawn of customer 104
// (not in VENDORS) due today, ticket 000013 due tomorrow, and layaway 000020 of customer 102 due
// two days ago (two lines, 40.00 and 30.00 owed). Item 0000105 of ticket 000011 is held, and so is
// the layaway's item 0000121.

#include <QDate>
#include <filesystem>
#include <memory>

#include "charges_fixture.h"
#include "config/fee_tables.h"
#include "core/library_tables.h"
#include "support/fields.h"
#include "support/recorded_reports.h"
#include "transactions/station_support.h"
#include "transactions/tables/hold_table.h"

namespace kelvora::reports::test {

using ::kelvora::testing::money;
using ::kelvora::testing::num;
using ::kelvora::testing::text;
using transactions::test::addRow;
using transactions::test::Fields;

inline const QDate kToday{2026, 12, 21};

inline dbf::Value dayOf(const QDate& d) {
    return dbf::Value::date(dbf::Date{static_cast<int32_t>(d.toJulianDay())});
}

struct PawnLine {
    const char* itemNo;
    const char* trxNo;
    int vendNo;
    const char* name;
    const char* desc;
    int dueIn;  // days from today
    const char* principal;
    int qty = 1;
};

class OverdueShop : public transactions::test::ShopTest {
  protected:
    void SetUp() override {
        makeShopWith();
        for (const auto& def : {transactions::holdConTable(), config::feesTable()})
            ASSERT_TRUE(shoptest::createTable(data(), def).ok()) << def.name;
        for (const auto& e : {transactions::testing::markup(1, "10", 30, 30),
                              transactions::testing::fixedFee(1, "3.00")}) {
            Fields fields;
            for (const auto& v : e.values)
                fields.push_back({v.field, v.value});
            addRow(data(), "FEES", fields);
        }
        addRow(data(), "VENDORS",
               {{"VEND_NO", num(101)},
                {"LNAME", text("SMITH")},
                {"FNAME", text("JOHN")},
                {"ADDRESS1", text("12 ELM ST")},
                {"CITY", text("SPRINGFIELD")},
                {"STATE_PROV", text("IL")},
                {"POSTAL_ZIP", text("62701")},
                {"PHONE_NO1", text("217-555-0101-99")}});
        addRow(data(), "VENDORS",
               {{"VEND_NO", num(102)},
                {"LNAME", text("GARCIA")},
                {"FNAME", text("MARIA")},
                {"ADDRESS1", text("4 OAK AVE")},
                {"ADDRESS2", text("APT 2")},
                {"CITY", text("SPRINGFIELD")},
                {"STATE_PROV", text("IL")},
                {"POSTAL_ZIP", text("62702")},
                {"PHONE_NO1", text("217-555-0102")}});
        const PawnLine pawns[] = {
            {"0000101", "000010", 101, "SMITH, JOHN", "RING 14K GOLD", -1, "100.00"},
            {"0000102", "000010", 101, "SMITH, JOHN", "WATCH SEIKO", -1, "50.00"},
            {"0000103", "000010", 101, "SMITH, JOHN", "CHAIN SILVER", -1, "25.00"},
            {"0000104", "000011", 101, "SMITH, JOHN", "GUITAR FENDER", -8, "80.00"},
            {"0000105", "000011", 101, "SMITH, JOHN", "AMPLIFIER", -8, "40.00"},
            {"0000106", "000012", 104, "NOBODY, KNOWN", "DRILL", 0, "20.00"},
            {"0000107", "000013", 101, "SMITH, JOHN", "CAMERA", 1, "60.00"},
        };
        for (const PawnLine& p : pawns)
            addPawn(p);
        for (const auto& [item, owed] : {std::pair{"0000120", "40.00"}, {"0000121", "30.00"}})
            addRow(data(), "LAYAWAY",
                   {{"ITEM_NO", text(item)},
                    {"TRX_NO", text("000020")},
                    {"CUST_NO", num(102)},
                    {"CUSTNAME", text("GARCIA, MARIA")},
                    {"VEND_NO", num(50)},
                    {"DESC0", text("BRACELET")},
                    {"QTY", num(1)},
                    {"LOCATION", text("BACK")},
                    {"A_DATE", dayOf(kToday.addDays(-60))},
                    {"DUEDATE", dayOf(kToday.addDays(-2))},
                    {"PRICE_EA", money("60.00")},
                    {"AMTDUE", money(owed)},
                    {"COST_EA", money("20.00")},
                    {"RETAIL_EA", money("60.00")}});
        for (const char* item : {"0000105", "0000121"})
            addRow(data(), "HOLDCON", {{"ITEM_NO", text(item)}, {"CONFTYPE", num(1)}});
        s = station(1);
        s->clock.set(QDateTime(kToday, QTime(10, 0)));
        for (const char* layout : {"genform.kly", "Blank.kly"})
            std::filesystem::copy_file(std::string(KELVORA_SOURCE_DIR "/layouts/") + layout,
                                       program(1) + "/" + layout);
        openTables(*s);
    }

    void openTables(transactions::test::Station& st) {
        for (const char* table : {"HISTORY", "VENDORS", "PARAMS", "LOCAL", "PAWN", "LAYAWAY",
                                  "MERCH", "HOLDCON", "FEES"})
            ASSERT_TRUE(st.db.open(table).ok()) << table;
        ASSERT_TRUE(core::CreateTrxCursor(st.rs).ok());
        ASSERT_TRUE(core::CreateLCTemp(st.rs).ok());
    }

    void addPawn(const PawnLine& p) {
        addRow(data(), "PAWN",
               {{"ITEM_NO", text(p.itemNo)},
                {"TRX_NO", text(p.trxNo)},
                {"VEND_NO", num(p.vendNo)},
                {"VENDORNAME", text(p.name)},
                {"DESC0", text(p.desc)},
                {"QTY", num(p.qty)},
                {"LOCATION", text("CASE 1")},
                {"A_DATE", dayOf(kToday.addDays(-30))},
                {"PREV_DATE", dayOf(kToday.addDays(-30))},
                {"DUEDATE", dayOf(kToday.addDays(p.dueIn))},
                {"COST", money(p.principal)},
                {"PRINCIPAL", money(p.principal)},
                {"SET_NO", num(1)},
                {"FEES_COND", text("TTTTTTTTTF")},
                {"USER_NO0", num(3)}});
    }

    std::unique_ptr<transactions::test::Station> s;
};

}  // namespace kelvora::reports::test
