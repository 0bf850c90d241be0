/*
 * Checks the stack that lets a routine borrow a table and then gives the caller back its selected
 * work area, record, filter and order, and also jumpto, which moves the selected area to a record
 * number. The fixture builds three small tables and leaves ITEMS open and selected. UseFile adds
 * two entries above a blank bottom one and EndFile takes two off, so the depth goes 1, 3, 1 and
 * the calls must pair up. The parameterised suites run on the same fixture with tables of cases.
 */
#include "core/workarea_stack.h"

#include "core_test_support.h"
#include "platform/os/program_scope.h"

namespace kelvora::core {
namespace {

using test::num;
using test::text;

class WorkAreaStack : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        std::vector<std::vector<dbf::Value>> rows;
        // ITEM runs I5 down to I1 while QTY runs 1 up to 5, so the top of the ITEM order is record
        // 5 and the top of the QTY order is record 1.
        for (int i = 1; i <= 5; ++i)
            rows.push_back({text("I" + std::to_string(6 - i)), num(i)});
        test::makeTable(dir.path(), "ITEMS", {{"ITEM", 'C', 5, 0}, {"QTY", 'N', 3, 0}}, rows);
        test::makeTable(dir.path(), "OTHER", {{"NAME", 'C', 5, 0}},
                        {{text("A")}, {text("B")}, {text("C")}});
        test::makeTable(dir.path(), "EMPTY", {{"NAME", 'C', 5, 0}});
        run.db.setFolders({dir.path().toStdString()});
        dbf::AreaOpenOptions exclusive;
        exclusive.exclusive = true;
        auto alone = run.db.open("ITEMS", exclusive);
        ASSERT_TRUE(alone.ok());
        ASSERT_TRUE((*alone)->store().createTag({"ITEM", "item", "", false, false}).ok());
        ASSERT_TRUE((*alone)->store().createTag({"QTY", "qty", "", false, false}).ok());
        ASSERT_TRUE(run.db.close("ITEMS").ok());
        ASSERT_TRUE(run.db.open("ITEMS").ok());
    }
    // Looks the area up on each call, so it stays right after a close and reopen. ITEMS must be
    // open, since the lookup gives null otherwise.
    dbf::WorkArea& items() { return *run.db.area("ITEMS"); }

    QTemporaryDir dir;
    test::TestRun run;
};

TEST_F(WorkAreaStack, TableBorrowedAtItsEndComesBackOnItsLastRecord) {
    // Skipping once from record 5, the last, puts the area past its end. The stack brings it back
    // on record 5 itself, so the caller's eof does not survive the pair.
    ASSERT_TRUE(items().goBottom().ok());
    ASSERT_TRUE(items().skip(1).ok());
    ASSERT_TRUE(items().eof());
    UseFile(run.state, "items");
    ASSERT_TRUE(items().goTop().ok());
    EndFile(run.state, "items");
    EXPECT_FALSE(items().eof());
    EXPECT_EQ(items().recno(), 5u);
    EXPECT_EQ(run.db.selected(), &items());
}

// Filters and orders set inside a pair, in every combination the stack must undo or keep.
struct FilterOrderCase {
    const char* name;
    const char* filterBefore;
    const char* filterInside;
    const char* filterAfter;
    const char* orderBefore;
    const char* orderInside;
    const char* orderAfter;
};

class FiltersAndOrders : public WorkAreaStack,
                         public ::testing::WithParamInterface<FilterOrderCase> {};

TEST_P(FiltersAndOrders, AreRestoredOrKept) {
    const FilterOrderCase& c = GetParam();
    ASSERT_TRUE(items().setFilter(c.filterBefore).ok());
    ASSERT_TRUE(items().setOrder(c.orderBefore).ok());
    ASSERT_TRUE(items().goTo(3).ok());
    UseFile(run.state, "ITEMS");
    ASSERT_TRUE(items().setFilter(c.filterInside).ok());
    ASSERT_TRUE(items().setOrder(c.orderInside).ok());
    ASSERT_TRUE(items().goTop().ok());
    EndFile(run.state, "ITEMS");
    EXPECT_EQ(items().filterText(), c.filterAfter);
    EXPECT_EQ(items().orderName(), c.orderAfter);
    EXPECT_EQ(items().recno(), 3u);
    EXPECT_EQ(stackDepth(run.state), 1u);
}

// A caller without a filter gets none back, but a caller without an order keeps the one set
// inside. In the second case the inner filter begins with the caller's whole text, so comparing
// only the start would take the two as equal and leave the longer one in force.
INSTANTIATE_TEST_SUITE_P(
    Cases, FiltersAndOrders,
    ::testing::Values(FilterOrderCase{"NoFilterGetsNoneBack", "", "qty > 2", "", "", "", ""},
                      FilterOrderCase{"LongerFilterWithSameStartGivesOwnBack", "qty > 1",
                                      "qty > 1 AND qty < 5", "qty > 1", "", "", ""},
                      FilterOrderCase{"RecordOrderKeepsOrderSetInside", "", "", "", "", "QTY",
                                      "QTY"},
                      FilterOrderCase{"OrderGetsItsOwnBack", "", "", "", "ITEM", "QTY", "ITEM"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkAreaStack, CallersWorkAreaIsSelectedAgainOnItsRecord) {
    auto other = run.db.open("OTHER");
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE((*other)->goTo(2).ok());
    UseFile(run.state, "ITEMS", "QTY", "test");
    EXPECT_EQ(run.db.selected(), &items());
    EXPECT_EQ(items().orderName(), "QTY");
    EXPECT_EQ(stackDepth(run.state), 3u);
    ASSERT_TRUE(run.db.select("ITEMS").ok());
    EndFile(run.state, "ITEMS");
    EXPECT_EQ(run.db.selected(), *other);
    EXPECT_EQ((*other)->recno(), 2u);
}

TEST_F(WorkAreaStack, TableNotOpenIsOpenedSharedAndClosedOnlyWhenAsked) {
    UseFile(run.state, "other");
    ASSERT_NE(run.db.area("OTHER"), nullptr);
    EndFile(run.state, "other");
    // EndFile without the extra argument leaves the table open even though UseFile was what opened
    // it.
    EXPECT_NE(run.db.area("OTHER"), nullptr);
    UseFile(run.state, "OTHER");
    EndFile(run.state, "OTHER", false);  // any second argument closes
    EXPECT_EQ(run.db.area("OTHER"), nullptr);
    EXPECT_EQ(run.db.selected(), &items());
}

TEST_F(WorkAreaStack, ClosedTableIsReopenedByThePopThatRestoresIt) {
    ASSERT_TRUE(items().setOrder("ITEM").ok());
    ASSERT_TRUE(items().goTo(4).ok());
    // The entry saved here is enough to reopen ITEMS after the close, on record 4 and in ITEM
    // order.
    savedb(run.state);
    ASSERT_TRUE(run.db.close("ITEMS").ok());
    restoredb(run.state);
    ASSERT_NE(run.db.area("ITEMS"), nullptr);
    EXPECT_EQ(run.db.selected(), run.db.area("ITEMS"));
    EXPECT_EQ(items().recno(), 4u);
    EXPECT_EQ(items().orderName(), "ITEM");
}

TEST_F(WorkAreaStack, UnpairedEndFileEndsTheProgramWithItsMessage) {
    int endedWith = -1;
    run.state.onProgramEnd = [&](int code) { endedWith = code; };
    // One proper pair brings the stack back to its bottom entry, so the next EndFile has no
    // entries of its own to take.
    UseFile(run.state, "ITEMS");
    EndFile(run.state, "ITEMS");
    run.ui.expectBox(QStringLiteral("RestoreDB failure - Incorrect UseFile()/EndFile() pairs"),
                     QStringLiteral("Notice:"));
    EXPECT_THROW(EndFile(run.state, "ITEMS"), ProgramEnded);
    EXPECT_NE(endedWith, -1);
    // The blank bottom entry was popped first: a free work area is selected.
    EXPECT_EQ(run.db.selected(), nullptr);
    EXPECT_TRUE(run.ui.verifyDone());
}

// Depth runs 1, 3, 5, 3, 1. EndFile does not hold the name against what was pushed: the last call
// names ITEMS but takes the two entries left by OTHER, without a message.
TEST_F(WorkAreaStack, UseFileWithoutEndFileLeavesTwoEntriesALaterEndFileConsumes) {
    UseFile(run.state, "OTHER");
    EXPECT_EQ(stackDepth(run.state), 3u);
    UseFile(run.state, "ITEMS");
    EndFile(run.state, "ITEMS");
    EXPECT_EQ(stackDepth(run.state), 3u);
    EndFile(run.state, "ITEMS");
    EXPECT_EQ(stackDepth(run.state), 1u);
}

TEST_F(WorkAreaStack, FilterThatCannotBeSetBackIsReportedAndTheRunGoesOn) {
    // The stack keeps 150 characters of a filter: a longer one cannot come back whole.
    std::string filter = "qty > 0";
    // Seven characters plus 12 for each round make 163 after 13 rounds. Cut at 150, the text ends
    // in "qty > " with no number, so it is no longer a whole condition.
    while (filter.size() < 160)
        filter += " AND qty > 0";
    ASSERT_TRUE(items().setFilter(filter).ok());
    os::ProgramScope scope("TRXLIST");
    savedb(run.state);
    const std::string saved = filter.substr(0, 150);
    run.ui.expectBox(QStringLiteral("RestoreDB Filter WARNING: ") + QString::fromStdString(filter) +
                         QStringLiteral(" vs ") + QString::fromStdString(saved) +
                         QStringLiteral(" in TRXLIST"),
                     QStringLiteral("Notice!"));
    restoredb(run.state);
    EXPECT_TRUE(run.ui.verifyDone());
}

struct JumpCase {
    const char* table;
    int64_t from;
    int64_t to;
    int64_t result;
    uint32_t recnoAfter;
};

class Jumpto : public WorkAreaStack, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(Jumpto, ClampsToTheTable) {
    const JumpCase& c = GetParam();
    auto area = run.db.area(c.table) ? run.db.area(c.table) : *run.db.open(c.table);
    // jumpto is given no table and works on the selected area, so the right one must be selected
    // first.
    ASSERT_TRUE(run.db.select(area->number()).ok());
    if (c.from > 0) {
        ASSERT_TRUE(area->goTo(static_cast<uint32_t>(c.from)).ok());
    }
    EXPECT_EQ(jumpto(run.state, c.to), c.result);
    EXPECT_EQ(area->recno(), c.recnoAfter);
}

// Zero and negative targets come back unchanged without a move. A target past the end is cut to
// the record count: 99 gives 5 in ITEMS, and 3 gives 0 in EMPTY, whose record number is then 1,
// one past its zero records.
INSTANTIATE_TEST_SUITE_P(Cases, Jumpto,
                         ::testing::Values(JumpCase{"ITEMS", 2, 0, 0, 2},
                                           JumpCase{"ITEMS", 2, -3, -3, 2},
                                           JumpCase{"ITEMS", 1, 4, 4, 4},
                                           JumpCase{"ITEMS", 1, 99, 5, 5},
                                           JumpCase{"EMPTY", 0, 3, 0, 1}));

}  // namespace
}  // namespace kelvora::core
