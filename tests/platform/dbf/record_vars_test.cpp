// Record variables and row buffering on cursors: load, blank, gather (all, subset, except), append
// from variables with overrides, row copies by name, optimistic commit on leaving the row, revert.
#include "platform/dbf/record_vars.h"

#include <gtest/gtest.h>

#include "platform/dbf/session.h"
#include "support/fields.h"

namespace kelvora::dbf {
namespace {

using ::kelvora::testing::num;
using ::kelvora::testing::text;
using ::kelvora::testing::trimmed;

// VENDORS and TRX share vend_no and phone_no1, the latter 17 wide in one and 12 in the other, and
// each has a memo under a different name. Copies by name depend on exactly these matches and
// mismatches. Every test starts with one VENDORS row and an empty TRX.
class RecordVarsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto v = session_.createCursor("VENDORS", {{"vend_no", 'N', 6, 0},
                                                   {"lname", 'C', 20, 0},
                                                   {"phone_no1", 'C', 17, 0},
                                                   {"notes", 'M', 4, 0}});
        ASSERT_TRUE(v.ok());
        vendors_ = *v;
        auto t = session_.createCursor("TRX", {{"trx_no", 'C', 6, 0},
                                               {"vend_no", 'N', 6, 0},
                                               {"phone_no1", 'C', 12, 0},
                                               {"trxstn", 'N', 2, 0},
                                               {"pbvoid", 'L', 1, 0},
                                               {"memo", 'M', 4, 0}});
        ASSERT_TRUE(t.ok());
        trx_ = *t;
        // The phone number has 16 characters: it fits VENDORS but not TRX.
        Row row{{num(101), text("SMITH"), text("555-0100-1234567"), text("long\r\nnote")}, false};
        ASSERT_TRUE(vendors_->appendRow(row).ok());
    }

    // The session is declared first and the two areas belong to it; the pointers below are only
    // borrowed and are not deleted here.
    Session session_;
    WorkArea* vendors_ = nullptr;
    WorkArea* trx_ = nullptr;
};

TEST_F(RecordVarsTest, LoadBlankAndGather) {
    Record r;
    // No positioning is needed before the load, because appending in SetUp left the area on the
    // new row.
    r.load(*vendors_);
    // Names are found in any case. A character field comes with its padding to full width, while a
    // memo has just its own text.
    EXPECT_EQ(r.find("LNAME")->bytes().size(), 20u);
    EXPECT_EQ(r.find("notes")->bytes(), "long\r\nnote");
    r.set("lname", text("JONES"));
    r.set("phone_no1", text("1"));
    // The record holds two changed values, but only the listed one may reach the row, so the phone
    // number must still be the old one.
    ASSERT_TRUE(gather(*vendors_, r, {"LNAME"}).ok());
    EXPECT_EQ(trimmed(*vendors_->field("lname")), "JONES");
    EXPECT_EQ(trimmed(*vendors_->field("phone_no1")), "555-0100-1234567");
    // Here the list names what to leave out: everything else is written, and the phone number held
    // in the record since before finally arrives.
    ASSERT_TRUE(gatherExcept(*vendors_, r, {"notes"}).ok());
    EXPECT_EQ(trimmed(*vendors_->field("phone_no1")), "1");
    // A listed name that the table lacks is an error, unlike a surplus variable in appendFrom,
    // which is passed over.
    EXPECT_FALSE(gather(*vendors_, r, {"nosuch"}).ok());
    Record blank;
    // Blank values follow the column layout alone and no row is read: numbers become 0 and text
    // becomes spaces to the full width.
    blank.blankFor(vendors_->columns());
    EXPECT_EQ(blank.size(), 4u);
    EXPECT_EQ(blank.find("vend_no")->number(), 0);
    EXPECT_EQ(blank.find("lname")->bytes(), std::string(20, ' '));
}

TEST_F(RecordVarsTest, AppendFromVariablesLeavesOtherFieldsEmptyAndKeepsOverridesApart) {
    Record r;
    r.set("trx_no", text("000123"));
    r.set("vend_no", num(7));
    // TRX has no such field, and the append must succeed all the same.
    r.set("notafield", text("x"));
    Record overrides;
    overrides.set("trx_no", text("000999"));
    // An override wins over the variable of the same name: 000999 goes into the row while the
    // record keeps 000123. Fields named in neither, such as trxstn and pbvoid, get their empty
    // value. The area then stands on the new row, which the checks below read.
    auto n = appendFrom(*trx_, r, overrides);
    ASSERT_TRUE(n.ok()) << n.status().message();
    EXPECT_EQ(trx_->field("trx_no")->bytes(), "000999");
    EXPECT_EQ(r.find("trx_no")->bytes(), "000123");  // the variable is unchanged
    EXPECT_EQ(trx_->field("vend_no")->number(), 7);
    EXPECT_EQ(trx_->field("trxstn")->number(), 0);
    EXPECT_FALSE(trx_->field("pbvoid")->logical());
    r.set("vend_no", text("seven"));
    EXPECT_FALSE(appendFrom(*trx_, r).ok());  // a text into a number field is refused
    // The refused append must leave no half-filled row behind, so the count is still 1.
    auto count = trx_->recordCount();
    ASSERT_TRUE(count.ok());
    EXPECT_EQ(*count, 1u);
}

TEST_F(RecordVarsTest, RowCopiedByNameIsCutToTheTargetWidths) {
    // The copy takes the current row of the source, so VENDORS has to stand on one.
    ASSERT_TRUE(vendors_->goTop().ok());
    Record overrides;
    overrides.set("trx_no", text("000001"));
    auto n = appendCopyOf(*trx_, *vendors_, overrides);
    ASSERT_TRUE(n.ok());
    // Twelve of the sixteen characters fit: the tail 4567 is cut off and the copy is not refused.
    EXPECT_EQ(trx_->field("phone_no1")->bytes(), "555-0100-123");
    EXPECT_EQ(trx_->field("vend_no")->number(), 101);
    EXPECT_EQ(trx_->field("trx_no")->bytes(), "000001");
    EXPECT_EQ(trx_->field("memo")->bytes(), "");  // VENDORS has no field named memo
    // The same field is reached by position as by name.
    EXPECT_EQ(trx_->field(size_t{0})->bytes(), "000001");
}

TEST_F(RecordVarsTest, OptimisticRowBufferCommitsWhenThePointerLeavesTheRow) {
    // A second row gives skip() somewhere to land. It is appended before buffering is switched on,
    // so the only pending change is the one made to row 1.
    ASSERT_TRUE(vendors_->appendRow(Row{{num(102), text("B"), text(""), text("")}, false}).ok());
    ASSERT_TRUE(vendors_->setBuffering(Buffering::OptimisticRow).ok());
    ASSERT_TRUE(vendors_->goTo(1).ok());
    ASSERT_TRUE(vendors_->replace("lname", text("CHANGED")).ok());
    ASSERT_TRUE(vendors_->replace("notes", text("memo too")).ok());
    EXPECT_TRUE(vendors_->hasPendingChanges());
    EXPECT_EQ(trimmed(*vendors_->field("lname")), "CHANGED");  // the area sees its own change
    Row stored;
    // Reading through store() goes past the buffer and shows what is really in the table; values
    // are by column position, 1 for lname and 3 for notes.
    ASSERT_TRUE(vendors_->store().read(1, stored).ok());
    EXPECT_EQ(trimmed(stored.values[1]), "SMITH");  // not written yet
    // Moving off the row is the commit: no call to commit() is made in this test, and the memo
    // goes out together with the field.
    ASSERT_TRUE(vendors_->skip().ok());
    EXPECT_FALSE(vendors_->hasPendingChanges());
    ASSERT_TRUE(vendors_->store().read(1, stored).ok());
    EXPECT_EQ(trimmed(stored.values[1]), "CHANGED");
    EXPECT_EQ(stored.values[3].bytes(), "memo too");
}

TEST_F(RecordVarsTest, RefreshKeepsThePendingChangesOnTop) {
    ASSERT_TRUE(vendors_->setBuffering(Buffering::OptimisticRow).ok());
    ASSERT_TRUE(vendors_->goTo(1).ok());
    ASSERT_TRUE(vendors_->replace("lname", text("MINE")).ok());
    Row other;
    ASSERT_TRUE(vendors_->store().read(1, other).ok());
    other.values[2] = text("999");  // another writer changes another field meanwhile
    // One flag per column says which values to write; only phone_no1 is set, so the rest of this
    // copy does not touch the stored row.
    ASSERT_TRUE(vendors_->store().write(1, other, {false, false, true, false}).ok());
    // The row is read again and the pending lname is laid over it, so the area shows MINE from its
    // own buffer beside 999 from the store.
    ASSERT_TRUE(vendors_->refresh().ok());
    EXPECT_TRUE(vendors_->hasPendingChanges());
    EXPECT_EQ(trimmed(*vendors_->field("lname")), "MINE");
    EXPECT_EQ(trimmed(*vendors_->field("phone_no1")), "999");
    ASSERT_TRUE(vendors_->commit().ok());
    Row stored;
    ASSERT_TRUE(vendors_->store().read(1, stored).ok());
    EXPECT_EQ(trimmed(stored.values[1]), "MINE");
    EXPECT_EQ(trimmed(stored.values[2]), "999");  // only the changed field was written
}

TEST_F(RecordVarsTest, RevertDropsBufferedChangesAndDeleteMarks) {
    ASSERT_TRUE(vendors_->setBuffering(Buffering::OptimisticRow).ok());
    ASSERT_TRUE(vendors_->goTo(1).ok());
    ASSERT_TRUE(vendors_->replace("lname", text("CHANGED")).ok());
    // The delete mark is held back like a field change, so one revert() has to undo both.
    ASSERT_TRUE(vendors_->deleteRow().ok());
    EXPECT_TRUE(vendors_->deleted());
    vendors_->revert();
    EXPECT_FALSE(vendors_->hasPendingChanges());
    EXPECT_EQ(trimmed(*vendors_->field("lname")), "SMITH");
    EXPECT_FALSE(vendors_->deleted());
    // Positioning again checks that neither change comes back once the row is fetched anew.
    ASSERT_TRUE(vendors_->goTop().ok());
    EXPECT_EQ(trimmed(*vendors_->field("lname")), "SMITH");
    EXPECT_FALSE(vendors_->deleted());
}

TEST_F(RecordVarsTest, CommitAndSwitchingBufferingOffWriteThePendingRow) {
    // The other tests use the optimistic mode; here an explicit commit has to work under the
    // pessimistic one too.
    ASSERT_TRUE(vendors_->setBuffering(Buffering::PessimisticRow).ok());
    ASSERT_TRUE(vendors_->goTo(1).ok());
    ASSERT_TRUE(vendors_->replace("lname", text("FIRST")).ok());
    ASSERT_TRUE(vendors_->commit().ok());
    Row stored;
    ASSERT_TRUE(vendors_->store().read(1, stored).ok());
    EXPECT_EQ(trimmed(stored.values[1]), "FIRST");
    // The commit kept both the position and the buffering, so the next change is pending again
    // without another goTo().
    ASSERT_TRUE(vendors_->replace("lname", text("SECOND")).ok());
    // Switching buffering off must not lose the pending row: it is written first, with no commit()
    // call.
    ASSERT_TRUE(vendors_->setBuffering(Buffering::None).ok());
    ASSERT_TRUE(vendors_->store().read(1, stored).ok());
    EXPECT_EQ(trimmed(stored.values[1]), "SECOND");
}

}  // namespace
}  // namespace kelvora::dbf
