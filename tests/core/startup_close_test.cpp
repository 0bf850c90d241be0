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
#include "core/shop_folders.h"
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
constexpr const char* kWaitingForParams = "Waiting for PARAMS, in use at another station...";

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
        state.hooks.openDats = [](RunState& rs) { return OpenDats(rs, WorkingSet::Defined); };
    }
    // What main returns for this start.
    int start() {
        try {
            return startup_.run() == StepOutcome::Continue ? 0 : stoppedStartStatus();
        } catch (const ProgramEnded& ended) {
            return ended.code();
        }
    }
    [[nodiscard]] bool showed(const char* text) const {
        return scripted.transcript().join(QLatin1Char('\n')).contains(QString::fromLatin1(text));
    }
    [[nodiscard]] bool saw(const char* text) const {
        if (showed(text)) return true;
        std::fprintf(stderr, "station did not show \"%s\":\n%s\n", text,
                     qPrintable(scripted.transcript().join(QLatin1Char('\n'))));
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
    void SetUp() override {
        test::ShopFixture::SetUp();
        ::signal(SIGPIPE, SIG_IGN);  // a child that died early is a failed check, not the end
        // The library's start steps count the customers' postal codes: a small table will do.
        const TableDefinition vendors{"VENDORS",
                                      {{"VEND_NO", 'N', 6, 0}, {"POSTAL_ZIP", 'C', 10, 0}},
                                      {},
                                      TableHome::DataFolder};
        ASSERT_TRUE(core::createTable(data(), vendors).ok());
    }
    QString secondProgram() const { return folder("station2"); }
    void makeSecondProgramFolder() {
        auto made = core::createWorkstationFolder(secondProgram(), 2, data());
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
        st.state.hooks.login = [&](RunState& rs) {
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

// HISTORY with `rows` rows and seven tags, laid out fast: one row appended by the engine and copied
// in the file with its keys changed, then each tag built by the engine's bulk build.
void makeLargeHistory(const QString& data, uint32_t rows) {
    const std::string path = QDir(data).filePath(QStringLiteral("HISTORY")).toStdString();
    ASSERT_TRUE(dbf::Table::remove(path).ok());
    const std::vector<dbf::FieldSpec> fields = {{"ITEM_NO", 'C', 7, 0},
                                                {"TRXSTN", 'N', 2, 0},
                                                {"TRX_NO", 'C', 6, 0},
                                                {"CUST_NO", 'C', 6, 0},
                                                {"CATEGORY", 'C', 8, 0}};
    auto made = dbf::Table::create(path, fields);
    ASSERT_TRUE(made.ok()) << made.status().message();
    ASSERT_TRUE(made->close().ok());
    {
        dbf::Session session({data.toStdString()});
        auto history = session.open("HISTORY", {.alias = "", .exclusive = true});
        ASSERT_TRUE(history.ok());
        ASSERT_TRUE((*history)->appendBlank().ok());
        ASSERT_TRUE((*history)->replace("TRXSTN", num(0)).ok());
        ASSERT_TRUE(session.closeAll().ok());
    }
    const std::string file = path + ".DBF";
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto u16 = [&](size_t at) {
        return static_cast<size_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    const size_t headerLength = u16(8);
    const size_t recordLength = u16(10);
    ASSERT_EQ(recordLength, 30u);
    std::string out(bytes, 0, headerLength);
    for (int i = 0; i < 4; ++i)
        out[4 + static_cast<size_t>(i)] = static_cast<char>((rows >> (8 * i)) & 0xFF);
    const std::string first(bytes, headerLength, recordLength);
    out.reserve(headerLength + recordLength * rows + 1);
    char digits[16];
    for (uint32_t i = 1; i <= rows; ++i) {
        std::string row = first;
        std::snprintf(digits, sizeof digits, "%07u", i % 400'000);
        row.replace(1, 7, digits);
        std::snprintf(digits, sizeof digits, "%06u", (i + 2) / 3 % 1'000'000);
        row.replace(10, 6, digits);
        std::snprintf(digits, sizeof digits, "%06u", i % 50'000);
        row.replace(16, 6, digits);
        std::snprintf(digits, sizeof digits, "%08u", i % 997);
        row.replace(22, 8, digits);
        out += row;
    }
    out += '\x1A';
    {
        std::ofstream o(file, std::ios::binary | std::ios::trunc);
        o.write(out.data(), static_cast<std::streamsize>(out.size()));
        ASSERT_TRUE(o.good());
    }
    dbf::Session session({data.toStdString()});
    auto history = session.open("HISTORY", {.alias = "", .exclusive = true});
    ASSERT_TRUE(history.ok()) << history.status().message();
    ASSERT_EQ(*(*history)->recordCount(), rows);
    for (const auto& [name, key] :
         std::vector<std::pair<std::string, std::string>>{{"HIST1", "ITEM_NO"},
                                                          {"TRX_NO", "TRX_NO"},
                                                          {"CUST_NO", "CUST_NO"},
                                                          {"CATEGORY", "CATEGORY"},
                                                          {"ITEM_TRX", "ITEM_NO+TRX_NO"},
                                                          {"TRX_CUST", "TRX_NO+CUST_NO"},
                                                          {"CAT_ITEM", "CATEGORY+ITEM_NO"}})
        ASSERT_TRUE((*history)->store().createTag({name, key, "", false, false}).ok());
    ASSERT_TRUE(session.closeAll().ok());
}

// The working set opens each main table in the order of its page; in this small shop each is
// ordered by its item number.
void addPageOrders(const QString& data) {
    dbf::Session session({data.toStdString()});
    for (const auto& [table, tag] : std::vector<std::pair<const char*, const char*>>{
             {"MERCH", "DESC0"}, {"PAWN", "VENDORNAME"}, {"LAYAWAY", "CUSTNAME"}}) {
        auto area = session.open(table, {.alias = "", .exclusive = true});
        ASSERT_TRUE(area.ok()) << table;
        ASSERT_TRUE((*area)->store().createTag({tag, "ITEM_NO", "", false, false}).ok());
        ASSERT_TRUE(session.close(table).ok());
    }
}

// Tells the parent once a watched file is taken exclusively: the ordering holds the table.
class ReportsExclusiveOpen final : public dbf::PosixEnv {
  public:
    ReportsExclusiveOpen(std::string file, kelvora::testing::Station& self)
        : file_(std::move(file)), self_(self) {}
    dbf::Status lock(int handle, const std::string& path, uint64_t start, uint64_t length,
                     dbf::LockKind kind, dbf::LockWait wait) override {
        dbf::Status locked = dbf::PosixEnv::lock(handle, path, start, length, kind, wait);
        if (locked && !reported_ && kind == dbf::LockKind::Exclusive &&
            path.find(file_) != std::string::npos) {
            reported_ = true;
            self_.report();
        }
        return locked;
    }

  private:
    std::string file_;
    kelvora::testing::Station& self_;
    bool reported_ = false;
};

// Station 1's ordering reindexes a large HISTORY (its last page) while station 2 starts: station 2
// passes over the table in its own ordering, then waits for it with a window naming it, and
// starts; it never fails with "File is in use by another".
TEST_F(StationProcesses, AStationStartingWhileAnotherReindexesHistoryWaitsAndStarts) {
    makeSecondProgramFolder();
    addPageOrders(data());
    makeLargeHistory(data(), 600'000);
    setField(program(), "LOCAL", 1, "DBRNO", num(1));        // HISTORY: reindexed at its start
    setField(secondProgram(), "LOCAL", 1, "DBRNO", num(2));  // MERCH
    kelvora::testing::Station first([&](kelvora::testing::Station& self) {
        ReportsExclusiveOpen env("HISTORY.DBF", self);
        dbf::ScopedEnv scoped(env);
        ChildStation st(program(), catalog);
        st.withTableSteps();
        return st.start();
    });
    ASSERT_TRUE(first.heard());
    kelvora::testing::Station second([&](kelvora::testing::Station&) {
        ChildStation st(secondProgram(), catalog);
        st.withTableSteps();
        const int status = st.start();
        if (status == 0 && !st.saw(kWaitingForHistory)) return kNotSeen;
        return status;
    });
    EXPECT_EQ(second.join(), 0);
    EXPECT_EQ(first.join(), 0);
}

// Station 1's Alt+5 window is open (the person has not typed the number yet): it holds no lock, so
// station 2 starts meanwhile, its start writing PARAMS (the closed days); then station 1 stores
// its number.
TEST_F(StationProcesses, AStationStartsWhileAnotherHasTheNextPawnBuyNumberWindowOpen) {
    makeSecondProgramFolder();
    kelvora::testing::Station first([&](kelvora::testing::Station& self) {
        ChildStation st(program(), catalog);
        if (st.start() != 0) return 1;
        st.ui.onInput = [&] {
            self.report();
            self.await();  // the person types while station 2 starts
        };
        st.scripted.expectInput(QStringLiteral("Enter next No. - TAB to save, ESC to exit"),
                                QStringLiteral("Pawnbuy_no"), QStringLiteral("42"));
        auto stored = UDPbNo(st.state);
        return stored.ok() && *stored && st.scripted.verifyDone() ? 0 : kNotSeen;
    });
    ASSERT_TRUE(first.heard());
    kelvora::testing::Station second([&](kelvora::testing::Station&) {
        ChildStation st(secondProgram(), catalog);
        LibraryServices library(st.state);
        connectLibraryHooks(st.state, library);
        return st.start();
    });
    EXPECT_EQ(second.join(), 0);
    first.tell();
    EXPECT_EQ(first.join(), 0);
    EXPECT_EQ(fieldOf(data(), "PARAMS", 1, "PAWNBUY_NO"), num(42));
}

// Station 1's shop parameters form has unsaved changes: it holds the PARAMS row. Station 2's start
// recounts the closed days: when the stored count is today's it writes nothing and starts at once;
// else it waits for the row with a window naming the table (repainting), then writes.
struct HeldParamsCase {
    const char* name;
    int storedSkipDays;  // today's count is 0 (no closed weekdays)
    bool waits;
};

class StartWhileParamsHeld : public StationProcesses,
                             public ::testing::WithParamInterface<HeldParamsCase> {};

TEST_P(StartWhileParamsHeld, StartsAtOnceOrWaitsForTheRowWithAWindow) {
    const HeldParamsCase& c = GetParam();
    makeSecondProgramFolder();
    setField(data(), "PARAMS", 1, "HOLIDAYS", num(0));
    setField(data(), "PARAMS", 1, "SKIPDAYS", num(c.storedSkipDays));
    kelvora::testing::Station first([&](kelvora::testing::Station& self) {
        dbf::Session session({data().toStdString()});
        auto params = session.open("PARAMS");
        if (!params || !(*params)->lockRecord(1, dbf::LockWait::OneTry).ok()) return 1;
        self.report();
        self.await();  // OK or Cancel in the form
        (*params)->unlockAll();
        return 0;
    });
    ASSERT_TRUE(first.heard());
    kelvora::testing::Station second([&](kelvora::testing::Station& self) {
        ChildStation st(secondProgram(), catalog);
        LibraryServices library(st.state);
        connectLibraryHooks(st.state, library);
        st.ui.onProgress = [&](const QString& text) {
            if (text == QLatin1String(kWaitingForParams)) self.report();
        };
        const int status = st.start();
        if (status == 0 && c.waits != st.showed(kWaitingForParams)) return kNotSeen;
        return status;
    });
    if (c.waits) {
        ASSERT_TRUE(second.heard());
        first.tell();
    }
    EXPECT_EQ(second.join(), 0);
    if (!c.waits) first.tell();
    EXPECT_EQ(first.join(), 0);
    EXPECT_EQ(fieldOf(data(), "PARAMS", 1, "SKIPDAYS"), num(0));
}

INSTANTIATE_TEST_SUITE_P(Cases, StartWhileParamsHeld,
                         ::testing::Values(HeldParamsCase{"TodaysCountStored", 0, false},
                                           HeldParamsCase{"CountOfAnotherDay", 5, true}),
                         [](const ::testing::TestParamInfo<HeldParamsCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kelvora::core
