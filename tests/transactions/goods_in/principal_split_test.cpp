// The amount rules of a principal payment as one table: principals, the amounts typed (per item
// and on the totals row) to each item's payment or the refusal.

#include "transactions/goods_in/principal_split.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvora::transactions {
namespace {

using dbf::Decimal;

Decimal dec(const char* text) {
    return *Decimal::parse(text);
}

struct SplitCase {
    const char* name;
    std::vector<const char*> principals;
    std::vector<int64_t> typed;
    int64_t totalTyped;
    std::vector<const char*> payments;  // empty when refused
    std::optional<PrincipalRefusal> refusal;
};

const SplitCase kCases[] = {
    {"TotalSpreadInProportion", {"60", "40"}, {0, 0}, 50, {"30", "20"}, std::nullopt},
    {"LastItemTakesTheRoundingDifference",
     {"10", "10", "10"},
     {0, 0, 0},
     10,
     {"3", "3", "4"},
     std::nullopt},
    {"PerItemAmountsPaidAsTyped", {"60", "40"}, {10, 5}, 0, {"10", "5"}, std::nullopt},
    {"PerItemLeavingHalfAUnitRefused",
     {"10.50", "40"},
     {10, 5},
     0,
     {},
     PrincipalRefusal::KeepOneUnit},
    {"TotalLeavingLessThanAUnitEachRefused",
     {"5", "5"},
     {0, 0},
     9,
     {},
     PrincipalRefusal::KeepOneUnit},
    {"NegativeItemAmountRefused", {"60", "40"}, {-5, 20}, 0, {}, PrincipalRefusal::Insufficient},
    {"NegativeTotalRefused", {"60", "40"}, {0, 0}, -10, {}, PrincipalRefusal::Insufficient},
    {"NothingTypedRefused", {"60", "40"}, {0, 0}, 0, {}, PrincipalRefusal::Insufficient},
    {"SingleItem", {"75"}, {25}, 0, {"25"}, std::nullopt},
    {"SingleItemKeepsAUnit", {"75"}, {75}, 0, {}, PrincipalRefusal::KeepOneUnit},
    {"SingleItemNothingTyped", {"75"}, {0}, 0, {}, PrincipalRefusal::Insufficient},
    {"RoundedShareWouldLeaveNothing", {"2", "100"}, {0, 0}, 100, {"1", "99"}, std::nullopt},
    {"ShareBelowAUnitMovesToTheItemKeepingMost",
     {"2", "50", "50"},
     {0, 0, 0},
     99,
     {"1", "49", "49"},
     std::nullopt},
    {"NoSpreadKeepsAUnitEach", {"1.50", "1.50"}, {0, 0}, 1, {}, PrincipalRefusal::KeepOneUnit},
};

TEST(PrincipalSplit, TableOfCases) {
    for (const SplitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<Decimal> principals;
        for (const char* p : c.principals)
            principals.push_back(dec(p));
        const PrincipalSplit split = splitPrincipalPayment(principals, c.typed, c.totalTyped);
        EXPECT_EQ(split.refusal, c.refusal);
        if (c.refusal) continue;
        ASSERT_EQ(split.payments.size(), c.payments.size());
        Decimal paid;
        for (size_t i = 0; i < c.payments.size(); ++i) {
            EXPECT_EQ(split.payments[i], dec(c.payments[i])) << "item " << i;
            paid += split.payments[i];
        }
        EXPECT_EQ(split.totalPaid, paid);
        EXPECT_TRUE(keepsOneUnitEach(principals, split.payments));
    }
}

TEST(PrincipalSplit, RecheckOnReReadPrincipals) {
    // Another payment lowered the first item meanwhile: 30 more would leave it nothing.
    EXPECT_FALSE(keepsOneUnitEach({dec("30"), dec("40")}, {dec("30"), dec("0")}));
    EXPECT_TRUE(keepsOneUnitEach({dec("31"), dec("40")}, {dec("30"), dec("0")}));
    // An unpaid item below a unit does not stop the others.
    EXPECT_TRUE(keepsOneUnitEach({dec("0.50"), dec("40")}, {dec("0"), dec("20")}));
}

}  // namespace
}  // namespace kelvora::transactions
