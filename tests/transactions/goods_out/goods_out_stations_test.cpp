// The stock of a goods-out line taken by several workstations at once, as real processes over one
// MERCH row: it never goes below 0, the lines add up to what left the row, and a station that
// finds too little is told so or asked whether to take what is left.

#include <gtest/gtest.h>

#include <fstream>

#include "core/library_tables.h"
#include "core/record_fields.h"
#include "station_support.h"
#include "support/stations.h"
#include "transactions/goods_out/goods_out_stock.h"

namespace kelvora::transactions::test {
namespace {

using dbf::Decimal;
using kelvora::testing::readLines;
using kelvora::testing::runStations;

// What one station's try at the row gave.
struct Outcome {
    std::string result;  // "taken", "dropped", "gone" (told "Sorry! All Gone"), "failed"
    int64_t qty = 0;
    std::string price;
    std::string deposit;
    bool asked = false;  // the smaller-quantity question came
};

class GoodsOutStationsTest : public ShopTest {
  protected:
    void SetUp() override {}

    void makeRow(int qty, int stations) {
        makeShopWith("0000199", "000000", false, stations);
        row = addRow(data(), "MERCH",
                     {{"ITEM_NO", text("0000150")},
                      {"QTY", num(qty)},
                      {"COST_EA", num(40)},
                      {"RETAIL_EA", num(100)},
                      {"MINIMUM_EA", num(80)}});
    }
    std::string outFile(int station) const { return dir.path() + "/out" + std::to_string(station); }

    // Every station asks for `asked` of the row; `answer` is what a station asked about the
    // smaller quantity says (none: it is never asked).
    std::vector<Outcome> race(int stations, int asked, std::optional<ui::Button> answer) {
        const std::vector<int> codes = runStations(stations, [&](int n) {
            std::string failure;
            Station st(data(), program(n));
            st.ui.setFailureReporter([&](const QString& m) { failure = m.toStdString(); });
            if (answer) st.ui.expectBoxTitled(QStringLiteral("Notice:"), *answer);
            core::check(st.db.open("MERCH").status());
            GoodsOutAmounts a;
            a.kind = GoodsOutKind::LayAway;
            a.ladepPc = 20;
            a.qty0 = 99;
            a.costEa = Decimal(40);
            a.retailEa = Decimal(100);
            a.minimumEa = Decimal(80);
            Pricing(a);
            (void)changeQuantity(a, asked);
            std::string result;
            try {
                result =
                    takeStock(st.rs, "MERCH", row, a) == StockTaken::Taken ? "taken" : "dropped";
            } catch (const ui::ScriptFailure&) {
                result = failure.find("Sorry! All Gone") != std::string::npos ? "gone" : "failed";
            }
            const bool questionCame = answer && st.ui.pending() == 0;
            std::ofstream out(outFile(n));
            out << result << '\n'
                << a.qty << '\n'
                << a.price.text(2) << '\n'
                << a.deposit.text(2) << '\n'
                << (questionCame ? 1 : 0) << '\n';
            st.ui.clearTranscript();
            return 0;
        });
        std::vector<Outcome> outcomes;
        for (int n = 1; n <= stations; ++n) {
            EXPECT_EQ(codes[static_cast<size_t>(n - 1)], 0) << "station " << n;
            const auto lines = readLines(outFile(n));
            if (lines.size() != 5) {
                ADD_FAILURE() << "station " << n << " wrote " << lines.size() << " lines";
                continue;
            }
            outcomes.push_back(
                {lines[0], std::stoll(lines[1]), lines[2], lines[3], lines[4] == "1"});
        }
        return outcomes;
    }

    int64_t stockLeft() {
        return static_cast<int64_t>(valueAt(data(), "MERCH", row, "QTY").number());
    }

    uint32_t row = 0;
};

TEST_F(GoodsOutStationsTest, TwoStationsSellTheLastItem) {
    makeRow(1, 2);
    const auto outcomes = race(2, 1, std::nullopt);
    ASSERT_EQ(outcomes.size(), 2u);
    int taken = 0, gone = 0;
    for (const Outcome& o : outcomes) {
        taken += o.result == "taken" ? 1 : 0;
        gone += o.result == "gone" ? 1 : 0;
    }
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(stockLeft(), 0);
}

TEST_F(GoodsOutStationsTest, TheSecondOfTwoAsksForTheSmallerQuantity) {
    for (ui::Button answer : {ui::Button::Yes, ui::Button::No}) {
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        makeRow(3, 2);
        const auto outcomes = race(2, 2, answer);
        ASSERT_EQ(outcomes.size(), 2u);
        const Outcome& first = outcomes[0].asked ? outcomes[1] : outcomes[0];
        const Outcome& second = outcomes[0].asked ? outcomes[0] : outcomes[1];
        EXPECT_FALSE(first.asked);
        EXPECT_EQ(first.result, "taken");
        EXPECT_EQ(first.qty, 2);
        EXPECT_EQ(first.price, "200.00");
        EXPECT_TRUE(second.asked);
        if (answer == ui::Button::Yes) {
            EXPECT_EQ(second.result, "taken");
            EXPECT_EQ(second.qty, 1);
            EXPECT_EQ(second.price, "100.00");  // scaled from 200 for 2
            EXPECT_EQ(second.deposit, "20.00");
            EXPECT_EQ(stockLeft(), 0);
        } else {
            EXPECT_EQ(second.result, "dropped");
            EXPECT_EQ(stockLeft(), 1);  // the row as the first left it
        }
    }
}

TEST_F(GoodsOutStationsTest, ManyStationsNeverTakeMoreThanTheRowHolds) {
    constexpr int kStations = 8;
    makeRow(5, kStations);
    const auto singles = race(kStations, 1, std::nullopt);
    int taken = 0;
    for (const Outcome& o : singles) {
        EXPECT_TRUE(o.result == "taken" || o.result == "gone") << o.result;
        taken += o.result == "taken" ? static_cast<int>(o.qty) : 0;
    }
    EXPECT_EQ(taken, 5);
    EXPECT_EQ(stockLeft(), 0);

    // Asking 3 each of 10, everyone taking what is left: the lines add up to the stock taken.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    makeRow(10, kStations);
    const auto triples = race(kStations, 3, ui::Button::Yes);
    int64_t sum = 0;
    for (const Outcome& o : triples) {
        EXPECT_NE(o.result, "failed");
        if (o.result == "taken") sum += o.qty;
    }
    EXPECT_GE(stockLeft(), 0);
    EXPECT_EQ(sum, 10 - stockLeft());
    EXPECT_EQ(stockLeft(), 0);
}

}  // namespace
}  // namespace kelvora::transactions::test
