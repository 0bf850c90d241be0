// The activity counters per transaction type, up and down, and the copy of the entry into LOCAL.

#include "transactions/numbering/activity.h"

#include "station_support.h"
#include "transactions/lines/save_local.h"

namespace kelvora::transactions::test {
namespace {

struct Counts {
    double buyOnly, active, redeemed, delinquent;
    friend bool operator==(const Counts&, const Counts&) = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << c.buyOnly << "/" << c.active << "/" << c.redeemed << "/" << c.delinquent;
}

class ActivityTest : public ShopTest {
  protected:
    void SetUp() override {
        makeShopWith();
        row = addRow(data(), "VENDORS",
                     {{"VEND_NO", num(150)},
                      {"ACTIVE", num(2)},
                      {"REDEEMED", num(1)},
                      {"DELINQUENT", num(1)},
                      {"BUY_ONLY", num(1)}});
        house = addRow(data(), "VENDORS", {{"VEND_NO", num(50)}, {"ACTIVE", num(2)}});
        s = station(1);
    }
    Counts counts(uint32_t recno) {
        auto n = [&](const char* f) { return valueAt(data(), "VENDORS", recno, f).number(); };
        return {n("BUY_ONLY"), n("ACTIVE"), n("REDEEMED"), n("DELINQUENT")};
    }
    std::string lastType() { return valueAt(data(), "VENDORS", row, "LAST_TTYPE").bytes(); }
    dbf::Date lastDate() { return valueAt(data(), "VENDORS", row, "LAST_DATE").date(); }

    uint32_t row = 0, house = 0;
    std::unique_ptr<Station> s;
};

struct ActivityCase {
    const char* type;
    Counts up;
};

TEST_F(ActivityTest, EachTypeMovesItsCountersUpAndBack) {
    const Counts start{1, 2, 1, 1};
    const ActivityCase cases[] = {
        {"Buy", {2, 2, 1, 1}},    {"Pawn", {1, 3, 1, 1}},   {"LayAw", {1, 3, 1, 1}},
        {"Redeem", {1, 1, 2, 1}}, {"LaSale", {1, 1, 1, 1}}, {"Delinq", {1, 1, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Activity(s->rs, c.type, 150, 3);  // three lines still count once
        EXPECT_EQ(counts(row), c.up);
        EXPECT_EQ(lastType().substr(0, std::string(c.type).size()), c.type);
        EXPECT_EQ(lastDate(), dbf::Date::fromYmd(2026, 12, 21));
        s->clock.set(QDateTime(QDate(2026, 12, 22), QTime(9, 0)));
        Activity(s->rs, c.type, 150, -1);  // a void
        EXPECT_EQ(counts(row), start);
        EXPECT_EQ(lastDate(), dbf::Date::fromYmd(2026, 12, 21));  // left alone counting down
        s->clock.set(QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
    }
}

TEST_F(ActivityTest, NothingForNoCountHouseAccountsOrUnknownCustomers) {
    Activity(s->rs, "Pawn", 150, 0);
    EXPECT_EQ(counts(row), (Counts{1, 2, 1, 1}));
    EXPECT_TRUE(lastDate().empty());
    Activity(s->rs, "Pawn", 50, 1);
    EXPECT_EQ(counts(house).active, 2);
    Activity(s->rs, "Pawn", 777, 1);
    EXPECT_EQ(rowCount(data(), "VENDORS"), 2U);
}

TEST_F(ActivityTest, CountersNeverGoBelowZero) {
    Activity(s->rs, "Delinq", 150, 1);
    Activity(s->rs, "Delinq", 150, 1);
    Activity(s->rs, "Delinq", 150, 1);
    EXPECT_EQ(counts(row), (Counts{1, 0, 1, 4}));
}

TEST_F(ActivityTest, SaveLocalCopiesTheEntryButNeverTheUser) {
    s->rs.vars.set("trx_type", text("Pawn"));
    s->rs.vars.set("category", text("JEWELRY"));
    s->rs.vars.set("qty", num(3));
    s->rs.vars.set("recno", num(42));
    s->rs.vars.set("user_no", num(99));
    s->rs.vars.set("item_no", text("0000100"));  // no field of LOCAL
    ASSERT_TRUE(s->db.open("PAWN").ok());
    const int selected = s->db.selectedNumber();
    SaveLocal(s->rs);
    EXPECT_EQ(s->db.selectedNumber(), selected);
    auto at = [&](const char* f) { return valueAt(program(1), "LOCAL", 1, f); };
    EXPECT_EQ(at("TRX_TYPE").bytes(), "Pawn  ");
    EXPECT_EQ(at("CATEGORY").bytes(), "JEWELRY ");
    EXPECT_EQ(at("QTY").number(), 3);
    EXPECT_EQ(at("RECNO").number(), 42);
    EXPECT_EQ(at("USER_NO").number(), 7);
}

}  // namespace
}  // namespace kelvora::transactions::test
