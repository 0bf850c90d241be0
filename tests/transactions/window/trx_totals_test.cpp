// The totals label of the transaction panel, as golden strings for every page and button it names:
// sums over the lines not struck out, right-aligned in their widths.

#include <gtest/gtest.h>

#include "transactions/window/dispatcher.h"
#include "trx_fixture.h"

namespace kelvora::transactions::testing {
namespace {

struct TotalsCase {
    const char* name;
    int page;
    int button;
    const char* field1;
    const char* field2;  // "" when the label names one sum
    double line1[2];
    double line2[2];
    const char* golden;
};

const TotalsCase kTotals[] = {
    {"SaleOfTwoLinesAt8Percent",
     2,
     2,
     "AMOUNT",
     "TAX",
     {10.00, 0.80},
     {5.00, 0.40},
     "Totals:                  15.00  +      1.20   =            16.20"},
    {"Buy",
     2,
     1,
     "AMOUNT",
     "",
     {120.00, 0},
     {80.50, 0},
     "Total:                                         200.50"},
    {"NewLayaway",
     2,
     3,
     "PRICE",
     "DEPOSIT",
     {199.00, 40.00},
     {25.00, 5.00},
     "Totals:                 224.00  +     45.00"},
    {"LayawaySale",
     4,
     1,
     "AMTDUE",
     "TAX",
     {150.00, 12.00},
     {0.99, 0.08},
     "AmtDue:                 150.99  +     12.08   =           163.07"},
    {"PartPayment", 4, 2, "AMOUNT", "", {25.00, 0}, {15.50, 0}, "Pmt Tot: 40.50"},
    {"Pawn", 3, 1, "AMOUNT", "", {100.00, 0}, {50.25, 0}, "Total: 150.25"},
};

class Totals : public TrxFixture, public ::testing::WithParamInterface<TotalsCase> {};

TEST_P(Totals, GoldenLabel) {
    const TotalsCase& c = GetParam();
    auto line = [&](const double(&v)[2], bool struck) {
        std::vector<dbf::FieldAssignment> fields = {{c.field1, num(v[0])}};
        if (*c.field2 != '\0') fields.push_back({c.field2, num(v[1])});
        addRow("TRX", fields, struck);
    };
    line(c.line1, false);
    line({9999.99, 999.99}, true);  // struck out: left out of every sum
    line(c.line2, false);
    auto text = trxTotalsText(*rs, c.page, c.button);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->toStdString(), c.golden);
}

INSTANTIATE_TEST_SUITE_P(Pairs, Totals, ::testing::ValuesIn(kTotals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrxFixture, TotalsLeaveTheLabelForPairsTheyDoNotName) {
    addRow("TRX", {{"AMOUNT", num(10)}});
    for (auto [page, button] : {std::pair{3, 2}, {3, 3}, {3, 4}, {2, 4}, {1, 1}, {1, 2}, {1, 3}})
        EXPECT_FALSE(trxTotalsText(*rs, page, button).has_value()) << page << "," << button;
}

}  // namespace
}  // namespace kelvora::transactions::testing
