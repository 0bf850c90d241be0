// Selections into cursors: filtered projections with computed columns, multi-key ordering, groups
// with aggregates and first rows, an inner join; read-only and writable results; the source's
// filter, order and position are left alone.
#include "platform/dbf/query.h"

#include <gtest/gtest.h>

#include "support/fields.h"
#include "table_test_support.h"

namespace kelvora::dbf {
namespace {

using ::kelvora::testing::num;
using ::kelvora::testing::text;
using ::kelvora::testing::trimmed;

// The day is the only part that varies, so day(5) is 5 March 2024 and rowsOf shows it as 20240305.
Value day(int d) {
    return Value::date(Date::fromYmd(2024, 3, d));
}

// Every row of a cursor as text, fields joined by '|'.
std::vector<std::string> rowsOf(WorkArea& a) {
    // The walk moves the area's own position and ends past the last row, so a test that needs a
    // current row afterwards has to position again, as the writable case does with goTop().
    std::vector<std::string> out;
    EXPECT_OK(a.goTop());
    for (; !a.eof();) {
        std::string line;
        for (size_t i = 0; i < a.columns().size(); ++i) {
            const Value& v = a.row().values[i];
            if (i) line += '|';
            switch (v.type()) {
                case ValueType::Character:
                    line += trimmed(v);
                    break;
                case ValueType::Numeric:
                    // Numbers show in hundredths, so a sum of 14.50 gives 1450 and a count of 3
                    // gives 300. The cast cuts rather than rounds: the amounts here are exact in
                    // binary, but 0.29 * 100 falls just under 29 and would show as 28.
                    line += std::to_string(static_cast<long long>(v.number() * 100));
                    break;
                case ValueType::Date:
                    line += v.date().dtos();
                    break;
                case ValueType::Logical:
                    line += v.logical() ? "T" : "F";
                    break;
                // A value of another type shows as a question mark, so it fails the comparison
                // instead of vanishing from the line.
                default:
                    line += "?";
            }
        }
        out.push_back(line);
        EXPECT_OK(a.skip());
    }
    return out;
}

// Each test gets its own session with six HISTORY rows, numbered 1 to 6 in the order they are
// appended. The expected strings in the tests are worked out by hand from these rows, so a change
// to one of them reaches several tests.
class QueryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto h = session_.createCursor("HISTORY", {{"trx_no", 'C', 6, 0},
                                                   {"item_no", 'C', 7, 0},
                                                   {"trx_type", 'C', 6, 0},
                                                   {"date", 'D', 8, 0},
                                                   {"amount", 'N', 8, 2},
                                                   {"cust_no", 'N', 6, 0},
                                                   {"memo", 'M', 4, 0}});
        ASSERT_OK(h);
        history_ = *h;
        // One HISTORY row in short form; the memo is not listed because it is built from the item
        // number.
        struct R {
            const char* trx;
            const char* item;
            const char* type;
            int d;
            double amount;
            double cust;
            bool deleted;
        };
        // The rows are out of transaction and item order on purpose of the ordering tests: the
        // first stored row of 000002 has item 0000030, the first by item number has 0000010. Row 5
        // is marked deleted but is still appended, so a query meets it unless its condition says
        // !DELETED().
        for (const R r : {R{"000002", "0000030", "Sale", 5, 10.50, 7, false},
                          R{"000001", "0000020", "Buy", 3, 5.25, 9, false},
                          R{"000002", "0000010", "Sale", 4, 1.00, 8, false},
                          R{"000003", "0000040", "Fees", 6, 2.00, 7, false},
                          R{"000001", "0000010", "Buy", 2, 7.00, 9, true},
                          R{"000002", "0000020", "Sale", 5, 3.00, 6, false}}) {
            // Values go in by position and must follow the column order given to createCursor. The
            // memo is longer than 12 characters, so LEFT(memo,12) really has something to cut.
            Row row{{text(r.trx), text(r.item), text(r.type), day(r.d), num(r.amount), num(r.cust),
                     text(std::string("memo of ") + r.item + " with more text after it")},
                    r.deleted};
            ASSERT_OK(history_->appendRow(row));
        }
    }

    Session session_;
    WorkArea* history_ = nullptr;
};

TEST_F(QueryTest, FilteredProjectionWithComputedColumnsAndMultiKeyOrder) {
    // Had this filter been applied as well, no row could pass, since the query asks for the
    // opposite type.
    ASSERT_OK(history_->setFilter("trx_type = \"Fees\""));  // a query ignores the area's filter
    ASSERT_OK(history_->goTo(3));
    // The condition drops row 4 (Fees) and row 5 (deleted). Dates run downwards and item numbers
    // upwards within a date, so 5 March gives row 6 before row 1, then come rows 3 and 2. RECNO()
    // is the record number in the source, not in the result: 600, 100, 300, 200.
    auto q = Query(*history_)
                 .where("trx_type <> \"Fees\" AND !DELETED()")
                 .field("item_no")
                 .field("date")
                 .column("AliasRecNo", "RECNO()", ColumnInfo{"", 'N', 6, 0})
                 .column("MemoLeft", "LEFT(memo,12)")
                 .column("merget", ".F.")
                 .orderBy("date", true)
                 .orderBy("item_no")
                 .into(session_, "ItemList");
    ASSERT_OK(q);
    WorkArea& c = **q;
    // The alias is stored in capitals, whatever case into() was given.
    EXPECT_EQ(c.alias(), "ITEMLIST");
    EXPECT_EQ(c.columns()[0].type, 'C');
    EXPECT_EQ(c.columns()[0].width, 7);
    // MemoLeft was given no layout, so its width of 12 comes from the expression itself, as does
    // the logical type of the next column.
    EXPECT_EQ(c.columns()[3].width, 12);
    EXPECT_EQ(c.columns()[4].type, 'L');
    EXPECT_EQ(rowsOf(c),
              (std::vector<std::string>{
                  "0000020|20240305|600|memo of 0000|F", "0000030|20240305|100|memo of 0000|F",
                  "0000010|20240304|300|memo of 0000|F", "0000020|20240303|200|memo of 0000|F"}));
    EXPECT_EQ(history_->recno(), 3u);  // the source stays where it was
    EXPECT_EQ(history_->filterText(), "trx_type = \"Fees\"");
    EXPECT_FALSE(c.replace("item_no", text("x")).ok());  // read-only result
    // The first result is still open under this alias, and a second query does not replace it.
    EXPECT_EQ(Query(*history_).field("item_no").into(session_, "ItemList").code(),
              ErrorCode::AlreadyExists);
}

TEST_F(QueryTest, GroupsWithSumsCountsAndExtremes) {
    auto q = Query(*history_)
                 .where("!DELETED()")
                 .groupBy("trx_type")
                 .field("trx_type")
                 .count("n")
                 .sum("total", "amount")
                 .min("first", "date")
                 .max("last", "date")
                 .orderBy("trx_type")
                 .into(session_, "Sums");
    ASSERT_OK(q);
    // Only row 2 is left for Buy, because row 5 is deleted; with it the total would be 1225 and
    // the first date 2 March. Sale adds 10.50, 1.00 and 3.00.
    EXPECT_EQ(rowsOf(**q), (std::vector<std::string>{"Buy|100|525|20240303|20240303",
                                                     "Fees|100|200|20240306|20240306",
                                                     "Sale|300|1450|20240304|20240305"}));
    // The sum keeps the two decimals of the field it adds up.
    EXPECT_EQ((*q)->columns()[2].decimals, 2);
}

// There is no condition here, so the deleted row 5 counts: it comes first in 000001 and brings the
// amount to 7.00 + 5.25 = 12.25. In stored order 000002 would give item 0000030 and customer 7
// instead of 0000010 and 8.
TEST_F(QueryTest, FirstRowOfEachGroupFollowsTheInputOrder) {
    // Per transaction, in trx_no + item_no order: the first row's item and customer.
    auto q = Query(*history_)
                 .inputOrder("trx_no + item_no")
                 .groupBy("trx_no")
                 .field("trx_no")
                 .first("item_no", "item_no")
                 .first("cust_no", "cust_no")
                 .count("lines")
                 .sum("amount", "amount")
                 .orderBy("trx_no")
                 .into(session_, "ShowFull", true);
    ASSERT_OK(q);
    EXPECT_EQ(rowsOf(**q), (std::vector<std::string>{"000001|0000010|900|200|1225",
                                                     "000002|0000010|800|300|1450",
                                                     "000003|0000040|700|100|200"}));
    // rowsOf left the cursor past its end, and replace() needs a row to write to.
    ASSERT_OK((*q)->goTop());
    EXPECT_OK((*q)->replace("lines", num(9)));  // writable result
}

// Customer 9 reaches two rows only through the deleted one. The tie with customer 7 is what puts
// the second sort key to work; customers 6 and 8 have one row each.
TEST_F(QueryTest, GroupCountOrderedToFindTheMostFrequent) {
    auto q = Query(*history_)
                 .groupBy("cust_no")
                 .field("cust_no")
                 .count("n")
                 .orderBy("n", true)
                 .orderBy("cust_no")
                 .into(session_, "Freq");
    ASSERT_OK(q);
    auto rows = rowsOf(**q);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "700|200");  // 7 and 9 both twice: the lower code wins
    EXPECT_EQ(rows[1], "900|200");
}

TEST_F(QueryTest, InnerJoinOnAField) {
    auto s = session_.createCursor("STATLOG", {{"user_no", 'N', 4, 0}, {"station_no", 'N', 2, 0}});
    auto u = session_.createCursor(
        "USERS", {{"user_no", 'N', 4, 0}, {"name", 'C', 10, 0}, {"access", 'N', 1, 0}});
    ASSERT_OK(s);
    ASSERT_OK(u);
    // User 0 has no USERS row and user 3 has two log rows, so the join has to drop one and repeat
    // the other.
    for (auto [user, station] : {std::pair{3, 2}, {0, 1}, {5, 3}, {3, 4}})
        ASSERT_OK((*s)->appendRow(Row{{num(user), num(station)}, false}));
    for (auto [user, name] : {std::pair{5, "ANN"}, {3, "BOB"}})
        ASSERT_OK((*u)->appendRow(Row{{num(user), text(name), num(user % 4)}, false}));
    // Both tables have a user_no, so the computed columns name the table they read from. User 3
    // has access 3 % 4 = 3 and user 5 has 5 % 4 = 1; stations 4, 3, 2 then give BOB, ANN, BOB.
    auto q = Query(**s)
                 .join(**u, "user_no", "user_no")
                 .field("name")
                 .field("station_no")
                 .column("access", "users.access")
                 .column("who", "statlog.user_no")
                 .orderBy("station_no", true)
                 .into(session_, "SysUse");
    ASSERT_OK(q);
    EXPECT_EQ(rowsOf(**q),
              (std::vector<std::string>{"BOB|400|300|300", "ANN|300|100|500", "BOB|200|300|300"}));
}

// A sum without groups over no rows gives no row at all, not one row with a zero total.
TEST_F(QueryTest, EmptyResultStillHasItsLayout) {
    auto q =
        Query(*history_).where(".F.").field("trx_no").sum("t", "amount").into(session_, "None");
    ASSERT_OK(q);
    EXPECT_EQ((*q)->columns().size(), 2u);
    EXPECT_EQ(*(*q)->recordCount(), 0u);
    // The chain of calls itself reports nothing; an unknown field name comes out as the status of
    // into().
    EXPECT_FALSE(Query(*history_).field("nosuch").into(session_, "Bad").ok());
}

}  // namespace
}  // namespace kelvora::dbf
