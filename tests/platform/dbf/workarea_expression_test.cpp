// Work areas with the expression engine: filters and conditions naming fields and program
// variables, run-time tags with computed keys and FOR conditions, the exact switch.
#include <gtest/gtest.h>

#include <map>

#include "platform/dbf/session.h"

namespace kelvora::dbf {
namespace {

// Each test starts with a fresh PAWN cursor of five rows, numbered 1 to 5 in the order SetUp
// appends them. The expected record numbers in the tests depend on that order and on the values,
// so a changed or inserted row means retracing the tests.
class AreaExpressionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The lookup runs at each call, so a test can change vars_ after an expression is set. An
        // unknown name gives nullopt rather than a blank value, which lets the engine tell a
        // missing variable from an empty one.
        session_.setVariableResolver([this](std::string_view name) -> std::optional<Value> {
            auto it = vars_.find(std::string(name));
            if (it == vars_.end()) return std::nullopt;
            return it->second;
        });
        auto a = session_.createCursor("PAWN", {{"trx_no", 'C', 6, 0},
                                                {"qty", 'N', 5, 0},
                                                {"trxstn", 'N', 2, 0},
                                                {"date", 'D', 8, 0},
                                                {"memo", 'M', 4, 0}});
        ASSERT_TRUE(a.ok()) << a.status().message();
        area_ = *a;
        struct R {
            const char* trx;
            double qty;
            double stn;
            int day;
            bool deleted;
        };
        for (const R r :
             {R{"000002", 1, 0, 3, false}, R{"000001", 5, 0, 1, false}, R{"000002", 3, 4, 2, false},
              R{"000003", 2, 0, 5, true}, R{"000001", 0, 0, 4, false}}) {
            // The values stand in the column order given to createCursor. Row 4 is the only one
            // appended as deleted, and row 3 the only one with a trxstn other than 0.
            Row row{{Value::character(r.trx), Value::number(r.qty), Value::number(r.stn),
                     Value::date(Date::fromYmd(2024, 3, r.day)), Value::character("memo")},
                    r.deleted};
            ASSERT_TRUE(area_->appendRow(row).ok());
        }
    }

    // Collects record numbers in the current order and under the current filter. It checks with
    // EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value.
    std::vector<uint32_t> walk() {
        std::vector<uint32_t> out;
        EXPECT_TRUE(area_->goTop().ok());
        while (!area_->eof()) {
            out.push_back(area_->recno());
            EXPECT_TRUE(area_->skip().ok());
        }
        return out;
    }

    Session session_;
    std::map<std::string, Value> vars_;
    WorkArea* area_ = nullptr;
};

// Rows 3 (trxstn 4) and 4 (deleted) fail the fixed part of the filter in both walks. While items
// is 0 the bracketed part holds for every row, leaving 1, 2 and 5. With items 2 and platrx
// "000001" only the trx_no comparison can hold, so row 1 ("000002") drops out.
TEST_F(AreaExpressionTest, PageFilterFollowsProgramVariablesWithoutBeingSetAgain) {
    vars_["items"] = Value::number(0);
    vars_["platrx"] = Value::character("000000");
    ASSERT_TRUE(area_
                    ->setFilter("!DELETED() AND trxstn = 0 AND (m.items = 0 OR m.platrx = "
                                "\"000000\" OR trx_no = m.platrx)")
                    .ok());
    EXPECT_EQ(walk(), (std::vector<uint32_t>{1, 2, 5}));
    vars_["items"] = Value::number(2);
    vars_["platrx"] = Value::character("000001");
    EXPECT_EQ(walk(), (std::vector<uint32_t>{2, 5}));
}

TEST_F(AreaExpressionTest, MissingVariableIsAnErrorNotAMatch) {
    // Setting the filter succeeds although the variable does not exist; the error comes from
    // goTop, when the filter is applied to a row.
    ASSERT_TRUE(area_->setFilter("trx_no = m.nosuch").ok());
    EXPECT_FALSE(area_->goTop().ok());
}

TEST_F(AreaExpressionTest, RunTimeTagsWithComputedKeysAndForConditions) {
    // The tag's parts are its name, key expression, FOR condition (empty for none), descending
    // flag and unique flag.
    ASSERT_TRUE(area_->store().createTag({"TD", "trx_no + DTOS(date)", "", false, false}).ok());
    ASSERT_TRUE(
        area_->store().createTag({"OPEN", "trx_no", "qty > 0 AND !DELETED()", false, false}).ok());
    // A key whose blank-row value is empty still gets its full length.
    ASSERT_TRUE(area_->store().createTag({"ML", "LEFT(memo, 3) + trx_no", "", false, false}).ok());
    // Three characters from LEFT plus the six of trx_no.
    EXPECT_EQ(area_->store().findOrder("ML")->keyLength(), 9);
    ASSERT_TRUE(area_->setOrder("td").ok());
    // The date settles equal trx_no values: rows 2 and 5 share "000001" with days 1 and 4, rows 3
    // and 1 share "000002" with days 2 and 3.
    EXPECT_EQ(walk(), (std::vector<uint32_t>{2, 5, 3, 1, 4}));
    ASSERT_TRUE(area_->setOrder("OPEN").ok());
    // Row 4 is left out as deleted and row 5 for its qty of 0. Rows 1 and 3 have the same key and
    // follow in record order.
    EXPECT_EQ(walk(), (std::vector<uint32_t>{2, 1, 3}));
    // A change that makes the FOR condition false takes the row out; a recall brings one in.
    ASSERT_TRUE(area_->goTo(2).ok());
    // Row 2 leaves the tag here. Row 4, with qty 2, enters once recalled, and its key "000003"
    // puts it last.
    ASSERT_TRUE(area_->replace("qty", Value::number(0)).ok());
    ASSERT_TRUE(area_->goTo(4).ok());
    ASSERT_TRUE(area_->recall().ok());
    EXPECT_EQ(walk(), (std::vector<uint32_t>{1, 3, 4}));
    // Without the exact switch a shorter key matches as a prefix, so the seek stops at the first
    // entry, row 1 with "000002". With the switch on, no key equals "00000" and the result is
    // false, not an error.
    auto f = area_->seek(Value::character("00000"));
    ASSERT_TRUE(f.ok() && *f);
    EXPECT_EQ(area_->recno(), 1u);
    session_.settings().exact = true;
    f = area_->seek(Value::character("00000"));
    ASSERT_TRUE(f.ok());
    EXPECT_FALSE(*f);
}

TEST_F(AreaExpressionTest, ScopeCommandsWithConditions) {
    auto n = area_->count("!DELETED() AND qty > 0");
    ASSERT_TRUE(n.ok()) << n.status().message();
    EXPECT_EQ(*n, 3u);
    // The first argument is summed over the rows that meet the second: rows 1 and 3 give 1 * 2 + 3
    // * 2 = 8.
    auto s = area_->sum("qty * 2", "trx_no = \"000002\"");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(*s, Decimal(8));
    auto r = area_->replaceFor({{"trxstn", Value::number(0)}}, "trxstn <> 0");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, 1u);
    n = area_->count("trxstn <> 0");
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n, 0u);
    EXPECT_FALSE(area_->count("qty +").ok());  // a bad text is an error, not zero
    // Rows 2 and 3, dated the 1st and 2nd, are marked deleted. They stay in the table, so the
    // count below has to exclude them itself.
    auto d = area_->deleteFor("date <= {^2024-03-02}");
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(*d, 2u);
    n = area_->count("date <= {^2024-03-02} AND !DELETED()");
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n, 0u);  // a second purge of the same date counts nothing
}

TEST_F(AreaExpressionTest, RelatedChildFollowsTheParentsPointer) {
    auto v = session_.createCursor("VENDORS", {{"trx", 'C', 6, 0}, {"name", 'C', 10, 0}});
    ASSERT_TRUE(v.ok());
    for (const char* t : {"000003", "000001", "000002"})
        ASSERT_TRUE((*v)->appendRow(Row{{Value::character(t), Value::character(t)}, false}).ok());
    ASSERT_TRUE((*v)->store().createTag({"TRX", "trx", "", false, false}).ok());
    ASSERT_TRUE((*v)->setOrder("TRX").ok());
    // The parent's trx_no is looked up in the child's current order. The child's rows were
    // appended as 000003, 000001, 000002, so its record numbers differ from its key order and a
    // right answer cannot come from position alone.
    ASSERT_TRUE(area_->setRelation(**v, "trx_no").ok());
    ASSERT_TRUE(area_->goTo(2).ok());  // trx_no 000001
    EXPECT_EQ((*v)->recno(), 2u);
    ASSERT_TRUE(area_->skip().ok());  // 000002
    EXPECT_EQ((*v)->recno(), 3u);
    ASSERT_TRUE(area_->goBottom().ok());
    ASSERT_TRUE(area_->skip().ok());  // the parent at EOF: the child too
    EXPECT_TRUE((*v)->eof());
    // A child without an order goes to the record number the key gives.
    ASSERT_TRUE((*v)->setOrder("").ok());
    // The earlier relation is dropped first, so that only the qty relation moves the child from
    // here on.
    area_->clearRelations();
    ASSERT_TRUE(area_->setRelation(**v, "qty").ok());
    ASSERT_TRUE(area_->goTo(3).ok());  // qty 3
    EXPECT_EQ((*v)->recno(), 3u);
    ASSERT_TRUE(area_->goTo(2).ok());  // qty 5: past the child's end
    EXPECT_TRUE((*v)->eof());
    // A relation back to the parent does not loop.
    ASSERT_TRUE((*v)->setRelation(*area_, "1").ok());
    ASSERT_TRUE(area_->goTo(1).ok());
    ASSERT_TRUE(session_.close("VENDORS").ok());
    EXPECT_TRUE(area_->goTo(3).ok());  // a closed child is passed over
}

TEST_F(AreaExpressionTest, ReplaceWithExpressionsSeesTheRowBeforeTheChange) {
    // The third part of each entry is an expression that supplies the new value; the Value()
    // before it is only a placeholder. Both expressions read the old row: row 3 has qty 3 and
    // trxstn 4, so qty becomes 3 * 10 + 4 = 34 and trxstn becomes 3. Were the fields changed one
    // after the other, trxstn would be given 34.
    auto r = area_->replaceFor({{"qty", Value(), "qty * 10 + trxstn"}, {"trxstn", Value(), "qty"}},
                               "!DELETED()");
    ASSERT_TRUE(r.ok()) << r.status().message();
    // The four rows that are not deleted: 1, 2, 3 and 5.
    EXPECT_EQ(*r, 4u);
    ASSERT_TRUE(area_->goTo(3).ok());
    EXPECT_EQ(area_->field("qty")->number(), 34);
    EXPECT_EQ(area_->field("trxstn")->number(), 3);
    ASSERT_TRUE(area_->replace({{"trx_no", Value(), "\"X\" + trx_no"}}).ok());
    EXPECT_EQ(area_->field("trx_no")->bytes(), "X00000");                // cut to the width
    EXPECT_FALSE(area_->replaceFor({{"qty", Value(), "trx_no"}}).ok());  // wrong type: refused
}

TEST_F(AreaExpressionTest, EvaluateOnTheCurrentRowAndRecnoField) {
    ASSERT_TRUE(area_->goTo(3).ok());
    // Record 3 with qty 3 gives 6.
    auto v = area_->evaluate("RECNO() + qty");
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(v->number(), 6);
    // An area's own alias may qualify its fields, and its case does not matter: the cursor was
    // created as PAWN.
    v = area_->evaluate("pawn.trx_no");
    ASSERT_TRUE(v.ok()) << v.status().message();
    EXPECT_EQ(v->bytes(), "000002");
}

TEST_F(AreaExpressionTest, AliasQualifiedFieldsOfAnotherAreaReadItsCurrentRow) {
    auto v = session_.createCursor("TICKET", {{"trx_no", 'C', 6, 0}});
    ASSERT_TRUE(v.ok());
    ASSERT_TRUE((*v)->appendRow(Row{{Value::character("000001")}, false}).ok());
    ASSERT_TRUE((*v)->appendRow(Row{{Value::character("000002")}, false}).ok());
    ASSERT_TRUE(area_->setFilter("trx_no = ticket.trx_no").ok());
    ASSERT_TRUE((*v)->goTo(1).ok());
    EXPECT_EQ(walk(), (std::vector<uint32_t>{2, 5}));
    ASSERT_TRUE((*v)->goTo(2).ok());  // the other area moved: the filter follows it
    EXPECT_EQ(walk(), (std::vector<uint32_t>{1, 3}));
    // An unknown alias is refused when the filter is set, unlike an unknown m. variable, which
    // fails only once a row is tested.
    EXPECT_FALSE(area_->setFilter("nosuch.trx_no = \"1\"").ok());
}

}  // namespace
}  // namespace kelvora::dbf
