// Work-area navigation, orders, seeks, filters and scope commands, on cursors (rows in memory) with
// conditions given as C++, so the rules are tested apart from files and the expression engine.
#include <gtest/gtest.h>

#include "platform/dbf/session.h"
#include "workarea_test_support.h"

namespace kelvora::dbf {
namespace {

using testing::fieldOf;
using testing::num;
using testing::text;

class NavigationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto compiler = std::make_unique<testing::TestCompiler>();
        // The raw pointer is taken before the move, as the session owns the compiler afterwards.
        // It is valid only as long as the session keeps that compiler.
        compiler_ = compiler.get();
        session_.setCompiler(std::move(compiler));
        compiler_->define("qty > 2", [](const auto& cols, const Row& row, uint32_t) {
            return Value::logical(fieldOf(cols, row, "QTY").number() > 2);
        });
        // Captures this and reads limit_ at each evaluation, so a test changes the variable by
        // assigning the member.
        compiler_->define("qty > m.limit", [this](const auto& cols, const Row& row, uint32_t) {
            return Value::logical(fieldOf(cols, row, "QTY").number() > limit_);
        });
        compiler_->define("qty", [](const auto& cols, const Row& row, uint32_t) {
            return fieldOf(cols, row, "QTY");
        });
    }

    // The area belongs to session_; the caller only borrows the reference.
    WorkArea& makeCursor(const std::vector<std::pair<const char*, double>>& rows) {
        auto a = session_.createCursor("T", {{"ITEM", 'C', 7, 0}, {"QTY", 'N', 5, 0}});
        EXPECT_TRUE(a.ok()) << a.status().message();
        for (const auto& [item, qty] : rows) {
            Row row{{text(item), num(qty)}, false};
            EXPECT_TRUE((*a)->appendRow(row).ok());
        }
        return **a;
    }

    static std::string item(const WorkArea& a) {
        std::string s = a.row().values[0].bytes();
        // Removes the blanks that pad the field to its width. For an all-blank value
        // find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }

    static bool shownNow(const WorkArea& a) {
        auto shown = a.currentShown();
        EXPECT_TRUE(shown.ok()) << shown.status().message();
        return shown.ok() && *shown;
    }

    // The recnos a walk from the top visits.
    static std::vector<uint32_t> walk(WorkArea& a) {
        std::vector<uint32_t> out;
        EXPECT_TRUE(a.goTop().ok());
        while (!a.eof()) {
            out.push_back(a.recno());
            EXPECT_TRUE(a.skip().ok());
        }
        return out;
    }

    Session session_;
    testing::TestCompiler* compiler_ = nullptr;
    double limit_ = 0;
};

// With no rows the end position, count plus one, is record 1, and both ends are reported at once.
// jumpTo has no record to clamp to and returns 0.
TEST_F(NavigationTest, EmptyTableIsAtEndAndBeginning) {
    WorkArea& a = makeCursor({});
    ASSERT_TRUE(a.goTop().ok());
    EXPECT_TRUE(a.eof());
    EXPECT_TRUE(a.bof());
    EXPECT_EQ(a.recno(), 1u);
    auto j = a.jumpTo(5);
    ASSERT_TRUE(j.ok());
    EXPECT_EQ(*j, 0);
}

TEST_F(NavigationTest, EndOfFileIsCountPlusOneAndBeginningStaysOnFirstRow) {
    WorkArea& a = makeCursor({{"A", 1}, {"B", 2}, {"C", 3}});
    ASSERT_TRUE(a.goBottom().ok());
    EXPECT_EQ(a.recno(), 3u);
    ASSERT_TRUE(a.skip().ok());
    EXPECT_TRUE(a.eof());
    EXPECT_EQ(a.recno(), 4u);
    EXPECT_EQ(item(a), "");  // the row at EOF reads blank
    // Stepping back from the end lands on the last row, whereas stepping back from the first row
    // stays there and only sets bof.
    ASSERT_TRUE(a.skip(-1).ok());
    EXPECT_EQ(a.recno(), 3u);
    ASSERT_TRUE(a.goTop().ok());
    ASSERT_TRUE(a.skip(-1).ok());
    EXPECT_TRUE(a.bof());
    EXPECT_FALSE(a.eof());
    EXPECT_EQ(a.recno(), 1u);
    // A skip that overshoots stops at the end and is not an error.
    ASSERT_TRUE(a.skip(10).ok());
    EXPECT_TRUE(a.eof());
}

TEST_F(NavigationTest, JumpToClamps) {
    WorkArea& a = makeCursor({{"A", 1}, {"B", 2}, {"C", 3}});
    ASSERT_TRUE(a.goTo(2).ok());
    struct Case {
        int64_t given;
        int64_t returned;
        uint32_t recno;
    };
    // The cases run in order on one area. Zero and negative numbers come back as given and leave
    // the pointer on record 2, where goTo put it; numbers past the last record are clamped to 3,
    // and the result tells which record was reached.
    for (const Case c :
         {Case{0, 0, 2}, Case{-4, -4, 2}, Case{99, 3, 3}, Case{1, 1, 1}, Case{4, 3, 3}}) {
        auto r = a.jumpTo(c.given);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(*r, c.returned) << c.given;
        EXPECT_EQ(a.recno(), c.recno) << c.given;
        EXPECT_FALSE(a.eof());
    }
    // A table borrowed at its end comes back on its last record.
    ASSERT_TRUE(a.goBottom().ok());
    ASSERT_TRUE(a.skip().ok());
    // At the end of three rows recno is 4, a number goTo refuses but jumpTo turns into 3.
    const auto atEnd = static_cast<int64_t>(a.recno());
    ASSERT_TRUE(a.jumpTo(atEnd).ok());
    EXPECT_EQ(a.recno(), 3u);
    EXPECT_FALSE(a.goTo(4).ok());
}

TEST_F(NavigationTest, FilterHidesRowsButGoToIgnoresIt) {
    WorkArea& a = makeCursor({{"A", 1}, {"B", 5}, {"C", 2}, {"D", 7}});
    ASSERT_TRUE(a.setFilter("qty > 2").ok());
    EXPECT_EQ(walk(a), (std::vector<uint32_t>{2, 4}));
    ASSERT_TRUE(a.goBottom().ok());
    EXPECT_EQ(a.recno(), 4u);
    EXPECT_TRUE(shownNow(a));
    ASSERT_TRUE(a.goTo(3).ok());  // hidden by the filter, current all the same
    EXPECT_EQ(item(a), "C");
    EXPECT_FALSE(shownNow(a));
    ASSERT_TRUE(a.skip().ok());
    EXPECT_EQ(a.recno(), 4u);
    EXPECT_EQ(a.filterText(), "qty > 2");
    ASSERT_TRUE(a.setFilter("").ok());
    EXPECT_EQ(a.filterText(), "");
    EXPECT_EQ(walk(a).size(), 4u);
    EXPECT_FALSE(a.setFilter("no such thing").ok());
}

TEST_F(NavigationTest, FilterNamingVariableFollowsItsCurrentValue) {
    WorkArea& a = makeCursor({{"A", 1}, {"B", 5}, {"C", 2}, {"D", 7}});
    ASSERT_TRUE(a.setFilter("qty > m.limit").ok());
    // Above 4 there are only B (5) and D (7). With the limit at 1, C (2) joins them, while A stays
    // out because 1 > 1 is false.
    limit_ = 4;
    EXPECT_EQ(walk(a), (std::vector<uint32_t>{2, 4}));
    limit_ = 1;  // never set again: the filter reads the variable at every row
    EXPECT_EQ(walk(a), (std::vector<uint32_t>{2, 3, 4}));
}

TEST_F(NavigationTest, DeletedRowsVisibleUnlessTheSwitchHidesThem) {
    WorkArea& a = makeCursor({{"A", 1}, {"B", 2}, {"C", 3}});
    ASSERT_TRUE(a.goTo(2).ok());
    ASSERT_TRUE(a.deleteRow().ok());
    EXPECT_TRUE(a.deleted());
    EXPECT_EQ(walk(a).size(), 3u);
    session_.settings().hideDeleted = true;
    EXPECT_EQ(walk(a), (std::vector<uint32_t>{1, 3}));
    ASSERT_TRUE(a.goTo(2).ok());
    EXPECT_FALSE(shownNow(a));
    ASSERT_TRUE(a.goBottom().ok());
    ASSERT_TRUE(a.skip().ok());
    EXPECT_FALSE(shownNow(a));  // EOF
    auto n = a.count();
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n, 2u);
    session_.settings().hideDeleted = false;
    ASSERT_TRUE(a.goTo(2).ok());
    ASSERT_TRUE(a.recall().ok());
    EXPECT_FALSE(a.deleted());
}

TEST_F(NavigationTest, OrderWalksKeysAndTiesByRecordNumber) {
    WorkArea& a = makeCursor({{"C", 1}, {"A", 2}, {"B", 3}, {"A", 4}});
    ASSERT_TRUE(a.store().createTag({"ITEM", "item", "", false, false}).ok());
    ASSERT_TRUE(a.setOrder("item").ok());  // tag names are case-blind
    EXPECT_EQ(a.orderName(), "ITEM");
    // Both "A" rows come first, record 2 before record 4, then B and C.
    EXPECT_EQ(walk(a), (std::vector<uint32_t>{2, 4, 3, 1}));
    ASSERT_TRUE(a.goBottom().ok());
    EXPECT_EQ(a.recno(), 1u);
    ASSERT_TRUE(a.skip(-1).ok());
    EXPECT_EQ(a.recno(), 3u);
    // The order follows a change of the key.
    ASSERT_TRUE(a.goTo(1).ok());
    // "0" sorts before the letters, so record 1 moves from the last place to the first.
    ASSERT_TRUE(a.replace("ITEM", text("0")).ok());
    EXPECT_EQ(walk(a), (std::vector<uint32_t>{1, 2, 4, 3}));
    // A failed setOrder leaves the order that was in force.
    EXPECT_FALSE(a.setOrder("nosuch").ok());
    EXPECT_EQ(a.orderName(), "ITEM");
    // An empty name goes back to record order.
    ASSERT_TRUE(a.setOrder("").ok());
    EXPECT_EQ(walk(a), (std::vector<uint32_t>{1, 2, 3, 4}));
    ASSERT_TRUE(a.store().createTag({"DQTY", "qty", "", true, false}).ok());
    ASSERT_TRUE(a.setOrder("DQTY").ok());
    EXPECT_EQ(walk(a), (std::vector<uint32_t>{4, 3, 2, 1}));
}

// Record 1 has the key sought but fails the filter with its qty of 1, so the seek has to go on
// among equal keys to record 2. Stopping at the first entry in the tag would give a row the area
// does not show.
TEST_F(NavigationTest, SeekFindsFirstMatchThePageShows) {
    WorkArea& a = makeCursor({{"A1", 1}, {"A1", 5}, {"A2", 1}, {"B", 9}});
    ASSERT_TRUE(a.store().createTag({"ITEM", "item", "", false, false}).ok());
    ASSERT_TRUE(a.setOrder("ITEM").ok());
    ASSERT_TRUE(a.setFilter("qty > 2").ok());
    auto f = a.seek(text("A1"));
    ASSERT_TRUE(f.ok());
    EXPECT_TRUE(*f);
    EXPECT_TRUE(a.found());
    EXPECT_EQ(a.recno(), 2u);
    // Every "A2" row fails the filter: not found, the pointer at EOF.
    f = a.seek(text("A2"));
    ASSERT_TRUE(f.ok());
    EXPECT_FALSE(*f);
    EXPECT_FALSE(a.found());
    EXPECT_TRUE(a.eof());
    // Four rows, so the end position is 5.
    EXPECT_EQ(a.recno(), 5u);
    ASSERT_TRUE(a.setFilter("").ok());
    f = a.seek(text("A2"));
    ASSERT_TRUE(f.ok() && *f);
    EXPECT_EQ(a.recno(), 3u);
}

// In key order the rows are AB1 (record 2), AB2 (record 1) and ABC (record 3). The prefix "AB"
// therefore finds record 2, and so does an empty key, which is a prefix of everything.
TEST_F(NavigationTest, PartialSeekUnlessExact) {
    WorkArea& a = makeCursor({{"AB2", 1}, {"AB1", 1}, {"ABC", 1}});
    ASSERT_TRUE(a.store().createTag({"ITEM", "item", "", false, false}).ok());
    ASSERT_TRUE(a.setOrder("ITEM").ok());
    struct Case {
        const char* key;
        bool exact;
        uint32_t recno;  // 0: not found
    };
    // Under exact, trailing blanks make no difference, so "AB1   " still finds AB1. A key longer
    // than the seven-character field matches nothing even though its start does.
    for (const Case c : {Case{"AB", false, 2}, Case{"AB", true, 0}, Case{"AB1", true, 2},
                         Case{"AB1   ", true, 2}, Case{"ABC", false, 3}, Case{"AC", false, 0},
                         Case{"", false, 2}, Case{"AB2XXXXXX", false, 0}}) {
        session_.settings().exact = c.exact;
        auto f = a.seek(text(c.key));
        ASSERT_TRUE(f.ok());
        EXPECT_EQ(*f, c.recno != 0) << c.key << " exact " << c.exact;
        if (c.recno) {
            EXPECT_EQ(a.recno(), c.recno) << c.key;
        }
    }
    session_.settings().exact = false;
    EXPECT_FALSE(a.seek(num(1)).ok());  // a number on a text key is the caller's slip
}

// The keys contain zero bytes and bytes above 0x7F. Comparing them as signed characters would put
// 0x80 and 0xFF before 0x02, and stopping at a zero byte would make distinct keys equal.
TEST_F(NavigationTest, BinaryTextKeysSortByByteValueAndSeekByPrefix) {
    auto c = session_.createCursor("CATEGORY", {{"CATEGORY", 'C', 8, 0}});
    ASSERT_TRUE(c.ok());
    // The explicit length keeps the zero bytes; built from the literal alone, a string would end
    // at the first of them.
    const std::string codes[] = {
        std::string("\x02\x05\0\0\0\0\0\0", 8), std::string("\xFF\x01\0\0\0\0\0\0", 8),
        std::string("\x02\x00\0\0\0\0\0\0", 8), std::string("\x02\x05\x07\0\0\0\0\0", 8),
        std::string("\x80\0\0\0\0\0\0\0", 8)};
    for (const auto& code : codes)
        ASSERT_TRUE((*c)->appendRow(Row{{text("")}, false}).ok() &&
                    (*c)->replace("CATEGORY", Value::character(code)).ok());
    ASSERT_TRUE((*c)->store().createTag({"CATEGORY", "category", "", false, false}).ok());
    ASSERT_TRUE((*c)->setOrder("CATEGORY").ok());
    EXPECT_EQ(walk(**c), (std::vector<uint32_t>{3, 1, 4, 5, 2}));  // 0x80 and 0xFF after 0x02
    // Records 1 and 4 both begin with these two bytes. Record 1 has the lower third byte and is
    // found first.
    auto f = (*c)->seek(Value::character(std::string("\x02\x05", 2)));
    ASSERT_TRUE(f.ok() && *f);
    EXPECT_EQ((*c)->recno(), 1u);
    session_.settings().exact = true;
    f = (*c)->seek(Value::character(codes[3]));  // the exact eight-byte key
    ASSERT_TRUE(f.ok() && *f);
    EXPECT_EQ((*c)->recno(), 4u);
    session_.settings().exact = false;
}

TEST_F(NavigationTest, UniqueOrderShowsTheLowestRecordOfEachKey) {
    WorkArea& a = makeCursor({{"B", 1}, {"A", 2}, {"B", 3}, {"A", 4}, {"C", 5}});
    // The second pass creates U again with the other direction, so the order has to be set anew.
    // In both directions the key B stands in the middle and is shown by record 1, not record 3,
    // which is why the same checks serve both.
    for (const bool descending : {false, true}) {
        ASSERT_TRUE(a.store().createTag({"U", "item", "", descending, true}).ok());
        ASSERT_TRUE(a.setOrder("U").ok());
        EXPECT_EQ(walk(a),
                  descending ? (std::vector<uint32_t>{5, 1, 2}) : (std::vector<uint32_t>{2, 1, 5}));
        ASSERT_TRUE(a.goBottom().ok());
        ASSERT_TRUE(a.skip(-1).ok());
        EXPECT_EQ(a.recno(), 1u);
        auto f = a.seek(text("B"));
        ASSERT_TRUE(f.ok() && *f);
        EXPECT_EQ(a.recno(), 1u);
    }
    // When the lowest row of a key changes key, the next one of the old key shows.
    ASSERT_TRUE(a.goTo(1).ok());
    ASSERT_TRUE(a.replace("ITEM", text("D")).ok());
    // The order is still the descending one from the last pass. Record 1 now leads with D, then
    // come C, and B through record 3, until then hidden behind record 1, and last A.
    EXPECT_EQ(walk(a), (std::vector<uint32_t>{1, 5, 3, 2}));
}

// Compared as plain text, 10 would come before 2 and the negative numbers would not fall in order
// of value. The walk gives -20, -3, 0, 2, 10.
TEST_F(NavigationTest, NumericKeysSortNumericallyWithNegatives) {
    WorkArea& a = makeCursor({{"A", 10}, {"B", -3}, {"C", 2}, {"D", -20}, {"E", 0}});
    ASSERT_TRUE(a.store().createTag({"QTY", "qty", "", false, false}).ok());
    ASSERT_TRUE(a.setOrder("QTY").ok());
    EXPECT_EQ(walk(a), (std::vector<uint32_t>{4, 2, 5, 3, 1}));
    auto f = a.seek(num(-3));
    ASSERT_TRUE(f.ok() && *f);
    EXPECT_EQ(a.recno(), 2u);
    f = a.seek(num(3));
    ASSERT_TRUE(f.ok());
    EXPECT_FALSE(*f);
}

TEST_F(NavigationTest, LocateAndContinue) {
    WorkArea& a = makeCursor({{"A", 1}, {"B", 5}, {"C", 2}, {"D", 7}});
    auto f = a.locate("qty > 2");
    ASSERT_TRUE(f.ok() && *f);
    EXPECT_EQ(a.recno(), 2u);
    // Takes no condition of its own: it goes on from the current row with the one given to locate.
    // When no further row matches, the result is false and the area is at its end.
    f = a.continueLocate();
    ASSERT_TRUE(f.ok() && *f);
    EXPECT_EQ(a.recno(), 4u);
    f = a.continueLocate();
    ASSERT_TRUE(f.ok());
    EXPECT_FALSE(*f);
    EXPECT_TRUE(a.eof());
}

TEST_F(NavigationTest, ScopeCommandsActOnTheRowsTheAreaShows) {
    WorkArea& a = makeCursor({{"A", 1}, {"B", 5}, {"C", 2}, {"D", 7}});
    ASSERT_TRUE(a.setFilter("qty > 2").ok());
    auto n = a.count();
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n, 2u);
    auto s = a.sum("qty");
    ASSERT_TRUE(s.ok());
    // Only the rows the filter shows are added: 5 + 7.
    EXPECT_EQ(*s, Decimal(12));
    EXPECT_TRUE(a.eof());
    // Called without a condition, replaceFor and deleteFor cover every row the filter shows, here
    // records 2 and 4.
    auto r = a.replaceFor({{"ITEM", text("X")}});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, 2u);
    auto d = a.deleteFor();
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(*d, 2u);
    // The filter comes off so that the walk below also reaches records 1 and 3 and proves them
    // unchanged.
    ASSERT_TRUE(a.setFilter("").ok());
    std::string items;
    std::string marks;
    ASSERT_TRUE(a.goTop().ok());
    for (; !a.eof(); (void)a.skip()) {
        items += item(a);
        marks += a.deleted() ? '*' : ' ';
    }
    EXPECT_EQ(items, "AXCX");
    EXPECT_EQ(marks, " * *");
    auto c = a.recallFor("qty > 2");
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(*c, 2u);
    n = a.count("qty > 2");
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n, 2u);
}

// Text that is too long is cut without an error, and decimals are rounded to the field's places. A
// number that does not fit, a value of the wrong type and an unknown field name are refused.
TEST_F(NavigationTest, StoredValuesAreCutRoundedOrRefused) {
    auto a = session_.createCursor("N", {{"NAME", 'C', 4, 0}, {"AMOUNT", 'N', 8, 2}});
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE((*a)->appendBlank().ok());
    ASSERT_TRUE((*a)->replace("name", text("ABCDEFG")).ok());
    EXPECT_EQ((*a)->field("NAME")->bytes(), "ABCD");
    ASSERT_TRUE((*a)->replace("AMOUNT", num(2.675)).ok());
    // 2.675 has no exact binary form and is held as slightly less, so rounding the raw double
    // would give 2.67. Fields can also be read by index from 0, which makes AMOUNT field 1.
    EXPECT_EQ((*a)->field(1)->number(), 2.68);
    // With two decimals this is "123456.00", nine characters for a width of eight. The refused
    // change leaves 2.68 in place.
    auto s = (*a)->replace("AMOUNT", num(123456.0));
    EXPECT_EQ(s.code(), ErrorCode::NumericOverflow);
    EXPECT_EQ((*a)->field(1)->number(), 2.68);
    EXPECT_FALSE((*a)->replace("AMOUNT", text("1")).ok());
    EXPECT_FALSE((*a)->replace("NOSUCH", text("1")).ok());
}

}  // namespace
}  // namespace kelvora::dbf
