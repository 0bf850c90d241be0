// The price boxes of the goods-in entry and the memo sections its boxes write.

#include "transactions/goods_in/goods_in_prices.h"

#include <gtest/gtest.h>

namespace kelvora::transactions {
namespace {

dbf::Decimal d(const char* text) {
    return dbf::Decimal::parse(text).value();
}

struct PriceCase {
    const char* name;
    PriceBoxes before;
    Markups markups;
    bool (*step)(PriceBoxes&, const Markups&);
    bool accepted;
    PriceBoxes after;
};

bool onCostEach(PriceBoxes& b, const Markups& m) {
    return cost_eav(b, m);
}
bool onCost(PriceBoxes& b, const Markups& m) {
    return costv(b, m);
}
bool onRetailEach(PriceBoxes& b, const Markups& m) {
    return retailEaChanged(b, m);
}
bool onRetail(PriceBoxes& b, const Markups& m) {
    return retailChanged(b, m);
}
bool onMinimumEach(PriceBoxes& b, const Markups& m) {
    return minimumEaChanged(b, m);
}
bool onMinimum(PriceBoxes& b, const Markups& m) {
    return minimumChanged(b, m);
}

TEST(GoodsInPrices, DerivationsAsATable) {
    const Markups shop{d("50"), d("20")};
    const Markups none{d("0"), d("20")};
    const std::vector<PriceCase> cases = {
        {"3 units for 30.00 at 50/20",
         {3, {}, d("30")},
         shop,
         onCost,
         true,
         {3, d("10"), d("30"), d("15"), d("45"), d("12"), d("36")}},
        {"cost each 10.00 for 3 units",
         {3, d("10"), {}},
         shop,
         onCostEach,
         true,
         {3, d("10"), d("30"), d("15"), d("45"), d("12"), d("36")}},
        {"retail_pc 0: nothing proposed",
         {3, d("7"), d("30")},
         none,
         onCost,
         true,
         {3, d("7"), d("30")}},
        {"3 units for 10.00: the total stands, cost each is its share",
         {3, {}, d("10")},
         shop,
         onCost,
         true,
         {3, d("3.33"), d("10"), d("5.00"), d("15"), d("4.00"), d("12")}},
        {"7 units for 100.00: the total stands, cost each is its share",
         {7, {}, d("100")},
         shop,
         onCost,
         true,
         {7, d("14.29"), d("100"), d("21.43"), d("150"), d("17.14"), d("120")}},
        {"cost each left again over a typed 10.00 for 3: the total stands",
         {3, d("3.33"), d("10"), d("5.00"), d("15"), d("4.00"), d("12")},
         shop,
         onCostEach,
         true,
         {3, d("3.33"), d("10"), d("5.00"), d("15"), d("4.00"), d("12")}},
        {"quantity raised to 4 over 10.00 for 3: cost each x 4",
         {4, d("3.33"), d("10"), d("5.00"), d("15"), d("4.00"), d("12")},
         shop,
         onCostEach,
         true,
         {4, d("3.33"), d("13.32"), d("5.00"), d("19.98"), d("4.00"), d("15.98")}},
        // With retail_pc 0 no box derives another, whichever is typed.
        {"retail_pc 0, cost each typed", {3, d("10")}, none, onCostEach, true, {3, d("10")}},
        {"retail_pc 0, cost typed", {3, {}, d("10")}, none, onCost, true, {3, {}, d("10")}},
        {"retail_pc 0, retail each typed",
         {3, {}, {}, d("5")},
         none,
         onRetailEach,
         true,
         {3, {}, {}, d("5")}},
        {"retail_pc 0, retail typed",
         {3, {}, {}, {}, d("40")},
         none,
         onRetail,
         true,
         {3, {}, {}, {}, d("40")}},
        {"retail_pc 0, minimum each typed",
         {3, {}, {}, {}, {}, d("3")},
         none,
         onMinimumEach,
         true,
         {3, {}, {}, {}, {}, d("3")}},
        {"retail_pc 0, minimum typed",
         {3, {}, {}, {}, {}, {}, d("20")},
         none,
         onMinimum,
         true,
         {3, {}, {}, {}, {}, {}, d("20")}},
        {"retail each to total",
         {4, {}, {}, d("2.50")},
         shop,
         onRetailEach,
         true,
         {4, {}, {}, d("2.50"), d("10")}},
        {"retail total to each",
         {4, {}, {}, {}, d("10")},
         shop,
         onRetail,
         true,
         {4, {}, {}, d("2.50"), d("10")}},
        {"minimum each to total",
         {2, {}, {}, {}, {}, d("4.25")},
         shop,
         onMinimumEach,
         true,
         {2, {}, {}, {}, {}, d("4.25"), d("8.50")}},
        {"minimum total to each",
         {2, {}, {}, {}, {}, {}, d("9")},
         shop,
         onMinimum,
         true,
         {2, {}, {}, {}, {}, d("4.50"), d("9")}},
        {"a retail total that would not fit N(8,2)",
         {3, d("40000"), {}},
         shop,
         onCostEach,
         false,
         {3, d("40000"), {}}},
        {"a derived total that would not fit",
         {9999999, {}, {}, d("20")},
         shop,
         onRetailEach,
         false,
         {9999999, {}, {}, d("20")}},
    };
    for (const PriceCase& c : cases) {
        PriceBoxes boxes = c.before;
        EXPECT_EQ(c.step(boxes, c.markups), c.accepted) << c.name;
        EXPECT_EQ(boxes, c.after) << c.name << ": cost_ea " << boxes.costEa.text() << " cost "
                                  << boxes.cost.text() << " retail_ea " << boxes.retailEa.text()
                                  << " retail " << boxes.retail.text() << " minimum_ea "
                                  << boxes.minimumEa.text() << " minimum " << boxes.minimum.text();
    }
}

TEST(GoodsInPrices, QuantitiesAndAmountsThatTheLineCanStore) {
    EXPECT_EQ(wholeQuantity(d("2")), 2);
    EXPECT_EQ(wholeQuantity(d("0")), 0);
    EXPECT_EQ(wholeQuantity(d("9999999")), 9999999);
    for (const char* bad : {"1.5", "-1", "10000000"})
        EXPECT_FALSE(wholeQuantity(d(bad)).has_value()) << bad;
    EXPECT_TRUE(moneyFits(d("0")));
    EXPECT_TRUE(moneyFits(d("99999.99")));
    EXPECT_FALSE(moneyFits(d("-0.01")));
    EXPECT_FALSE(moneyFits(d("100000")));
}

TEST(GoodsInMemo, SectionsFromTheBoxes) {
    struct Case {
        const char* name;
        std::string memo;
        MemoSection section;
        std::string typed;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"set on an empty memo", "", MemoSection::Manufacturer, "ACME", "Mfg:ACME;"},
        {"appended after a blank", "Gold ring", MemoSection::Serial, "123", "Gold ring Ser#123;"},
        {"replaced in place", "A Model:X1; B", MemoSection::Model, "X2", "A Model:X2; B"},
        {"trimmed", "A", MemoSection::Model, "  X2 ", "A Model:X2;"},
        {"removed when emptied", "A Ser#123; B", MemoSection::Serial, "", "A  B"},
        {"untouched when the text is in the memo", "made by ACME", MemoSection::Manufacturer,
         "ACME", "made by ACME"},
        {"engraving", "Colt", MemoSection::Engraving, "X-1", "Colt Engr:X-1;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memoWithSection(c.memo, c.section, c.typed), c.expected) << c.name;
    EXPECT_TRUE(memoHasSerial("x Ser#1;"));
    EXPECT_FALSE(memoHasSerial("x ser 1"));
}

}  // namespace
}  // namespace kelvora::transactions
