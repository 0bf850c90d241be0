// The workstation setup's extra numbers box beside stations printing numbered pawns, as real
// processes on real files: one station ticks the box over and over, one draws numbers for its
// bills, one holds the box's question open while the others work. No number is given twice.

#include <unistd.h>

#include <fstream>
#include <set>

#include "config/shop_print_flags.h"
#include "platform/ui/forwarding_ui.h"
#include "station_support.h"
#include "support/stations.h"
#include "transactions/numbering/pawnbuy_numbers.h"

namespace kelvora::transactions::test {
namespace {

using kelvora::testing::readLines;
using kelvora::testing::runStations;

// The person at the box: answers "1" after `delayMs`.
class SlowAnswer final : public ui::ForwardingUi {
  public:
    SlowAnswer(ui::Ui& inner, int delayMs) : ForwardingUi(inner), delayMs_(delayMs) {}
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override {
        ::usleep(static_cast<useconds_t>(delayMs_) * 1000);
        return QStringLiteral("1");
    }

  private:
    int delayMs_;
};

struct SetupStation {
    SetupStation(const std::string& data, const std::string& program, int delayMs)
        : answer(scripted, delayMs), rs(answer, clock, db) {
        db.setFolders({data, program});
        rs.datapath = data + "/";
        rs.localpath = program + "/";
    }
    ~SetupStation() { (void)db.closeAll(); }

    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi scripted{keys, clock};
    SlowAnswer answer;
    dbf::Session db;
    core::RunState rs;
};

class PawnBuySetupStations : public ShopTest {};

TEST_F(PawnBuySetupStations, TickingAndAHeldQuestionNeverGiveANumberTwice) {
    makeShopWith("0000099", "000000", false, 3);
    const std::string drawnFile = dir.path() + "/drawn";
    const auto codes = runStations(3, [&](int n) {
        if (n == 2) {
            Station s(data(), program(2));
            ::usleep(50'000);  // after the held station read the counter
            std::ofstream out(drawnFile);
            for (int i = 0; i < 40; ++i) {
                out << takePawnBuyNumber(s.rs, std::to_string(100000 + i)) << "\n";
                ::usleep(10'000);
            }
            return out ? 0 : 1;
        }
        SetupStation s(data(), program(n), n == 3 ? 300 : 0);
        for (int i = 0; i < (n == 3 ? 1 : 15); ++i) {
            if (n == 1) (void)config::setExtraPawnBuyNumbers(s.rs, false);
            (void)config::setExtraPawnBuyNumbers(s.rs, true);
            ::usleep(20'000);
        }
        return 0;
    });
    for (int code : codes)
        EXPECT_EQ(code, 0);

    const auto drawn = readLines(drawnFile);
    ASSERT_EQ(drawn.size(), 40u);
    std::set<long long> distinct;
    for (const auto& line : drawn)
        distinct.insert(std::stoll(line));
    EXPECT_EQ(distinct.size(), drawn.size());
    // The table the bills wrote agrees, and the counter is past every number given.
    const uint32_t rows = rowCount(data(), "TRXPBNUM");
    std::set<long long> recorded;
    for (uint32_t r = 1; r <= rows; ++r)
        recorded.insert(
            static_cast<long long>(valueAt(data(), "TRXPBNUM", r, "PAWNBUY_NO").number()));
    EXPECT_EQ(recorded, distinct);
    EXPECT_GT(static_cast<long long>(valueAt(data(), "PARAMS", 1, "PAWNBUY_NO").number()),
              *distinct.rbegin());
}

}  // namespace
}  // namespace kelvora::transactions::test
