// Drawing item and transaction numbers from PARAMS at one station: the sequences, the skip over
// numbers HISTORY holds, the limit question, running out and the recycling of item numbers.

#include "transactions/numbering/next_numbers.h"

#include "core/hooked_ui.h"
#include "station_support.h"

namespace kelvora::transactions::test {
namespace {

const QString kLimitQuestion = QStringLiteral(
    "Transactions are approaching Kelvora internal numbering limit of 999,999! You "
    "have only %1 transactions numbers left. Do you want to convert to "
    "alphanumeric numbering system (example: A13K29) to increase the limit to 1 "
    "billion transactions?");
const QString kNotice = QStringLiteral("Notice:");
const QString kRecycled =
    QStringLiteral("NOTICE! Item numbers are being recycled to 0000100 again");

class NextNumbersTest : public ShopTest {
  protected:
    std::string params(const char* field) { return valueAt(data(), "PARAMS", 1, field).bytes(); }
    // Another station's change of the counter (read again under the lock).
    void setParams(const char* field, const dbf::Value& value) {
        dbf::Session other({data()});
        auto area = other.open("PARAMS");
        ASSERT_TRUE(area.ok());
        ASSERT_TRUE((*area)->goTo(1).ok());
        ASSERT_TRUE((*area)->replace(field, value).ok());
    }
};

TEST_F(NextNumbersTest, TransactionNumbersFollowEachOtherAndAreKeptInBothRecords) {
    makeShopWith("0000099", "000129");
    auto s = station(1);
    auto first = NextTrxNo(s->rs);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(*first, "000130");
    EXPECT_EQ(*NextTrxNo(s->rs), "000131");
    EXPECT_EQ(params("LAST_TRX"), "000131");
    EXPECT_EQ(valueAt(program(1), "LOCAL", 1, "LASTTRX").bytes(), "000131");
}

TEST_F(NextNumbersTest, EveryDrawReadsTheCounterAfresh) {
    makeShopWith("0000099", "000129");
    auto s = station(1);
    EXPECT_EQ(*NextTrxNo(s->rs), "000130");
    EXPECT_EQ(*NextItemNo(s->rs), "0000100");
    setParams("LAST_TRX", text("000500"));  // another station drew meanwhile
    setParams("LAST_ITEM", text("0000700"));
    EXPECT_EQ(*NextTrxNo(s->rs), "000501");
    EXPECT_EQ(*NextItemNo(s->rs), "0000701");
}

TEST_F(NextNumbersTest, LettersFollowNineWhenAlphanumericIsOn) {
    makeShopWith("0000099", "000129", true);
    auto s = station(1);
    EXPECT_EQ(*NextTrxNo(s->rs), "00012A");
    ASSERT_TRUE(addRow(data(), "PARAMS", {}) > 0);  // a second row is never read
    EXPECT_EQ(*NextTrxNo(s->rs), "00012B");
}

TEST_F(NextNumbersTest, NumbersHistoryHoldsArePassedOverDeletedRowsIncluded) {
    makeShopWith("0000099", "000129");
    addRow(data(), "HISTORY", {{"TRX_NO", text("000130")}, {"ITEM_NO", text("0000100")}});
    addRow(data(), "HISTORY", {{"TRX_NO", text("000131")}, {"ITEM_NO", text("0000101")}}, true);
    auto s = station(1);
    EXPECT_EQ(*NextTrxNo(s->rs), "000132");
    EXPECT_EQ(*NextItemNo(s->rs), "0000102");
    EXPECT_EQ(params("LAST_ITEM"), "0000102");
}

TEST_F(NextNumbersTest, LimitQuestionNoKeepsDigitsAndComesAgain) {
    makeShopWith("0000099", "999950");
    auto s = station(1);
    s->ui.expectBox(kLimitQuestion.arg(49), kNotice, ui::Button::No);
    EXPECT_EQ(*NextTrxNo(s->rs), "999951");
    s->ui.expectBox(kLimitQuestion.arg(48), kNotice, ui::Button::No);
    EXPECT_EQ(*NextTrxNo(s->rs), "999952");
    EXPECT_TRUE(s->ui.verifyDone());
}

TEST_F(NextNumbersTest, LimitQuestionYesSwitchesToLetters) {
    makeShopWith("0000099", "999999");
    auto s = station(1);
    s->ui.expectBox(kLimitQuestion.arg(0), kNotice, ui::Button::Yes);
    EXPECT_EQ(*NextTrxNo(s->rs), "99999A");
    EXPECT_EQ(*NextTrxNo(s->rs), "99999B");  // no question any more
    EXPECT_TRUE(s->ui.verifyDone());
    EXPECT_EQ(params("LAST_TRX"), "99999B");
}

// The limit question holds no lock while it waits: another station numbers meanwhile, and the
// question is asked again with what is left then.
TEST_F(NextNumbersTest, LimitQuestionHoldsNoLockAndIsAskedAgainWhenTheNumberMoved) {
    makeShopWith("0000099", "999950");
    auto s = station(1);
    core::testing::HookedUi hooked(s->ui);
    core::RunState rs(hooked, s->clock, s->db);
    rs.datapath = s->rs.datapath;
    rs.localpath = s->rs.localpath;
    int asked = 0;
    bool freeWhileAsked = true;
    hooked.onBox = [&] {
        dbf::Session other({data()});
        auto row = other.open("PARAMS");
        ASSERT_TRUE(row.ok());
        freeWhileAsked = freeWhileAsked && (*row)->lockRecord(1, dbf::LockWait::OneTry).ok();
        if (++asked == 1) {  // another station draws 999951 while ours reads the question
            ASSERT_TRUE((*row)->goTo(1).ok());
            ASSERT_TRUE((*row)->replace("LAST_TRX", text("999951")).ok());
        }
    };
    s->ui.expectBox(kLimitQuestion.arg(49), kNotice, ui::Button::Yes);
    s->ui.expectBox(kLimitQuestion.arg(48), kNotice, ui::Button::No);
    auto next = NextTrxNo(rs);
    ASSERT_TRUE(next.ok()) << next.status().message();
    EXPECT_EQ(*next, "999952");  // the second answer holds
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(freeWhileAsked);
    EXPECT_TRUE(s->ui.verifyDone());
    EXPECT_EQ(params("LAST_TRX"), "999952");
}

TEST_F(NextNumbersTest, UsedUpDigitsAreRefusedAndTheCounterStays) {
    makeShopWith("0000099", "999999");
    auto s = station(1);
    s->ui.expectBox(kLimitQuestion.arg(0), kNotice, ui::Button::No);
    s->ui.expectBox(QStringLiteral("All transaction numbers up to 999999 are used. Switch to "
                                   "alphanumeric numbering to number more transactions."),
                    kNotice);
    EXPECT_FALSE(NextTrxNo(s->rs).ok());
    EXPECT_TRUE(s->ui.verifyDone());
    EXPECT_EQ(params("LAST_TRX"), "999999");
}

TEST_F(NextNumbersTest, UsedUpLettersAreRefused) {
    makeShopWith("0000099", "ZZZZZY", true);
    addRow(data(), "HISTORY", {{"TRX_NO", text("ZZZZZZ")}});
    auto s = station(1);
    s->ui.expectBox(QStringLiteral("All transaction numbers are used. No more transactions can be "
                                   "numbered."),
                    kNotice);
    EXPECT_FALSE(NextTrxNo(s->rs).ok());
    EXPECT_EQ(params("LAST_TRX"), "ZZZZZY");
}

TEST_F(NextNumbersTest, ItemNumbersStartAboveTheHouseItems) {
    makeShopWith();
    auto s = station(1);
    for (const char* stored : {"       ", "0000000", "0000042"}) {
        SCOPED_TRACE(stored);
        setParams("LAST_ITEM", text(stored));
        EXPECT_EQ(*NextItemNo(s->rs), "0000100");
    }
}

TEST_F(NextNumbersTest, ItemNumbersCarryInBothSeries) {
    makeShopWith("0000109");
    auto s = station(1);
    EXPECT_EQ(*NextItemNo(s->rs), "0000110");
}

TEST_F(NextNumbersTest, ItemNumbersRecycleAfterTheLastAndSkipOpenItems) {
    makeShopWith("ZZZZZZX", "000000", true);
    addRow(data(), "MERCH", {{"ITEM_NO", text("0000100")}});
    addRow(data(), "PAWN", {{"ITEM_NO", text("0000101")}});
    addRow(data(), "LAYAWAY", {{"ITEM_NO", text("0000102")}});
    auto s = station(1);
    EXPECT_EQ(*NextItemNo(s->rs), "ZZZZZZY");
    s->ui.expectWaitKey(kRecycled);
    EXPECT_EQ(*NextItemNo(s->rs), "0000103");
    EXPECT_TRUE(s->ui.verifyDone());
    EXPECT_EQ(params("LAST_ITEM"), "0000103");
}

TEST_F(NextNumbersTest, DigitsOnlyItemNumbersRecycleAtTheEnd) {
    makeShopWith("9999998");
    addRow(data(), "HISTORY", {{"ITEM_NO", text("9999999")}});
    auto s = station(1);
    s->ui.expectWaitKey(kRecycled);
    EXPECT_EQ(*NextItemNo(s->rs), "0000100");
    EXPECT_TRUE(s->ui.verifyDone());
}

}  // namespace
}  // namespace kelvora::transactions::test
