// A station that needs a row or a table another station holds for a while (a form with unsaved
// changes) waits with the wait window naming the table, keeps serving its event loop meanwhile,
// and goes on once the other lets go, working from what the other wrote. Real processes, real
// files: the other station holds a real lock.

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "core/hooked_ui.h"
#include "core/record_variables.h"
#include "records/new_cust_rec.h"
#include "station_support.h"
#include "support/stations.h"
#include "transactions/numbering/next_numbers.h"

namespace kelvora::transactions::test {
namespace {

using kelvora::testing::readLines;

struct Case {
    const char* name;
    const char* table;  // the other station holds row 1 of it
    // What the other station writes into its row before letting go.
    const char* field;
    dbf::Value written;
    // The waiting station's procedure; what it gives, as text.
    std::function<std::string(core::RunState&)> procedure;
    std::string expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class LockWaitStations : public ShopTest, public ::testing::WithParamInterface<Case> {};

TEST_P(LockWaitStations, TheWaitingStationShowsTheWindowRepaintsAndGoesOnOnceGranted) {
    const Case& c = GetParam();
    makeShopWith("0000099", "000040");
    addRow(data(), "VENDORS",
           {{"VEND_NO", num(120)}, {"LNAME", text("HOLDER")}, {"FNAME", text("ANNE")}});

    // The other station: its form holds the row with a change not yet saved.
    kelvora::testing::Station holder([&](kelvora::testing::Station& self) {
        dbf::Session session({data()});
        auto area = session.open(c.table);
        if (!area || !(*area)->goTo(1).ok()) return 1;
        if (!(*area)->lockRecord(1, dbf::LockWait::UntilGranted).ok()) return 2;
        self.report();  // holding it
        self.await();   // the person presses OK
        if (!(*area)->replace(c.field, c.written).ok() || !(*area)->flush().ok()) return 3;
        (*area)->unlockAll();
        return 0;
    });
    ASSERT_TRUE(holder.heard());

    const std::string out = dir.path() + "/waiter.out";
    kelvora::testing::Station waiter([&](kelvora::testing::Station& self) {
        int argc = 1;
        char name[] = "waiter";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        Station s(data(), program(2));
        core::testing::HookedUi hooked(s.ui);
        core::RunState rs(hooked, s.clock, s.db);
        rs.datapath = s.rs.datapath;
        rs.localpath = s.rs.localpath;
        rs.vars.set("lname", text("WAITER"));
        rs.vars.set("fname", text("BEN"));
        int ticks = 0;
        int ticksWhenShown = -1;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(10);
        std::vector<std::string> shown;
        hooked.onProgress = [&](const QString& t) {
            shown.push_back(t.toStdString());
            if (!t.isEmpty() && ticksWhenShown < 0) {
                ticksWhenShown = ticks;
                self.report();  // the window is up: the parent lets the holder go after a while
            }
        };
        const std::string got = c.procedure(rs);
        std::ofstream file(out);
        file << got << "\n" << (ticks - std::max(ticksWhenShown, 0)) << "\n";
        for (const auto& line : shown)
            file << line << "\n";
        return 0;
    });
    // The holder lets go a while after the window came up (long enough for several tries and
    // repaints), or after five seconds should it never come up (a wait frozen inside the lock).
    std::atomic<bool> windowUp = false;
    std::thread release([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!windowUp && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder.tell();
    });
    windowUp = waiter.heard();
    release.join();
    EXPECT_TRUE(windowUp) << "the wait window came up while the row was held";
    EXPECT_EQ(holder.join(), 0);
    EXPECT_EQ(waiter.join(), 0);

    const auto lines = readLines(out);
    ASSERT_GE(lines.size(), 4U);
    EXPECT_EQ(lines[0], c.expected);
    EXPECT_GE(std::stoi(lines[1]), 2) << "the event loop was served while waiting";
    EXPECT_EQ(lines[2], std::string("Waiting for ") + c.table + ", in use at another station...");
    EXPECT_EQ(lines[3], "") << "the window closes once granted";
    EXPECT_EQ(lines.size(), 4U);
}

const Case kCases[] = {
    // The numbering re-reads the counter the form saved and numbers on from it.
    {"TransactionNumberWhileTheParametersFormHoldsParams", "PARAMS", "LAST_TRX", text("000050"),
     [](core::RunState& rs) {
         auto number = NextTrxNo(rs);
         return (number ? *number : std::string("failed")) + " " +
                valueAt(rs.datapath, "PARAMS", 1, "LAST_TRX").bytes();
     },
     "000051 000051"},
    // A new customer takes the file lock of VENDORS, which waits for the held row.
    {"NewCustomerWhileACustomerFormHoldsAVendorsRow", "VENDORS", "LNAME", text("HOLDEN"),
     [](core::RunState& rs) {
         const int number =
             records::NewCustRec(rs, 0, [](core::RunState&, dbf::WorkArea&) { return false; });
         return std::to_string(number) + " " + std::to_string(rowCount(rs.datapath, "VENDORS")) +
                " " + valueAt(rs.datapath, "VENDORS", 1, "LNAME").bytes().substr(0, 6);
     },
     "121 2 HOLDEN"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LockWaitStations, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvora::transactions::test
