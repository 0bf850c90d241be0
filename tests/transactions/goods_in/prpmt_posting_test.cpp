// Posting a principal payment on a fixture ticket: the lowered principals and the HISTORY rows
// field by field, an unpaid item left alone, TrxBak, the refusals under the locks (a row another
// station holds, a principal lowered meanwhile), a row closed meanwhile passed over, and every
// write of the posting failing in turn with PAWN and HISTORY left as before.

#include <gtest/gtest.h>

#include "core/record_fields.h"
#include "platform/dbf/env.h"
#include "posting_fixture.h"
#include "support/fault_env.h"
#include "transactions/goods_in/prpmt.h"
#include "transactions/posting/trx_bak.h"

namespace kelvora::transactions::test {
namespace {

using dbf::Decimal;

class PrincipalPostingTest : public PostingTest {
  protected:
    PrincipalPostingTest() {
        st->clock.set(QDateTime(QDate(2026, 12, 21), QTime(14, 12, 5)));
        for (int i = 0; i < 3; ++i)
            pawnRows.push_back(add("PAWN", {{"ITEM_NO", text("000020" + std::to_string(i))},
                                            {"TRX_NO", text("000010")},
                                            {"VEND_NO", num(101)},
                                            {"QTY", num(1)},
                                            {"DESC0", text("Ring " + std::to_string(i))},
                                            {"COST", num(kPrincipals[i])},
                                            {"PRINCIPAL", num(kPrincipals[i])},
                                            {"A_DATE", day(2026, 11, 1)},
                                            {"PREV_DATE", day(2026, 11, 1)},
                                            {"DUEDATE", day(2027, 1, 1)}}));
    }
    std::vector<PrincipalItem> paying(std::vector<int> amounts) {
        std::vector<PrincipalItem> items;
        for (size_t i = 0; i < amounts.size(); ++i)
            items.push_back({pawnRows[i], Decimal(amounts[i])});
        return items;
    }
    std::string money(const std::string& alias, uint32_t recno, const char* field) {
        EXPECT_TRUE(area(alias).goTo(recno).ok());
        return core::decimalOf(area(alias), field).text(2);
    }
    std::vector<uint32_t> liveRows(const std::string& alias) {
        std::vector<uint32_t> live;
        for (uint32_t r = 1; r <= rows(alias); ++r)
            if (!deletedAt(alias, r)) live.push_back(r);
        return live;
    }
    std::vector<std::string> principals() {
        std::vector<std::string> out;
        for (uint32_t r : pawnRows)
            out.push_back(money("PAWN", r, "PRINCIPAL"));
        return out;
    }
    void expectNothingChanged() {
        EXPECT_EQ(principals(), (std::vector<std::string>{"60.00", "40.00", "30.00"}));
        EXPECT_EQ(rows("HISTORY"), 0u);
        EXPECT_EQ(lastTrx(), "000000");
        EXPECT_EQ(rows("TRX"), 0u);
        for (uint32_t r : pawnRows)
            EXPECT_FALSE(area("PAWN").holdsRecordLock(r));
    }

    static constexpr int kPrincipals[3] = {60, 40, 30};
    std::vector<uint32_t> pawnRows;
};

TEST_F(PrincipalPostingTest, PaidItemsAreLoweredAndRecordedUnderOneNumber) {
    ASSERT_EQ(postPrincipalPayment(rs(), paying({30, 20, 0}), nullptr), PrincipalPosted::Posted);
    EXPECT_EQ(principals(), (std::vector<std::string>{"30.00", "20.00", "30.00"}));
    // Nothing charged, the loan's dates stay.
    for (uint32_t r : pawnRows) {
        EXPECT_EQ(at("PAWN", r, "PREV_DATE").date(), dbf::Date::fromYmd(2026, 11, 1));
        EXPECT_EQ(at("PAWN", r, "DUEDATE").date(), dbf::Date::fromYmd(2027, 1, 1));
        EXPECT_FALSE(area("PAWN").holdsRecordLock(r));
    }
    EXPECT_EQ(lastTrx(), "000001");
    // The unpaid item gets no line.
    ASSERT_EQ(rows("HISTORY"), 2u);
    const char* items[] = {"0000200", "0000201"};
    const char* before[] = {"60.00", "40.00"};
    const char* paid[] = {"30.00", "20.00"};
    for (uint32_t r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(trimmed("HISTORY", r, "TRX_TYPE"), "PrPmt");
        EXPECT_EQ(bytes("HISTORY", r, "ITEM_NO"), items[r - 1]);
        EXPECT_EQ(bytes("HISTORY", r, "TRX_NO"), "000001");
        EXPECT_EQ(money("HISTORY", r, "COST"), before[r - 1]);  // the item's cost
        EXPECT_EQ(money("HISTORY", r, "AMOUNT"), paid[r - 1]);
        EXPECT_EQ(number("HISTORY", r, "USER_NO"), 7);
        EXPECT_EQ(number("HISTORY", r, "WRKSTN"), 1);
        EXPECT_EQ(number("HISTORY", r, "VEND_NO"), 101);
        EXPECT_EQ(number("HISTORY", r, "TRXSTN"), 0);
        EXPECT_EQ(at("HISTORY", r, "DATE").date(), dbf::Date::fromYmd(2026, 12, 21));
        EXPECT_EQ(bytes("HISTORY", r, "TIME"), "14:12:05");
    }
    // TrxBak holds the lines with the principal before; TRX is empty again.
    EXPECT_EQ(rows("TRX"), 0u);
    dbf::Session bak({programFolder()});
    auto copy = bak.open(std::string(kTrxBakAlias));
    ASSERT_TRUE(copy.ok());
    auto count = (*copy)->recordCount();
    ASSERT_TRUE(count.ok());
    ASSERT_EQ(*count, 2u);
    for (uint32_t r = 1; r <= 2; ++r) {
        ASSERT_TRUE((*copy)->goTo(r).ok());
        EXPECT_EQ(core::decimalOf(**copy, "TRXVAL").text(2), before[r - 1]);
        EXPECT_EQ(core::decimalOf(**copy, "AMOUNT").text(2), paid[r - 1]);
        EXPECT_EQ(core::numberOf(**copy, "RECNO"), pawnRows[r - 1]);
    }
}

TEST_F(PrincipalPostingTest, ARowAnotherStationHoldsRefusesTheWholePayment) {
    ASSERT_TRUE(area("PAWN").goTo(pawnRows[1]).ok());
    ASSERT_TRUE(area("PAWN").replace("TRXSTN", num(2)).ok());
    ASSERT_TRUE(area("PAWN").commit().ok());
    st->ui.expectBox(QStringLiteral("Item is in a transaction process."),
                     QStringLiteral("Notice!"));
    EXPECT_EQ(postPrincipalPayment(rs(), paying({30, 20, 0}), nullptr), PrincipalPosted::Refused);
    EXPECT_TRUE(st->ui.verifyDone());
    expectNothingChanged();
}

TEST_F(PrincipalPostingTest, TheOneUnitRuleIsCheckedAgainOnTheReReadPrincipals) {
    // Another payment lowered the first item to 10 since the grid was filled.
    ASSERT_TRUE(area("PAWN").goTo(pawnRows[0]).ok());
    ASSERT_TRUE(area("PAWN").replace("PRINCIPAL", num(10)).ok());
    ASSERT_TRUE(area("PAWN").commit().ok());
    st->ui.expectBox(
        QStringLiteral("There must be at least $1 principal per item remaining after payment."),
        QStringLiteral("Notice!"));
    EXPECT_EQ(postPrincipalPayment(rs(), paying({30, 20, 0}), nullptr), PrincipalPosted::Refused);
    EXPECT_TRUE(st->ui.verifyDone());
    EXPECT_EQ(rows("HISTORY"), 0u);
    EXPECT_EQ(lastTrx(), "000000");
    EXPECT_EQ(principals(), (std::vector<std::string>{"10.00", "40.00", "30.00"}));
}

TEST_F(PrincipalPostingTest, ARowClosedMeanwhileIsPassedOver) {
    ASSERT_TRUE(area("PAWN").goTo(pawnRows[0]).ok());
    ASSERT_TRUE(area("PAWN").deleteRow().ok());
    ASSERT_TRUE(area("PAWN").commit().ok());
    ASSERT_EQ(postPrincipalPayment(rs(), paying({30, 20, 0}), nullptr), PrincipalPosted::Posted);
    EXPECT_EQ(principals(), (std::vector<std::string>{"60.00", "20.00", "30.00"}));
    ASSERT_EQ(rows("HISTORY"), 1u);
    EXPECT_EQ(bytes("HISTORY", 1, "ITEM_NO"), "0000201");
}

// Every write into PAWN and HISTORY fails in turn: the failure is reported, both tables are as
// before, no lock is left and TRX is empty; the number drawn stays unused.
TEST_F(PrincipalPostingTest, AFailedWriteLeavesPawnAndHistoryAsBefore) {
    kelvora::testing::FaultEnv env;
    const dbf::ScopedEnv scoped(env);
    struct ClosedAtEnd {
        dbf::Session& db;
        ~ClosedAtEnd() { (void)db.closeAll(); }
    } closedAtEnd{rs().db()};
    ASSERT_TRUE(rs().db().closeAll().ok());
    ASSERT_TRUE(core::CreateTrxCursor(rs()).ok());
    for (const char* table : {"PAWN.DBF", "HISTORY.DBF", "HISTORY.FPT"}) {
        SCOPED_TRACE(table);
        int failedPoints = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE("point " + std::to_string(n));
            const std::vector<std::string> before = principals();
            const size_t history = liveRows("HISTORY").size();
            env.watch(table);
            env.failAt(n);
            st->ui.expectBoxTitled(QStringLiteral("Program ERROR:"));
            const PrincipalPosted posted = postPrincipalPayment(rs(), paying({1, 1, 0}), nullptr);
            if (!env.failed()) {
                ASSERT_EQ(posted, PrincipalPosted::Posted);
                (void)st->ui.box({}, QStringLiteral("Program ERROR:"));  // the box not needed
                break;
            }
            ++failedPoints;
            EXPECT_EQ(posted, PrincipalPosted::Failed);
            EXPECT_TRUE(st->ui.verifyDone());
            env.failAt(0);
            EXPECT_EQ(principals(), before);
            EXPECT_EQ(liveRows("HISTORY").size(), history);
            EXPECT_EQ(rows("TRX"), 0u);
            for (uint32_t r : pawnRows)
                EXPECT_FALSE(area("PAWN").holdsRecordLock(r));
        }
        EXPECT_GE(failedPoints, 1);
    }
}

}  // namespace
}  // namespace kelvora::transactions::test
