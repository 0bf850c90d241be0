// The start's soft-lock clean-up over a catalogued HISTORY: the ordering adds the HELDBY tag to an
// index that lacks it; the clean-up then reads and locks only the rows this station holds, takes no
// table lock, and waits with the window for a row another station has locked.

#include "core/soft_lock_cleanup.h"

#include <filesystem>
#include <mutex>
#include <set>

#include "core/open_dats.h"
#include "hooked_ui.h"
#include "platform/dbf/lock_scheme.h"
#include "repair_test_support.h"
#include "support/stations.h"

namespace kelvora::core {
namespace {

using namespace testing;

constexpr int kRows = 200;
constexpr int kStation = 3;
const std::set<uint32_t> kHeldHere = {17, 90, 150};  // 150 is deleted
constexpr uint32_t kHeldElsewhere = 40;              // by station 2

// Records the row reads and the locks asked for on one file.
class RecordingEnv : public dbf::PosixEnv {
  public:
    explicit RecordingEnv(std::string file) : file_(std::move(file)) {}

    dbf::Result<size_t> readAt(int handle, const std::string& path, uint64_t offset, void* data,
                               size_t size) override {
        if (path.find(file_) != std::string::npos) {
            std::lock_guard lock(mutex_);
            reads.push_back(offset);
        }
        return PosixEnv::readAt(handle, path, offset, data, size);
    }
    dbf::Status lock(int handle, const std::string& path, uint64_t start, uint64_t length,
                     dbf::LockKind kind, dbf::LockWait wait) override {
        if (path.find(file_) != std::string::npos) {
            std::lock_guard lock(mutex_);
            locks.emplace_back(start, length);
        }
        return PosixEnv::lock(handle, path, start, length, kind, wait);
    }

    std::vector<uint64_t> reads;
    std::vector<std::pair<uint64_t, uint64_t>> locks;

  private:
    std::string file_;
    std::mutex mutex_;
};

class SoftLockCleanupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        station_ = std::make_unique<Station>(dir_.path());
        createCatalogue(*station_);
        createCatalogued(*station_, "HISTORY", {{"ITEM_NO", 'C', 7, 0}, {"TRXSTN", 'N', 2, 0}},
                         {{"ITEM_NO", "ITEM_NO", "", false, false}});
        auto area = station_->db.open("HISTORY");
        ASSERT_TRUE(area.ok());
        for (uint32_t r = 1; r <= kRows; ++r) {
            const int holder = kHeldHere.count(r) ? kStation : (r == kHeldElsewhere ? 2 : 0);
            ASSERT_TRUE((*area)->appendBlank().ok());
            ASSERT_TRUE((*area)
                            ->replace({{"item_no", dbf::Value::character(itemNo(int(r)))},
                                       {"trxstn", dbf::Value::number(holder)}})
                            .ok());
        }
        ASSERT_TRUE((*area)->goTo(150).ok());
        ASSERT_TRUE((*area)->deleteRow().ok());
        ASSERT_TRUE(station_->db.closeAll().ok());
    }

    bool hasTag() {
        dbf::Session s({dir_.path()});
        auto a = s.open("HISTORY");
        return a.ok() && (*a)->store().findOrder(kSoftLockTag) != nullptr;
    }

    // The holder and deletion mark of row `recno`, read afresh.
    std::pair<int, bool> row(uint32_t recno) {
        dbf::Session s({dir_.path()});
        auto a = s.open("HISTORY");
        EXPECT_TRUE(a.ok());
        EXPECT_TRUE((*a)->goTo(recno).ok());
        return {static_cast<int>((*a)->field("trxstn")->number()), (*a)->deleted()};
    }

    void expectOnlyThisStationsRowsFreed() {
        for (uint32_t r : kHeldHere)
            EXPECT_EQ(row(r), std::make_pair(0, r == 150)) << r;
        EXPECT_EQ(row(kHeldElsewhere), std::make_pair(2, false));
    }

    TempFolder dir_;
    std::unique_ptr<Station> station_;
};

TEST_F(SoftLockCleanupTest, TheOrderingAddsTheTagToAnIndexThatLacksItOnce) {
    EXPECT_FALSE(hasTag());
    EXPECT_TRUE(orderMainTables(station_->rs, 0));
    EXPECT_TRUE(hasTag());
    EXPECT_TRUE(orderMainTables(station_->rs, 1));  // the reindex keeps it
    dbf::Session s({dir_.path()});
    auto a = s.open("HISTORY");
    ASSERT_TRUE(a.ok());
    EXPECT_EQ((*a)->store().tags().size(), 2u);
    EXPECT_TRUE(station_->ui.verifyDone());
}

// The catalogue's index image is older than the tag: the repair puts back an index without it, and
// the same ordering adds it again.
TEST_F(SoftLockCleanupTest, AnIndexTheRepairPutsBackGetsTheTagAtTheSameOrdering) {
    std::filesystem::remove(dir_ / "HISTORY.CDX");
    EXPECT_TRUE(orderMainTables(station_->rs, 0));
    EXPECT_TRUE(station_->ui.verifyDone());
    EXPECT_TRUE(hasTag());
}

TEST_F(SoftLockCleanupTest, ReadsAndLocksOnlyTheRowsThisStationHolds) {
    ASSERT_TRUE(orderMainTables(station_->rs, 0));
    ASSERT_TRUE(station_->db.closeAll().ok());
    uint32_t headerLength = 0, recordLength = 0;
    {
        auto t = dbf::Table::open(dir_ / "HISTORY.DBF", {.withoutIndex = true});
        ASSERT_TRUE(t.ok());
        headerLength = t->header().headerLength;
        recordLength = t->recordLength();
    }
    RecordingEnv env("HISTORY.DBF");
    {
        dbf::ScopedEnv scoped(env);
        clearStationSoftLocks(station_->rs, kStation);
        ASSERT_TRUE(station_->db.closeAll().ok());
    }
    EXPECT_TRUE(station_->ui.verifyDone());
    expectOnlyThisStationsRowsFreed();
    std::set<uint32_t> read;
    for (uint64_t offset : env.reads)
        if (offset >= headerLength)
            read.insert(static_cast<uint32_t>((offset - headerLength) / recordLength + 1));
    std::set<uint32_t> locked;
    for (const auto& [start, length] : env.locks) {
        EXPECT_NE(start, dbf::lock_scheme::kFileLockStart) << "a table lock";
        if (length == 1 && start < dbf::lock_scheme::kHeaderByte &&
            start >= dbf::lock_scheme::kFileLockStart)
            locked.insert(static_cast<uint32_t>(dbf::lock_scheme::kHeaderByte - start));
    }
    EXPECT_EQ(locked, kHeldHere);
    // The held rows, and the row the table opens on.
    read.erase(1);
    EXPECT_EQ(read, kHeldHere);
}

// Another station keeps row 90 locked (a form open on it): the clean-up waits with the window
// naming the table, and frees the row once it is let go.
TEST_F(SoftLockCleanupTest, ARowAnotherStationHasLockedIsWaitedForWithTheWindow) {
    ASSERT_TRUE(orderMainTables(station_->rs, 0));
    ASSERT_TRUE(station_->db.closeAll().ok());
    kelvora::testing::Station other([&](kelvora::testing::Station& self) {
        dbf::Session s({dir_.path()});
        auto a = s.open("HISTORY");
        if (!a || !(*a)->lockRecord(90, dbf::LockWait::OneTry)) return 1;
        self.report();
        self.await();
        (*a)->unlockAll();
        self.report();
        self.await();
        return 0;
    });
    ASSERT_TRUE(other.heard());
    HookedUi hooked(station_->ui);
    RunState rs(hooked, station_->clock, station_->db);
    rs.datapath = station_->rs.datapath;
    bool waited = false;
    hooked.onProgress = [&](const QString& text) {
        if (text != QStringLiteral("Waiting for HISTORY, in use at another station...")) return;
        waited = true;
        other.tell();
        EXPECT_TRUE(other.heard());
    };
    clearStationSoftLocks(rs, kStation);
    ASSERT_TRUE(station_->db.closeAll().ok());
    EXPECT_TRUE(waited);
    EXPECT_EQ(other.join(), 0);
    expectOnlyThisStationsRowsFreed();
}

}  // namespace
}  // namespace kelvora::core
