// Several workstations printing bills at once, as real processes on real files: the extra
// pawn/buy numbers come out distinct and without gaps with one TrxPBnum row each (the table made
// once), and a freed REPRINT row goes to exactly one station.

#include <fstream>
#include <set>

#include "bill_fixture.h"
#include "station_support.h"
#include "support/stations.h"

namespace kelvora::transactions::test {
namespace {

using kelvora::testing::readLines;
using kelvora::testing::runStations;

using billtest::FixedCharges;
using billtest::money;

constexpr int kStations = 4;

class BillStationsTest : public ShopTest {
  protected:
    void makeBillShop(int stations) {
        makeShopWith("0000099", "000000", false, stations);
        for (const auto& def : {config::trxparamTable(), reprintTable()})
            ASSERT_TRUE(shoptest::createTable(data(), def).ok()) << def.name;
        std::string flags = config::noFlags();
        flags[0] =
            static_cast<char>(1 << static_cast<int>(config::ParamsFlag::ExtraPawnBuyNumbers));
        {
            dbf::Session session({data()});
            auto params = session.open("PARAMS");
            ASSERT_TRUE(params.ok());
            ASSERT_TRUE((*params)->goTo(1).ok());
            ASSERT_TRUE(
                (*params)->replace({{"FLAGS", text(flags)}, {"PAWNBUY_NO", num(1000)}}).ok());
            ASSERT_TRUE(session.closeAll().ok());
        }
        // Copies 0: the bills are stored, nothing prints.
        for (const char* key : {"Pawn  ", "Void  ", "X-defs"})
            addRow(data(), "TRXPARAM",
                   {{"TRX_TYPE", text(key)}, {"BVALUE_STR", text("_SC01_")}, {"COPIES", num(0)}});
        addRow(data(), "VENDORS", {{"VEND_NO", num(500)}, {"LNAME", text("Doe")}});
    }
    std::string outFile(int station) const { return dir.path() + "/out" + std::to_string(station); }

    // Each station posts `bills` Pawn bills numbered from its own range; what each wrote.
    std::vector<std::string> billAtOnce(int stations, int bills) {
        const auto codes = runStations(stations, [&](int n) {
            Station s(data(), program(n));
            if (!core::CreateTrxCursor(s.rs).ok() || !core::CreateLCTemp(s.rs).ok()) return 2;
            FixedCharges charges;
            BillServices services;
            services.charges = &charges;
            std::ofstream out(outFile(n));
            for (int i = 0; i < bills; ++i) {
                if (!core::ZapTable(s.rs, "TRX").ok()) return 2;
                dbf::WorkArea* trx = s.db.area("TRX");
                if (!trx->appendBlank().ok()) return 2;
                const std::string trxNo = std::to_string(n) + std::to_string(10000 + i);
                if (!trx->replace({{"TRX_TYPE", text("Pawn")},
                                   {"TRX_NO", text(trxNo)},
                                   {"VEND_NO", num(500)},
                                   {"COST", money("10")},
                                   {"TRXVAL", money("10")}})
                         .ok())
                    return 2;
                const auto values = TrxBill(s.rs, services);
                out << trxNo << " " << (values ? values->pbno : -1) << "\n";
            }
            out.close();
            return s.ui.verifyDone() && out ? 0 : 1;
        });
        for (int code : codes)
            EXPECT_EQ(code, 0);
        std::vector<std::string> all;
        for (int n = 1; n <= stations; ++n)
            for (auto& line : readLines(outFile(n)))
                all.push_back(line);
        return all;
    }
};

TEST_F(BillStationsTest, FourStationsGetDistinctGapFreePawnBuyNumbers) {
    makeBillShop(kStations);
    constexpr int kBills = 8;
    const auto lines = billAtOnce(kStations, kBills);
    ASSERT_EQ(lines.size(), size_t{kStations * kBills});
    std::set<long long> numbers;
    for (const auto& line : lines)
        numbers.insert(std::stoll(line.substr(line.find(' ') + 1)));
    ASSERT_EQ(numbers.size(), lines.size());
    EXPECT_EQ(*numbers.begin(), 1000);
    EXPECT_EQ(*numbers.rbegin(), 1000 + kStations * kBills - 1);
    EXPECT_EQ(valueAt(data(), "PARAMS", 1, "PAWNBUY_NO").number(), 1000 + kStations * kBills);
    // One TrxPBnum row per bill, its number beside its transaction's.
    ASSERT_EQ(rowCount(data(), "TRXPBNUM"), static_cast<uint32_t>(kStations * kBills));
    std::set<std::string> recorded;
    for (uint32_t row = 1; row <= kStations * kBills; ++row)
        recorded.insert(valueAt(data(), "TRXPBNUM", row, "TRX_NO").bytes() + " " +
                        std::to_string(static_cast<long long>(
                            valueAt(data(), "TRXPBNUM", row, "PAWNBUY_NO").number())));
    EXPECT_EQ(recorded, std::set<std::string>(lines.begin(), lines.end()));
    dbf::Session session({data()});
    auto table = session.open("TRXPBNUM");
    ASSERT_TRUE(table.ok());
    EXPECT_TRUE((*table)->setOrder("pawnbuy_no").ok());
    EXPECT_TRUE((*table)->setOrder("trx_no").ok());
    EXPECT_EQ(rowCount(data(), "REPRINT"), static_cast<uint32_t>(kStations * kBills));
}

TEST_F(BillStationsTest, TwoStationsAndOneFreeReprintRowGetOneEach) {
    makeBillShop(2);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Every stored bill freed, as voids leave them; one free row for two bills.
        {
            dbf::Session session({data()});
            dbf::AreaOpenOptions exclusive;
            exclusive.exclusive = true;
            auto reprint = session.open("REPRINT", exclusive);
            ASSERT_TRUE(reprint.ok());
            ASSERT_TRUE((*reprint)->zap().ok());
            ASSERT_TRUE((*reprint)->appendBlank().ok());
            ASSERT_TRUE(session.closeAll().ok());
        }
        const auto lines = billAtOnce(2, 1);
        ASSERT_EQ(lines.size(), 2u);
        ASSERT_EQ(rowCount(data(), "REPRINT"), 2u);
        std::set<std::string> stored;
        for (uint32_t row = 1; row <= 2; ++row)
            stored.insert(valueAt(data(), "REPRINT", row, "TRX_NO").bytes());
        std::set<std::string> billed;
        for (const auto& line : lines)
            billed.insert(line.substr(0, line.find(' ')));
        EXPECT_EQ(stored, billed);
    }
}

}  // namespace
}  // namespace kelvora::transactions::test
