#pragma once
// A shop for the cash-drawer report: the repair catalogue REBUILD (CDI is made by the first change
// and registered there), USERS with users 3 ALICE, 4 BOB and 150 CAROL, and a day at station 1
// with a Buy of 50.00 and a Sale of 80.00 with 5.60 tax, among rows the report leaves out: a
// Delinq, a Confis, a Scrap, another station's Sale, the day before's Sale and a deleted Sale.

#include <QDate>

#include "core/record_fields.h"
#include "core/users_table.h"
#include "platform/dbf/table.h"
#include "platform/ui/date_format.h"
#include "support/fields.h"
#include "transactions/station_support.h"

namespace kelvora::reports::test {

using ::kelvora::testing::date;
using ::kelvora::testing::money;
using ::kelvora::testing::num;
using ::kelvora::testing::text;

inline const QDate kCashDay{2026, 12, 21};

inline const QString kPrompt =
    QStringLiteral("Enter initial cash amount - 0.00 for 0 or Cancel to leave as is");

// The starting-cash input box's title.
inline QString inputTitle(int station, const QDate& day) {
    return QStringLiteral("Cash drawer initializing for workstation ") + QString::number(station) +
           QStringLiteral(" on ") + ui::DateFormat::fromLocale().text(day) +
           QStringLiteral(" 12:00:00 AM");
}

inline void makeCatalogue(const std::string& folder) {
    auto created = dbf::Table::create(folder + "/REBUILD.DBF", {{"FILE_NAME", 'C', 12, 0},
                                                                {"REC_OPTS", 'C', 40, 0},
                                                                {"GEN_OPTS", 'C', 40, 0},
                                                                {"MEMO1", 'M', 0, 0},
                                                                {"MEMO2", 'M', 0, 0},
                                                                {"MEMO3", 'M', 0, 0},
                                                                {"TAG_COUNT", 'N', 3, 0}});
    ASSERT_TRUE(created.ok());
    std::string record = created->blankRecord();
    record.replace(1, 9, "TOOLS.APP");
    ASSERT_TRUE(created->appendRecord(record.data()).ok());
    ASSERT_TRUE(created->close().ok());
}

inline dbf::Value cashDay(int offset = 0) {
    const QDate d = kCashDay.addDays(offset);
    return date(d.year(), d.month(), d.day());
}

class CashShop : public transactions::test::ShopTest {
  protected:
    void SetUp() override {
        makeShopWith();
        makeCatalogue(data());
        ASSERT_TRUE(shoptest::createTable(data(), core::usersDefinition()).ok());
        using transactions::test::addRow;
        for (const auto& [no, name] :
             std::vector<std::pair<int, const char*>>{{3, "ALICE"}, {4, "BOB"}, {150, "CAROL"}})
            addRow(data(), "USERS",
                   {{"USER_NO", num(no)}, {"NAME", text(name)}, {"ACCESS", num(5)}});
        struct Row {
            const char* type;
            const char* trxNo;
            const char* amount;
            const char* tax;
            int station;
            int dayOffset;
            bool deleted;
        };
        const Row rows[] = {
            {"Buy", "000001", "50.00", "0.00", 1, 0, false},
            {"Delinq", "000002", "25.00", "0.00", 1, 0, false},
            {"Sale", "000003", "80.00", "5.60", 1, 0, false},
            {"Confis", "000004", "0.00", "0.00", 1, 0, false},
            {"Scrap", "000005", "9.00", "0.00", 1, 0, false},
            {"Sale", "000006", "30.00", "2.10", 2, 0, false},
            {"Sale", "000007", "40.00", "2.80", 1, -1, false},
            {"Sale", "000008", "60.00", "4.20", 1, 0, true},
        };
        for (const Row& r : rows)
            addRow(data(), "HISTORY",
                   {{"TRX_TYPE", text(r.type)},
                    {"TRX_NO", text(r.trxNo)},
                    {"ITEM_NO", text("0000101")},
                    {"DATE", cashDay(r.dayOffset)},
                    {"AMOUNT", money(r.amount)},
                    {"TAX", money(r.tax)},
                    {"USER_NO", num(4)},
                    {"USER_NO0", num(3)},
                    {"WRKSTN", num(r.station)},
                    {"TIME", text("10:0" + std::string(1, r.trxNo[5]) + ":00")}},
                   r.deleted);
        s = station(1);
        s->clock.set(QDateTime(kCashDay, QTime(10, 30)));
        for (const char* table : {"HISTORY", "USERS", "PARAMS", "LOCAL"})
            ASSERT_TRUE(s->db.open(table).ok()) << table;
        setUser(4);
    }
    void setUser(int userNo) {
        dbf::WorkArea* local = s->db.area("LOCAL");
        ASSERT_TRUE(local->goTop().ok());
        core::store(*local, "USER_NO", num(userNo));
    }

    std::unique_ptr<transactions::test::Station> s;
};

}  // namespace kelvora::reports::test
