// A new customer/vendor: the duplicate test against rows of the same last name, the user's choice,
// and the numbers (ordinary, house, none free).

#include "records/new_cust_rec.h"

#include "core/record_fields.h"
#include "core/record_variables.h"
#include "records/customer_match.h"
#include "transactions/station_support.h"

namespace kelvora::records::test {
namespace {

using transactions::test::addRow;
using transactions::test::Fields;
using transactions::test::num;
using transactions::test::rowCount;
using transactions::test::ShopTest;
using transactions::test::Station;
using transactions::test::text;
using transactions::test::valueAt;

dbf::Value dob(int y, int m, int d) {
    return dbf::Value::date(dbf::Date::fromYmd(y, m, d));
}

// An existing Smith unlike the new one in every test of the duplicate check.
const Fields kSmith = {{"VEND_NO", num(150)},           {"LNAME", text("Smith")},
                       {"FNAME", text("John")},         {"ADDRESS1", text("12 Oak Street")},
                       {"PHONE_NO1", text("555-1234")}, {"ID1", text("D-100-200")},
                       {"DOB", dob(1970, 3, 4)}};

class NewCustRecTest : public ShopTest {
  protected:
    void SetUp() override {
        makeShopWith();
        s = station(1);
        enter("Smith", "Mary", "99 Elm Road", "555-9999", "X-77", dob(1985, 6, 7));
    }
    void enter(const char* lname, const char* fname, const char* address, const char* phone,
               const char* id, const dbf::Value& born) {
        s->rs.vars = {};
        s->rs.vars.set("lname", text(lname));
        s->rs.vars.set("fname", text(fname));
        s->rs.vars.set("address1", text(address));
        s->rs.vars.set("phone_no1", text(phone));
        s->rs.vars.set("id1", text(id));
        s->rs.vars.set("dob", born);
    }
    // A warning that records each row it is shown and answers `previous`.
    DuplicateWarning answering(bool previous) {
        return [this, previous](core::RunState&, dbf::WorkArea& vendors) {
            shown.push_back(static_cast<int>(vendors.field("VEND_NO")->number()));
            return previous;
        };
    }
    std::unique_ptr<Station> s;
    std::vector<int> shown;
};

TEST(CustomerMatch, SoundexCodes) {
    EXPECT_EQ(soundex("Robert"), "R163");
    EXPECT_EQ(soundex("Rupert"), "R163");
    EXPECT_EQ(soundex("Ashcraft"), "A261");
    EXPECT_EQ(soundex("Tymczak"), "T522");
    EXPECT_EQ(soundex("Pfister"), "P236");
    EXPECT_EQ(soundex("Lee"), "L000");
    EXPECT_EQ(soundex("12 "), "");
    EXPECT_EQ(digitsOf("(555) 12-34"), "5551234");
}

struct DuplicateCase {
    const char* what;
    Fields entry;
    bool duplicate;
};

TEST_F(NewCustRecTest, WhichRowsMayBeTheSamePerson) {
    const DuplicateCase cases[] = {
        {"nothing alike", {}, false},
        {"id digits equal", {{"id1", text("D100200")}}, true},
        {"first name and address sound alike",
         {{"fname", text("Jon")}, {"address1", text("12 Oak Strait")}},
         true},
        {"first name alone", {{"fname", text("Jon")}}, false},
        {"phone digits equal", {{"phone_no1", text("(555) 12 34")}}, true},
        {"both phones without digits", {{"phone_no1", text("none")}}, false},
        {"date of birth equal", {{"dob", dob(1970, 3, 4)}}, true},
    };
    addRow(data(), "VENDORS", kSmith);
    dbf::Session session({data()});
    auto vendors = session.open("VENDORS");
    ASSERT_TRUE(vendors.ok());
    ASSERT_TRUE((*vendors)->goTo(1).ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dbf::Record entry = s->rs.vars;
        for (const auto& [name, value] : c.entry)
            entry.set(name, value);
        EXPECT_EQ(mayBeSamePerson(entry, **vendors), c.duplicate);
    }
}

TEST_F(NewCustRecTest, EmptyPhonesAndDatesCountAsEqualAnEmptyRowIdDoesNot) {
    addRow(data(), "VENDORS", {{"LNAME", text("Smith")}, {"FNAME", text("Al")}});
    dbf::Session session({data()});
    auto vendors = session.open("VENDORS");
    ASSERT_TRUE(vendors.ok());
    ASSERT_TRUE((*vendors)->goTo(1).ok());
    dbf::Record entry;
    entry.set("fname", text("Mary"));
    entry.set("phone_no1", text("555-1"));
    entry.set("dob", dob(1985, 6, 7));
    EXPECT_FALSE(mayBeSamePerson(entry, **vendors));
    entry.set("phone_no1", text(""));
    EXPECT_TRUE(mayBeSamePerson(entry, **vendors));
    entry.set("phone_no1", text("555-1"));
    entry.set("dob", dbf::Value::date({}));
    EXPECT_TRUE(mayBeSamePerson(entry, **vendors));
}

TEST_F(NewCustRecTest, ChoosingThePreviousRecordReturnsItAndInsertsNothing) {
    addRow(data(), "VENDORS", kSmith);
    s->rs.vars.set("phone_no1", text("(555) 1234"));
    EXPECT_EQ(NewCustRec(s->rs, 0, answering(true)), 150);
    EXPECT_EQ(shown, std::vector<int>{150});
    EXPECT_EQ(rowCount(data(), "VENDORS"), 1U);
    EXPECT_EQ(core::valueText(s->rs.vars.find("fname")), "John");  // loaded from the row
}

TEST_F(NewCustRecTest, ChoosingTheNewEntryGoesOnAndInserts) {
    addRow(data(), "VENDORS", kSmith);
    Fields second = kSmith;
    second[0].second = num(151);
    addRow(data(), "VENDORS", second);
    Fields gone = kSmith;
    gone[0].second = num(152);
    addRow(data(), "VENDORS", gone, true);  // deleted rows are not compared
    Fields smithers = kSmith;
    smithers[0].second = num(153);
    smithers[1].second = text("Smithers");
    addRow(data(), "VENDORS", smithers);  // another last name
    s->rs.vars.set("dob", dob(1970, 3, 4));
    EXPECT_EQ(NewCustRec(s->rs, 0, answering(false)), 154);
    EXPECT_EQ(shown, (std::vector<int>{150, 151}));
    ASSERT_EQ(rowCount(data(), "VENDORS"), 5U);
    EXPECT_EQ(valueAt(data(), "VENDORS", 5, "LNAME").bytes().substr(0, 5), "Smith");
    EXPECT_EQ(valueAt(data(), "VENDORS", 5, "FNAME").bytes().substr(0, 4), "Mary");
    EXPECT_EQ(valueAt(data(), "VENDORS", 5, "R_TRACE_").bytes(), "ReCoVeR");
}

TEST_F(NewCustRecTest, OrdinaryNumbersFollowTheHighestEverGiven) {
    EXPECT_EQ(NewCustRec(s->rs, 0, answering(false)), 100);  // an empty table
    enter("Jones", "Ann", "1 Main", "111", "A1", dob(1990, 1, 1));
    EXPECT_EQ(NewCustRec(s->rs, 0, answering(false)), 101);
    addRow(data(), "VENDORS", {{"VEND_NO", num(40)}, {"LNAME", text("House")}});
    {
        dbf::Session other({data()});
        auto area = other.open("VENDORS");
        ASSERT_TRUE(area.ok());
        ASSERT_TRUE((*area)->goTo(2).ok());
        ASSERT_TRUE((*area)->deleteRow().ok());  // the highest row deleted
    }
    enter("Brown", "Bo", "2 Main", "222", "B2", dob(1991, 1, 1));
    EXPECT_EQ(NewCustRec(s->rs, 0, answering(false)), 102);
    EXPECT_TRUE(shown.empty());
}

TEST_F(NewCustRecTest, HouseNumbersTakeTheOneAskedOrTheLowestFree) {
    addRow(data(), "VENDORS", {{"VEND_NO", num(2)}, {"LNAME", text("Shop")}});
    addRow(data(), "VENDORS", {{"VEND_NO", num(5)}, {"LNAME", text("Store")}}, true);
    enter("Annex", "", "", "1", "", dob(2000, 1, 1));
    EXPECT_EQ(NewCustRec(s->rs, 7, answering(false)), 7);
    enter("Depot", "", "", "2", "", dob(2000, 1, 2));
    EXPECT_EQ(NewCustRec(s->rs, 5, answering(false)), 3);  // 5 exists (deleted), 2 taken
    enter("Yard", "", "", "3", "", dob(2000, 1, 3));
    EXPECT_EQ(NewCustRec(s->rs, 1, answering(false)), 3 + 1);
}

TEST_F(NewCustRecTest, NoFreeHouseNumberIsRefused) {
    {
        dbf::Session other({data()});
        auto area = other.open("VENDORS");
        ASSERT_TRUE(area.ok());
        for (int n = 2; n <= 99; ++n) {
            ASSERT_TRUE((*area)->appendBlank().ok());
            ASSERT_TRUE((*area)->replace("VEND_NO", num(n)).ok());
        }
    }
    s->ui.expectBox(QStringLiteral("All house and store account numbers (2 to 99) are in use. The "
                                   "new account was not added."),
                    QStringLiteral("Notice:"));
    EXPECT_EQ(NewCustRec(s->rs, 10, answering(false)), 0);
    EXPECT_TRUE(s->ui.verifyDone());
    EXPECT_EQ(rowCount(data(), "VENDORS"), 98U);
}

}  // namespace
}  // namespace kelvora::records::test
