// The money of a goods-out line: the starting prices per kind, the amount rules of the form and
// the OK checks with the override level, as tables.

#include "transactions/goods_out/goods_out_amounts.h"

#include <gtest/gtest.h>

namespace kelvora::transactions {
namespace {

using dbf::Decimal;
using K = GoodsOutKind;

Decimal d(const char* text) {
    return Decimal::parse(text).value();
}

// A row: cost 40, retail 100, minimum 80 each; the shop's deposit 20 %.
GoodsOutAmounts merchLine(K kind, int64_t qty0 = 3, bool storeTransfer = false) {
    GoodsOutAmounts a;
    a.kind = kind;
    a.qty = 1;
    a.qty0 = qty0;
    a.ladepPc = 20;
    a.storeTransfer = storeTransfer;
    a.costEa = d("40");
    a.retailEa = d("100");
    a.minimumEa = d("80");
    return a;
}

// A layaway of 2 at 75 each, 50 paid.
GoodsOutAmounts layawayLine(K kind) {
    GoodsOutAmounts a;
    a.kind = kind;
    a.qty = 2;
    a.qty0 = 2;
    a.ladepPc = 20;
    a.costEa = d("30");
    a.retailEa = d("90");
    a.priceEa = d("75");
    a.price = d("150");
    a.deposit = d("50");
    a.amtdue = d("100");
    return a;
}

TEST(GoodsOutPricing, StartingValuesPerKind) {
    struct Case {
        const char* name;
        GoodsOutAmounts a;
        const char *priceEa, *price, *deposit, *amtdue;
        bool taxable;
    };
    const Case cases[] = {
        {"sale", merchLine(K::Sale), "100", "100", "0", "0", true},
        {"transfer-out", merchLine(K::Sale, 1, true), "40", "40", "0", "0", false},
        {"new layaway", merchLine(K::LayAway), "100", "100", "20", "80", true},
        {"layaway sale", layawayLine(K::LaSale), "75", "150", "50", "100", true},
        {"part payment", layawayLine(K::LaPmt), "75", "150", "50", "100", true},
    };
    for (Case c : cases) {
        Pricing(c.a);
        EXPECT_EQ(c.a.priceEa, d(c.priceEa)) << c.name;
        EXPECT_EQ(c.a.price, d(c.price)) << c.name;
        EXPECT_EQ(c.a.deposit, d(c.deposit)) << c.name;
        EXPECT_EQ(c.a.amtdue, d(c.amtdue)) << c.name;
        EXPECT_EQ(c.a.taxable, c.taxable) << c.name;
    }
    // A transfer-out of an item bought for nothing is priced at nothing.
    GoodsOutAmounts free = merchLine(K::Sale, 1, true);
    free.costEa = Decimal();
    free.minimumEa = Decimal();
    Pricing(free);
    EXPECT_TRUE(free.price.isZero());
    GoodsOutAmounts none = free;
    EXPECT_EQ(okChecks(none, 500, 1).focus, OkFocus::None);
}

TEST(GoodsOutPricing, LayawayKindsHaveNoMinimum) {
    GoodsOutAmounts a = layawayLine(K::LaSale);
    Pricing(a);
    EXPECT_EQ(a.cost, d("60"));
    EXPECT_EQ(a.retail, d("180"));
    EXPECT_TRUE(a.minimum.isZero());
}

enum class Box { Quantity, PriceEach, Price, Deposit, Payment };

RuleResult change(GoodsOutAmounts& a, Box box, const char* value) {
    switch (box) {
        case Box::Quantity:
            return changeQuantity(a, Decimal::parse(value)->toInteger().value());
        case Box::PriceEach:
            return changePriceEach(a, d(value));
        case Box::Price:
            return changePriceTotal(a, d(value));
        case Box::Deposit:
            return changeDeposit(a, d(value));
        case Box::Payment:
            return changePayment(a, d(value));
    }
    return {};
}

TEST(GoodsOutRules, AmountRulesAsATable) {
    struct Case {
        const char* name;
        GoodsOutAmounts a;
        Box box;
        const char* value;
        bool accepted;
        const char* message;
        int64_t qty;
        const char *price, *deposit, *amtdue, *amount;
    };
    GoodsOutAmounts sale = merchLine(K::Sale);
    Pricing(sale);
    GoodsOutAmounts lay = merchLine(K::LayAway);
    Pricing(lay);
    GoodsOutAmounts house = merchLine(K::Sale, 1);
    house.houseItem = true;
    Pricing(house);
    GoodsOutAmounts pmt = layawayLine(K::LaPmt);
    Pricing(pmt);
    GoodsOutAmounts laSale = layawayLine(K::LaSale);
    Pricing(laSale);
    const Case cases[] = {
        {"quantity 0", sale, Box::Quantity, "0", false, "", 1, "100", "0", "0", "0"},
        {"quantity -1", sale, Box::Quantity, "-1", false, "", 1, "100", "0", "0", "0"},
        {"above the stock", sale, Box::Quantity, "4", false, "There are only 3 available", 1, "100",
         "0", "0", "0"},
        {"all the stock", sale, Box::Quantity, "3", true, "", 3, "300", "0", "300", "0"},
        {"a house item has no limit", house, Box::Quantity, "50", true, "", 50, "5000", "0", "5000",
         "0"},
        {"a total beyond the field", house, Box::Quantity, "1000", false, "", 1, "100", "0", "0",
         "0"},
        {"layaway quantity", lay, Box::Quantity, "2", true, "", 2, "200", "40", "160", "0"},
        {"a part payment's quantity stays", pmt, Box::Quantity, "1", false, "", 2, "150", "50",
         "100", "0"},
        {"a layaway sale of some applies the deposit", laSale, Box::Quantity, "1", true, "", 1,
         "75", "50", "25", "0"},
        {"price each", sale, Box::PriceEach, "90", true, "", 1, "90", "0", "90", "0"},
        {"price each negative", sale, Box::PriceEach, "-1", false, "", 1, "100", "0", "0", "0"},
        {"price total", sale, Box::Price, "95", true, "", 1, "95", "0", "95", "0"},
        {"deposit", lay, Box::Deposit, "30", true, "", 1, "100", "30", "70", "0"},
        {"deposit equal to the price", lay, Box::Deposit, "100", false, "There is only 80.00 owing",
         1, "100", "0", "100", "0"},
        {"deposit above the price", lay, Box::Deposit, "120", false, "There is only 80.00 owing", 1,
         "100", "0", "100", "0"},
        {"a layaway sale's deposit", laSale, Box::Deposit, "60", true, "", 2, "150", "60", "90",
         "0"},
        {"payment", pmt, Box::Payment, "40", true, "", 2, "150", "50", "60", "40"},
        {"payment above the balance", pmt, Box::Payment, "120", false, "There is only 100.00 owing",
         2, "150", "50", "100", "0"},
        {"payment of the whole balance", pmt, Box::Payment, "100", false,
         "Amount due is same as payment here? For balance payoff cancel this and use the LaSell "
         "button.",
         2, "150", "50", "100", "0"},
        {"payment negative", pmt, Box::Payment, "-5", false, "", 2, "150", "50", "100", "0"},
    };
    for (Case c : cases) {
        const RuleResult r = change(c.a, c.box, c.value);
        EXPECT_EQ(r.accepted, c.accepted) << c.name;
        EXPECT_EQ(r.message.toStdString(), c.message) << c.name;
        EXPECT_EQ(r.beep, !c.accepted && std::string(c.message).empty()) << c.name;
        EXPECT_EQ(c.a.qty, c.qty) << c.name;
        EXPECT_EQ(c.a.price, d(c.price)) << c.name;
        EXPECT_EQ(c.a.deposit, d(c.deposit)) << c.name;
        EXPECT_EQ(c.a.amtdue, d(c.amtdue)) << c.name;
        EXPECT_EQ(c.a.amount, d(c.amount)) << c.name;
    }
}

TEST(GoodsOutRules, ASecondPaymentIsTestedAgainstTheBalanceBeforeThePayment) {
    GoodsOutAmounts a = layawayLine(K::LaPmt);
    Pricing(a);
    ASSERT_TRUE(changePayment(a, d("60")).accepted);
    EXPECT_EQ(a.amtdue, d("40"));
    // 90 is below the balance of 100 before any payment, though above what the first left.
    EXPECT_TRUE(changePayment(a, d("90")).accepted);
    EXPECT_EQ(a.amtdue, d("10"));
}

TEST(GoodsOutRules, ANewLayawaysDepositFollowsItsQuantity) {
    GoodsOutAmounts a = merchLine(K::LayAway, 5);
    a.retailEa = d("33.33");
    Pricing(a);
    const Decimal forOne = a.deposit;
    EXPECT_EQ(forOne, d("6.67"));
    ASSERT_TRUE(changeQuantity(a, 2).accepted);
    ASSERT_TRUE(changeQuantity(a, 3).accepted);
    EXPECT_EQ(a.deposit, forOne * Decimal(3));
    EXPECT_EQ(a.amtdue, a.price - a.deposit);
}

TEST(GoodsOutChecks, OkChecksInOrderWithTheOverrideLevel) {
    struct Case {
        const char* name;
        GoodsOutAmounts a;
        int64_t custNo;
        int auth;
        OkFocus focus;
        const char* message;
        const char* priceAfter;
    };
    GoodsOutAmounts sale = merchLine(K::Sale);
    Pricing(sale);
    GoodsOutAmounts cheap = sale;
    cheap.price = d("70");
    cheap.priceEa = d("70");
    GoodsOutAmounts zero = sale;
    zero.price = Decimal();
    GoodsOutAmounts noQty = sale;
    noQty.qty = 0;
    GoodsOutAmounts lay = merchLine(K::LayAway);
    Pricing(lay);
    GoodsOutAmounts smallDeposit = lay;
    smallDeposit.deposit = d("10");
    GoodsOutAmounts pmt = layawayLine(K::LaPmt);
    Pricing(pmt);
    GoodsOutAmounts transfer = merchLine(K::Sale, 3, true);
    Pricing(transfer);
    const char* belowMinimum =
        "Cannot have price lower than minimum without override authorization (CTRL-O)!";
    const char* smallDepositText =
        "Deposit must be at least 20% of retail - except with override authorization (CTRL-O)!";
    const Case cases[] = {
        {"all well", sale, 500, 1, OkFocus::None, "", "100"},
        {"no quantity comes first", noQty, 0, 1, OkFocus::Quantity, "", "100"},
        {"no customer", sale, 0, 1, OkFocus::Select, "Customer/Vendor needs to be selected", "100"},
        {"no payment", pmt, 500, 1, OkFocus::Payment, "", "150"},
        {"no price", zero, 500, 5, OkFocus::Price, "", "0"},
        {"below the minimum at level 2", cheap, 500, 2, OkFocus::Price, belowMinimum, "80"},
        {"below the minimum at level 3", cheap, 500, 3, OkFocus::None, "", "70"},
        {"a shown transfer-out below the minimum", transfer, 500, 1, OkFocus::Price, belowMinimum,
         "80"},
        {"small deposit at level 1", smallDeposit, 500, 1, OkFocus::Deposit, smallDepositText,
         "100"},
        {"small deposit with an override", smallDeposit, 500, 4, OkFocus::None, "", "100"},
    };
    for (Case c : cases) {
        const OkResult r = okChecks(c.a, c.custNo, c.auth);
        EXPECT_EQ(r.focus, c.focus) << c.name;
        EXPECT_EQ(r.message.toStdString(), c.message) << c.name;
        EXPECT_EQ(c.a.price, d(c.priceAfter)) << c.name;
        if (!std::string(c.message).empty()) {
            EXPECT_EQ(r.title.toStdString(), "Notice:") << c.name;
        }
    }
}

// A typed total stands; price each is shown rounded, and a total for another quantity follows
// from the exact quotient, rounded once.
TEST(GoodsOutRules, PriceEachFromATypedTotal) {
    struct Case {
        const char* name;
        int64_t qty;
        const char* total;
        int64_t newQty;
        const char *priceEa, *price;
    };
    const Case cases[] = {
        {"100 for 3, then 2", 3, "100", 2, "33.33", "66.67"},
        {"100 for 3, then 1", 3, "100", 1, "33.33", "33.33"},
        {"100 for 3 stays", 3, "100", 3, "33.33", "100"},
        {"200 for 3, then 2", 3, "200", 2, "66.67", "133.33"},
        {"10 for 6, then 5", 6, "10", 5, "1.67", "8.33"},
        {"an even total", 2, "150", 1, "75", "75"},
    };
    for (const Case& c : cases) {
        GoodsOutAmounts a = merchLine(K::Sale, 10);
        a.retailEa = d("1");
        a.minimumEa = Decimal();
        Pricing(a);
        ASSERT_TRUE(changeQuantity(a, c.qty).accepted) << c.name;
        ASSERT_TRUE(changePriceTotal(a, d(c.total)).accepted) << c.name;
        EXPECT_EQ(a.price, d(c.total)) << c.name;
        ASSERT_TRUE(changeQuantity(a, c.newQty).accepted) << c.name;
        EXPECT_EQ(a.priceEa, d(c.priceEa)) << c.name;
        EXPECT_EQ(a.price, d(c.price)) << c.name;
        EXPECT_EQ(a.amtdue, a.price) << c.name;
    }
    // A typed price each stands again over the total typed before it.
    GoodsOutAmounts a = merchLine(K::Sale, 10);
    Pricing(a);
    ASSERT_TRUE(changeQuantity(a, 3).accepted);
    ASSERT_TRUE(changePriceTotal(a, d("100")).accepted);
    ASSERT_TRUE(changePriceEach(a, d("40")).accepted);
    ASSERT_TRUE(changeQuantity(a, 2).accepted);
    EXPECT_EQ(a.price, d("80"));
    // So does the minimum a total below it was raised to.
    ASSERT_TRUE(changePriceTotal(a, d("100")).accepted);
    EXPECT_EQ(okChecks(a, 500, 1).focus, OkFocus::Price);
    EXPECT_EQ(a.price, d("160"));
    ASSERT_TRUE(changeQuantity(a, 3).accepted);
    EXPECT_EQ(a.price, d("240"));
}

// A layaway sale of some of the units takes the whole deposit first, never more than their price.
TEST(GoodsOutRules, ALayawaySaleAppliesTheDepositFirst) {
    struct Case {
        const char* name;
        const char* deposit;
        int64_t qty;
        const char *price, *applied, *amount;
    };
    const Case cases[] = {
        {"one of two", "50", 1, "75", "50", "25"},
        {"both", "50", 2, "150", "50", "100"},
        {"a deposit above one unit's price", "100", 1, "75", "75", "0"},
    };
    for (const Case& c : cases) {
        GoodsOutAmounts a = layawayLine(K::LaSale);
        a.deposit = d(c.deposit);
        a.amtdue = a.price - a.deposit;
        Pricing(a);
        ASSERT_TRUE(changeQuantity(a, c.qty).accepted) << c.name;
        acceptAmounts(a);
        EXPECT_EQ(a.price, d(c.price)) << c.name;
        EXPECT_EQ(a.deposit, d(c.applied)) << c.name;
        EXPECT_EQ(a.amount, d(c.amount)) << c.name;
    }
}

TEST(GoodsOutStockScale, ASmallerQuantityScalesPriceAndDeposit) {
    GoodsOutAmounts a = merchLine(K::LayAway);
    Pricing(a);
    ASSERT_TRUE(changeQuantity(a, 3).accepted);
    ASSERT_TRUE(changePriceTotal(a, d("250")).accepted);
    scaleToQuantity(a, 3, 2);
    EXPECT_EQ(a.qty, 2);
    EXPECT_EQ(a.price, d("166.67"));
    EXPECT_EQ(a.deposit, d("40"));
    EXPECT_EQ(a.amtdue, d("126.67"));
    EXPECT_EQ(a.cost, d("80"));
    EXPECT_EQ(a.retail, d("200"));
    EXPECT_EQ(a.minimum, d("160"));
}

}  // namespace
}  // namespace kelvora::transactions
