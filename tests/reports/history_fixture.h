#pragma once
// A shop whose HISTORY holds every type the transaction report lists (and two it leaves out), a
// voided Buy and a deleted Sale, two Delinq rows of 25.00, a Refund alone in its type, a day with
// only a Pawn of 100.00 and a Redeem of 110.00, and items sold after a Buy, after a Pawn or a
// Delinq, after both, or after neither. Customers 101 (SMITH, JOHN) and 102 (DOE, JANE).

#include <QDate>

#include "support/fields.h"
#include "transactions/station_support.h"

namespace kelvora::reports::test {

using ::kelvora::testing::date;
using ::kelvora::testing::money;
using ::kelvora::testing::num;
using ::kelvora::testing::text;
using transactions::test::Fields;

inline const QDate kDayA{2026, 12, 10};  // the first day of the history
inline const QDate kDayB{2026, 12, 15};  // only the Pawn and the Redeem
inline const QDate kDayC{2026, 12, 20};
inline const QDate kToday{2026, 12, 21};

struct HistoryRow {
    const char* type;
    const char* trxNo;
    const char* itemNo;
    QDate day;
    int custNo;
    int vendNo;
    const char* amount;
    const char* tax;
    const char* cost;
    int userNo;
    int userNo0;
    bool voided = false;
    bool deleted = false;
};

inline const std::vector<HistoryRow>& historyRows() {
    static const std::vector<HistoryRow> rows{
        {"Buy", "000001", "0000101", kDayA, 0, 101, "40.00", "0.00", "40.00", 0, 3},
        {"Buy", "000001", "0000102", kDayA, 0, 101, "20.00", "0.00", "20.00", 0, 3},
        {"Buy", "000007", "0000103", kDayA, 0, 102, "30.00", "0.00", "30.00", 3, 3, true},
        {"Pawn", "000009", "0000102", kDayA, 0, 102, "10.00", "0.00", "10.00", 2, 2},
        {"Paymt", "000012", "0000110", kDayA, 0, 101, "12.00", "0.00", "0.00", 2, 2},
        {"Fees", "000012", "0000110", kDayA, 0, 101, "3.00", "0.00", "0.00", 2, 2},
        {"LayAw", "000013", "0000111", kDayA, 101, 0, "20.00", "0.00", "30.00", 4, 4},
        {"Confis", "000016", "0000112", kDayA, 0, 102, "0.00", "0.00", "8.00", 5, 5},
        {"PrPmt", "000017", "0000104", kDayA, 0, 101, "5.00", "0.00", "0.00", 2, 2},
        {"Scrap", "000018", "0000113", kDayA, 0, 0, "9.00", "0.00", "9.00", 5, 5},
        {"Pawn", "000002", "0000104", kDayB, 0, 101, "100.00", "0.00", "100.00", 2, 2},
        {"Redeem", "000003", "0000104", kDayB, 0, 101, "110.00", "0.00", "100.00", 2, 2},
        {"Delinq", "000004", "0000105", kDayC, 0, 102, "25.00", "0.00", "25.00", 5, 2},
        {"Delinq", "000004", "0000106", kDayC, 0, 102, "25.00", "0.00", "25.00", 5, 2},
        {"Sale", "000005", "0000101", kDayC, 102, 0, "60.00", "4.20", "40.00", 4, 4},
        {"Sale", "000005", "0000105", kDayC, 102, 0, "50.00", "3.50", "25.00", 4, 4},
        {"Sale", "000006", "0000107", kDayC, 101, 0, "30.00", "2.10", "10.00", 4, 4, false, true},
        {"Sale", "000008", "0000108", kDayC, 102, 0, "15.00", "1.05", "5.00", 4, 4},
        {"Sale", "000010", "0000102", kDayC, 101, 0, "35.00", "2.45", "20.00", 4, 4},
        {"Refund", "000011", "0000108", kDayC, 102, 0, "15.00", "1.05", "5.00", 4, 4},
        {"LaPmt", "000014", "0000111", kDayC, 101, 0, "25.00", "0.00", "30.00", 4, 4},
        {"LaSale", "000015", "0000111", kDayC, 101, 0, "35.00", "2.45", "30.00", 4, 4},
    };
    return rows;
}

inline dbf::Value day(const QDate& d) {
    return date(d.year(), d.month(), d.day());
}

class HistoryShop : public transactions::test::ShopTest {
  protected:
    void SetUp() override {
        makeShopWith();
        transactions::test::addRow(
            data(), "VENDORS",
            {{"VEND_NO", num(101)}, {"LNAME", text("SMITH")}, {"FNAME", text("JOHN")}});
        transactions::test::addRow(
            data(), "VENDORS",
            {{"VEND_NO", num(102)}, {"LNAME", text("DOE  ")}, {"FNAME", text(" JANE")}});
        for (const HistoryRow& r : historyRows())
            transactions::test::addRow(data(), "HISTORY",
                                       {{"TRX_TYPE", text(r.type)},
                                        {"TRX_NO", text(r.trxNo)},
                                        {"ITEM_NO", text(r.itemNo)},
                                        {"DATE", day(r.day)},
                                        {"CUST_NO", num(r.custNo)},
                                        {"VEND_NO", num(r.vendNo)},
                                        {"AMOUNT", money(r.amount)},
                                        {"TAX", money(r.tax)},
                                        {"COST", money(r.cost)},
                                        {"USER_NO", num(r.userNo)},
                                        {"USER_NO0", num(r.userNo0)},
                                        {"PBVOID", dbf::Value::logical(r.voided)}},
                                       r.deleted);
        s = station(1);
        s->clock.set(QDateTime(kToday, QTime(10, 0)));
        for (const char* table : {"HISTORY", "VENDORS", "PARAMS", "LOCAL"})
            ASSERT_TRUE(s->db.open(table).ok()) << table;
    }

    std::unique_ptr<transactions::test::Station> s;
};

}  // namespace kelvora::reports::test
