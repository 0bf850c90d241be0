// Several workstations at once, as real processes on real files: every number drawn and every
// customer number given is different, and the counters end where the draws say.

#include <fstream>
#include <set>

#include "core/record_variables.h"
#include "core/workarea_stack.h"
#include "records/new_cust_rec.h"
#include "station_support.h"
#include "support/stations.h"
#include "transactions/numbering/next_numbers.h"
#include "transactions/numbering/trxmark.h"

namespace kelvora::transactions::test {
namespace {

using kelvora::testing::readLines;
using kelvora::testing::runStations;

constexpr int kStations = 6;

class ConcurrencyTest : public ShopTest {
  protected:
    std::string outFile(int station) const { return dir.path() + "/out" + std::to_string(station); }

    // Runs `draw` k times at each of the stations at once; every value they wrote.
    std::vector<std::string> drawAtOnce(int k,
                                        const std::function<std::string(Station&, int)>& draw) {
        const auto codes = runStations(kStations, [&](int n) {
            Station s(data(), program(n));
            std::ofstream out(outFile(n));
            for (int i = 0; i < k; ++i)
                out << draw(s, i) << "\n";
            out.close();
            return s.ui.verifyDone() && out ? 0 : 1;
        });
        for (int code : codes)
            EXPECT_EQ(code, 0);
        std::vector<std::string> all;
        for (int n = 1; n <= kStations; ++n)
            for (auto& line : readLines(outFile(n)))
                all.push_back(line);
        return all;
    }
};

TEST_F(ConcurrencyTest, StationsDrawingAtOnceGetDistinctTransactionAndItemNumbers) {
    makeShopWith("0000099", "000000", false, kStations);
    constexpr int k = 20;
    const auto drawn = drawAtOnce(k, [](Station& s, int i) {
        auto number = i % 2 == 0 ? NextTrxNo(s.rs) : NextItemNo(s.rs);
        return number ? *number : std::string("failed");
    });
    ASSERT_EQ(drawn.size(), size_t{kStations * k});
    const std::set<std::string> distinct(drawn.begin(), drawn.end());
    EXPECT_EQ(distinct.size(), drawn.size());
    EXPECT_EQ(distinct.count("failed"), 0U);
    EXPECT_EQ(valueAt(data(), "PARAMS", 1, "LAST_TRX").bytes(), "000060");
    EXPECT_EQ(valueAt(data(), "PARAMS", 1, "LAST_ITEM").bytes(), "0000159");
}

TEST_F(ConcurrencyTest, StationsAddingCustomersAtOnceGetDistinctNumbers) {
    makeShopWith("0000099", "000000", false, kStations);
    constexpr int k = 5;
    const auto given = drawAtOnce(k, [](Station& s, int i) {
        s.rs.vars = {};
        s.rs.vars.set("lname", text("Person" + std::to_string(i)));
        s.rs.vars.set("fname", text("Station" + std::to_string(s.rs.localpath.size())));
        s.rs.vars.set("phone_no1", text(s.rs.localpath + std::to_string(i)));
        s.rs.vars.set("dob", dbf::Value::date(dbf::Date::fromYmd(1950 + i, 1, 1)));
        // Every station enters Person0..Person4: warnings come up, and the new entry is kept.
        return std::to_string(
            records::NewCustRec(s.rs, 0, [](core::RunState&, dbf::WorkArea&) { return false; }));
    });
    ASSERT_EQ(given.size(), size_t{kStations * k});
    std::set<int> numbers;
    for (const auto& n : given)
        numbers.insert(std::stoi(n));
    EXPECT_EQ(numbers.size(), given.size());
    EXPECT_EQ(*numbers.begin(), 100);
    EXPECT_EQ(*numbers.rbegin(), 100 + kStations * k - 1);
    EXPECT_EQ(rowCount(data(), "VENDORS"), static_cast<uint32_t>(kStations * k));
}

TEST_F(ConcurrencyTest, OneStationWinsARowClaimedByAllAtOnce) {
    makeShopWith("0000099", "000000", false, kStations);
    for (int row = 0; row < 10; ++row)
        addRow(data(), "PAWN", {{"ITEM_NO", text("00001" + std::to_string(10 + row))}});
    // Every station tries every row once; each row goes to exactly one of them.
    const auto claims = drawAtOnce(10, [](Station& s, int i) {
        core::UseFile(s.rs, "PAWN");
        if (!s.db.selected()->goTo(static_cast<uint32_t>(i + 1)).ok()) return std::string("?");
        const bool claimed = trxmark(s.rs, MarkAction::Claim);
        core::EndFile(s.rs, "PAWN");
        return claimed ? std::to_string(i + 1) : std::string("-");
    });
    std::vector<int> winners(11, 0);
    for (const auto& c : claims)
        if (c != "-") ++winners.at(static_cast<size_t>(std::stoi(c)));
    for (uint32_t row = 1; row <= 10; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(winners[row], 1);
        EXPECT_NE(valueAt(data(), "PAWN", row, "TRXSTN").number(), 0);
    }
}

}  // namespace
}  // namespace kelvora::transactions::test
