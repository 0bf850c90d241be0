// Workstations as real processes over one shop: a close request (SIGTERM, SIGHUP) that comes while
// a start-up runs stops it at a safe point, logged out and with the request's exit status; a
// station starting while another reindexes a large HISTORY at its ordering waits for the table and
// then starts; a station whose Alt+5 window is open holds nothing another station's start needs.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/library_steps.h"
#include "core/open_dats.h"
#include "core/pawnbuy_number.h"
#include "core/start_close.h"
#include "core/startup.h"
#include "core/statlog.h"
#include "hooked_ui.h"
#include "platform/os/close_signals.h"
#include "shop_fixture.h"
#include "support/stations.h"

namespace kelvora::core {
namespace {

using test::num;

constexpr const char* kWaitingForMerch = "Waiting for MERCH, in use at another station...";
constexpr const char* kWaitingForHistory = "Waiting for HISTORY, in use at another station...";

// Exit codes of a station's child process besides its start's own status.
constexpr int kUnexpectedUi = 4;  // a box or input the case does not expect
constexpr int kNotSeen = 5;       // the case's check inside the child did not hold

// One workstation started in a forked child: its own session, Ui and run state over its program
// folder, as the program makes them. Unexpected boxes end the child with kUnexpectedUi.
class ChildStation {
  public:
    ChildStation(const QString& program, const TableCatalog& catalog) : startup_(state, program) {
        ::alarm(60);  // a start that hangs ends the child instead of the test run
        scripted.setFailureReporter([](const QString& message) {
            std::fprintf(stderr, "station: %s\n", qPrintable(message));
            std::fflush(stderr);
            std::_Exit(kUnexpectedUi);
        });
        state.catalog = &catalog;
        state.onProgramEnd = [this](int) { (void)db.closeAll(); };
        startup_.screenWidth = [] { return 1024; };
    }
    // The ordering and the working set the catalogue defines, as the program has them.
    void withTableSteps() {
        installTableSteps(state);
        state.steps.openDats = [](RunState& rs) { return OpenDats(rs, WorkingSet::Defined); };
    }
    // What main returns for this start.
    int start() {
        try {
            return startup_.run() == StepOutcome::Continue ? 0 : stoppedStartStatus();
        } catch (const ProgramEnded& ended) {
            return ended.code();
        }
    }
    [[nodiscard]] bool saw(const char* text) const {
        const QString seen = scripted.transcript().join(QLatin1Char('\n'));
        if (seen.contains(QString::fromLatin1(text))) return true;
        std::fprintf(stderr, "station did not show \"%s\":\n%s\n", text, qPrintable(seen));
        return false;
    }

    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::HotKeys keys;
    ui::ScriptedUi scripted{keys, clock};
    testing::HookedUi ui{scripted};
    dbf::Session db;
    RunState state{ui, clock, db};

  private:
    Startup startup_;
};

// Another station holding a table exclusively (its ordering, repair or pack) until told.
int holdExclusively(kelvora::testing::Station& self, const QString& table) {
    auto held = dbf::Table::open(table.toStdString(), {.mode = dbf::OpenMode::Exclusive});
    if (!held) return 1;
    self.report();
    self.await();
    return held->close().ok() ? 0 : 2;
}

class StationProcesses : public test::ShopFixture {
  public:
    QString secondProgram() const { return folder("station2"); }
    void makeSecondProgramFolder() {
        auto made = shop::createProgramFolder(secondProgram(), 2, data(), root.path());
        ASSERT_TRUE(made.ok()) << made.message();
    }
    QString dataFile(const char* name) const { return QDir(data()).filePath(QLatin1String(name)); }
    // Station 1 came back logged out and its tables open cleanly: the next start goes through.
    void expectStation1LoggedOutAndTheNextStartRuns() {
        EXPECT_EQ(fieldOf(data(), "STATLOG", 1, "USER_NO"), num(0));
        EXPECT_EQ(fieldOf(program(), "LOCAL", 1, "USER_NO"), num(0));
        for (const char* table : {"HISTORY", "MERCH", "PAWN", "LAYAWAY", "STATLOG"}) {
            dbf::Session session({data().toStdString()});
            auto opened = session.open(table, {.alias = "", .exclusive = true});
            EXPECT_TRUE(opened.ok()) << table << ": " << opened.status().message();
        }
        EXPECT_EQ(startup().run(), StepOutcome::Continue);
        EXPECT_TRUE(run.ui.verifyDone());
    }
};

// Where the close request finds the start.
enum class Where {
    WaitingForATable,  // the soft-lock clean-up waits for MERCH, held exclusively elsewhere
    InsideAStep,       // the login is running: it ends, the next step never starts
};

struct CloseCase {
    const char* name;
    int signal;
    Where where;
};

class CloseDuringStart : public StationProcesses,
                         public ::testing::WithParamInterface<CloseCase> {};

// The user has logged in (STATLOG names them) before the request comes; the start stops without a
// box, logged out, with 128 + the signal, and leaves nothing half done.
TEST_P(CloseDuringStart, StopsTheStartLoggedOutWithTheRequestsStatus) {
    const CloseCase& c = GetParam();
    {  // a row soft-locked by this station: the clean-up (after the login) would free it
        dbf::Session session({data().toStdString()});
        auto merch = session.open("MERCH");
        ASSERT_TRUE(merch.ok());
        ASSERT_TRUE((*merch)->appendBlank().ok());
        ASSERT_TRUE((*merch)->replace("TRXSTN", num(1)).ok());
    }
    std::unique_ptr<kelvora::testing::Station> holder;
    if (c.where == Where::WaitingForATable) {
        holder = std::make_unique<kelvora::testing::Station>([&](kelvora::testing::Station& self) {
            return holdExclusively(self, dataFile("MERCH.DBF"));
        });
        ASSERT_TRUE(holder->heard());
    }
    kelvora::testing::Station station([&](kelvora::testing::Station& self) {
        if (!os::installCloseSignals()) return 1;
        ChildStation st(program(), catalog);
        st.state.steps.login = [&](RunState& rs) {
            rs.maccess = 5;  // a supervisor: the soft-lock clean-up runs next
            const int logged = StatLog(rs, QStringLiteral("ANNA"), 7, 1);
            if (c.where == Where::InsideAStep) {
                self.report();
                // The request comes while this step works; the step still ends as it would.
                for (int i = 0; i < 1000 && os::closeRequestSignal() == 0; ++i)
                    ::usleep(10'000);
            }
            return logged;
        };
        st.ui.onProgress = [&](const QString& text) {
            if (text == QLatin1String(kWaitingForMerch)) self.report();
        };
        const int status = st.start();
        if (c.where == Where::WaitingForATable && !st.saw(kWaitingForMerch)) return kNotSeen;
        if (st.scripted.progressShown()) return kNotSeen;
        return status;
    });
    ASSERT_TRUE(station.heard());
    ASSERT_EQ(::kill(station.pid(), c.signal), 0);
    EXPECT_EQ(station.join(), 128 + c.signal);
    if (holder) {
        holder->tell();
        EXPECT_EQ(holder->join(), 0);
    }
    // The clean-up did not run: the soft lock is still there (it goes at the next start).
    EXPECT_EQ(fieldOf(data(), "MERCH", 1, "TRXSTN"), num(1));
    expectStation1LoggedOutAndTheNextStartRuns();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloseDuringStart,
    ::testing::Values(CloseCase{"SigtermWhileWaitingForATable", SIGTERM, Where::WaitingForATable},
                      CloseCase{"SighupInsideTheLogin", SIGHUP, Where::InsideAStep}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvora::core
