// The rules of direct record maintenance without the form: the OK checks in their order, the
// prices a changed row opens with, the unit price of an added layaway, and the markups the form
// takes from the goods-in entry.

#include "transactions/maintenance/addmod_rules.h"

#include <gtest/gtest.h>

namespace kelvora::transactions {
namespace {

using dbf::Decimal;

Decimal money(const char* text) {
    return *Decimal::parse(text);
}

struct OkCase {
    const char* name;
    AddModEntry entry;
    std::optional<AddModRefusal> refusal;
};

AddModEntry entry(AddModPage page, const char* cost, const char* deposit = "0",
                  const char* amtdue = "0", const char* principal = "0") {
    return {page,          "0101",          1, money(cost), 150, 160, money(deposit),
            money(amtdue), money(principal)};
}

AddModRefusal notice(const char* text, AddModBox focus) {
    return {QString::fromLatin1(text), QStringLiteral("Notice"), focus};
}

TEST(AddModChecks, StopAtTheFirstThatFailsWithItsFocus) {
    using P = AddModPage;
    AddModEntry noCategory = entry(P::Merch, "10");
    noCategory.category = "    ";
    noCategory.qty = 0;  // the category is looked at first
    AddModEntry noQty = entry(P::Merch, "10");
    noQty.qty = 0;
    noQty.vendNo = 0;
    AddModEntry noVendor = entry(P::Merch, "0");
    noVendor.vendNo = 0;
    AddModEntry noCustomer = entry(P::Layaway, "10", "40", "40");
    noCustomer.custNo = 0;
    const char* principalText =
        "Pricipal must be greater than zero and not greater than total paid.";
    const OkCase cases[] = {
        {"no category", noCategory, notice("Select Category", AddModBox::Get)},
        {"quantity 0, silently", noQty, AddModRefusal{{}, {}, AddModBox::Quantity}},
        {"no vendor", noVendor, notice("Vendor/Customer must be selected", AddModBox::Vendor)},
        {"layaway without customer", noCustomer,
         notice("Vendor/Customer must be selected", AddModBox::Vendor)},
        {"merch saved", entry(P::Merch, "20"), std::nullopt},
        {"merch without cost", entry(P::Merch, "0"),
         notice("Specify original cost", AddModBox::Cost)},
        {"layaway deposit above due", entry(P::Layaway, "10", "60", "40"),
         notice("Deposit must be greater than 0 and less than amount due.", AddModBox::Deposit)},
        {"layaway deposit 0", entry(P::Layaway, "10", "0", "40"),
         notice("Deposit must be greater than 0 and less than amount due.", AddModBox::Deposit)},
        {"layaway deposit equal to due", entry(P::Layaway, "10", "40", "40"), std::nullopt},
        {"pawn without amount due", entry(P::Pawn, "100", "0", "0", "100"),
         notice("Specify amount due", AddModBox::AmountDue)},
        {"pawn principal above cost", entry(P::Pawn, "100", "0", "150", "120"),
         notice(principalText, AddModBox::Principal)},
        {"pawn principal 0", entry(P::Pawn, "100", "0", "150", "0"),
         notice(principalText, AddModBox::Principal)},
        {"pawn due not above principal", entry(P::Pawn, "100", "0", "100", "100"),
         notice("AmountDue must be greater than principal.", AddModBox::Principal)},
        {"pawn saved", entry(P::Pawn, "100", "0", "110", "100"), std::nullopt},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refused = addModRefusal(c.entry);
        ASSERT_EQ(refused.has_value(), c.refusal.has_value());
        if (refused) {
            EXPECT_EQ(refused->text.toStdString(), c.refusal->text.toStdString());
            EXPECT_EQ(refused->title, c.refusal->title);
            EXPECT_EQ(refused->focus, c.refusal->focus);
        }
    }
}

TEST(AddModPrices, AnOpenedRowGetsEachAndTotalInAgreement) {
    // A merchandise row stores per-unit values, a pawn row totals.
    PriceBoxes merch{2, money("10"), {}, money("15"), {}, money("12"), {}};
    InitValues(merch);
    EXPECT_EQ(merch, (PriceBoxes{2, money("10"), money("20"), money("15"), money("30"), money("12"),
                                 money("24")}));
    PriceBoxes pawn{3, {}, money("100"), {}, money("150"), {}, {}};
    InitValues(pawn);
    EXPECT_EQ(pawn,
              (PriceBoxes{3, money("33.33"), money("100"), money("50"), money("150"), {}, {}}));
    PriceBoxes none{0, money("10"), money("99"), {}, {}, {}, {}};
    InitValues(none);
    EXPECT_EQ(none.cost, Decimal{});  // no quantity: the total follows the each
}

TEST(AddModPrices, AnAddedLayawayStoresThePriceOfOneUnit) {
    EXPECT_EQ(layawayPriceEach(money("40"), money("40"), 1), money("80"));
    EXPECT_EQ(layawayPriceEach(money("40"), money("40"), 2), money("40"));
    EXPECT_EQ(layawayPriceEach(money("10"), money("0"), 3), money("3.33"));
}

// The markups the form applies, through the goods-in entry's rules it shares.
TEST(AddModPrices, CostEachWithMarkupsGivesEveryAmount) {
    struct Case {
        const char* name;
        const char* retailPc;
        int64_t qty;
        const char* costEa;
        PriceBoxes expected;
    };
    const Case cases[] = {
        {"two at 10.00 with 50/20",
         "50",
         2,
         "10",
         {2, money("10"), money("20"), money("15"), money("30"), money("12"), money("24")}},
        {"no markup: nothing follows", "0", 2, "10", {2, money("10"), {}, {}, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PriceBoxes boxes{c.qty, money(c.costEa), {}, {}, {}, {}, {}};
        ASSERT_TRUE(cost_eav(boxes, {money(c.retailPc), money("20")}));
        EXPECT_EQ(boxes, c.expected);
    }
}

}  // namespace
}  // namespace kelvora::transactions
