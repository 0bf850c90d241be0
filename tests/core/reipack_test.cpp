// Pack and reindex of the catalogued tables, with another station holding one of them open.

#include "core/reipack.h"

#include <sys/wait.h>
#include <unistd.h>

#include "platform/ui/form.h"
#include "repair_test_support.h"

namespace kelvora::core {
namespace {

using namespace testing;

// Gives each test a fresh folder with a catalogue, a MERCH table and a PAWN table on disk. The
// tests pack through st_ and then check the result with separate sessions or by comparing file
// bytes.
class ReipackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        st_ = std::make_unique<Station>(dir_.path());
        createCatalogue(*st_);
        createCatalogued(*st_, "MERCH", merchFields(), {{"ITEM_NO", "ITEM_NO", "", false, false}});
        createCatalogued(*st_, "PAWN", {{"TRX_NO", 'C', 6, 0}, {"QTY", 'N', 3, 0}},
                         {{"TRX_NO", "TRX_NO", "", false, false}});
        auto merch = st_->db.open("MERCH");
        ASSERT_TRUE(merch.ok());
        // Items 1..8 with qty 0,1,2,0,1,2,...; item 1 (the miscellaneous item) has qty 0.
        for (int i = 1; i <= 8; ++i) {
            ASSERT_TRUE((*merch)->appendBlank().ok());
            // Writes to the row just appended. The quantity is (i - 1) % 3, so items 1, 4 and 7
            // have no stock.
            ASSERT_TRUE((*merch)
                            ->replace({{"item_no", dbf::Value::character(itemNo(i))},
                                       {"qty", dbf::Value::number((i - 1) % 3)},
                                       {"notes", dbf::Value::character("n" + itemNo(i))}})
                            .ok());
        }
        ASSERT_TRUE((*merch)->goTo(3).ok());
        ASSERT_TRUE((*merch)->deleteRow().ok());  // item 3, qty 2: gone by its mark
        auto pawn = st_->db.open("PAWN");
        ASSERT_TRUE(pawn.ok());
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE((*pawn)->appendBlank().ok());
            ASSERT_TRUE((*pawn)->replace("qty", dbf::Value::number(0)).ok());
        }
        // The last appended row is still the current one, so this marks row 3 and leaves two live
        // rows.
        ASSERT_TRUE((*pawn)->deleteRow().ok());
        // Closes this station's own tables, so that a table found in use later is held by another
        // station.
        ASSERT_TRUE(st_->db.closeAll().ok());
        st_->ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& f) { f.done(0); });
    }

    // Reads the items through a new session in ITEM_NO order, which exercises the rebuilt index
    // too. It returns a value, so ASSERT cannot be used; a failed open gives an empty list.
    std::vector<std::string> merchItems() {
        dbf::Session s({dir_.path()});
        auto a = s.open("MERCH");
        EXPECT_TRUE(a.ok());
        std::vector<std::string> items;
        if (!a) return items;
        EXPECT_TRUE((*a)->setOrder("ITEM_NO").ok());
        EXPECT_TRUE((*a)->goTop().ok());
        while (!(*a)->eof()) {
            EXPECT_FALSE((*a)->deleted());
            items.push_back((*a)->field("item_no")->bytes());
            EXPECT_TRUE((*a)->skip().ok());
        }
        return items;
    }

    // Declared before the station, so the folder outlives it on destruction.
    TempFolder dir_;
    std::unique_ptr<Station> st_;
};

// Of items 1 to 8, item 3 was deleted and items 4 and 7 have quantity 0. Item 1 also has 0 but is
// kept as the miscellaneous item.
const std::vector<std::string> kKeptItems = {"0000001", "0000002", "0000005", "0000006", "0000008"};

TEST_F(ReipackTest, PacksEveryTableAndDropsEmptyStockButTheMiscellaneousItem) {
    EXPECT_TRUE(Reipack(st_->rs));
    EXPECT_TRUE(st_->ui.verifyDone());
    EXPECT_EQ(merchItems(), kKeptItems);
    dbf::Session s({dir_.path()});
    auto pawn = s.open("PAWN");
    ASSERT_TRUE(pawn.ok());
    EXPECT_EQ(*(*pawn)->recordCount(), 2u);  // qty 0 rows stay in PAWN; the deleted one goes
    EXPECT_TRUE(st_->ui.transcript()
                    .join(QStringLiteral("\n"))
                    .contains(QStringLiteral("Packing/Reindexing MERCH file!")));
}

TEST_F(ReipackTest, ATableHeldOpenByAnotherStationIsLeftUntouchedAndNamed) {
    // One pipe for each direction: the child reports that it holds PAWN, and the parent later
    // tells it to let go.
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    // The child opens PAWN itself after the fork, as a station of its own. It must leave through
    // _exit, or it would go on running the parent's test.
    if (child == 0) {
        ::alarm(30);  // never outlive a parent that failed before letting us go
        dbf::Session other({dir_.path()});
        auto a = other.open("PAWN");
        // An 'x' tells the parent that the open failed, so it does not wait for a byte that never
        // comes.
        const char ready = a ? 'r' : 'x';
        (void)::write(toParent[1], &ready, 1);
        char go = 0;
        (void)::read(toChild[0], &go, 1);
        ::_exit(0);
    }
    char ready = 0;
    // Blocks until the child has reported, so the pack cannot start before PAWN is held.
    ASSERT_EQ(::read(toParent[0], &ready, 1), 1);
    ASSERT_EQ(ready, 'r');
    const std::string pawnBefore = fileBytes(dir_ / "PAWN.DBF");
    const std::string cdxBefore = fileBytes(dir_ / "PAWN.CDX");

    st_->ui.expectBox(
        QStringLiteral("These files could not be packed or reindexed (in use or damaged): PAWN"),
        QStringLiteral("Notice:"));
    const ReipackResult result = reipackTables(st_->rs);
    // The child is released and reaped before the checks below, so a failed check does not leave
    // it waiting.
    const char go = 'g';
    (void)::write(toChild[1], &go, 1);
    int status = 0;
    ::waitpid(child, &status, 0);

    EXPECT_FALSE(result.done);
    EXPECT_EQ(result.skipped, (std::vector<std::string>{"PAWN"}));
    EXPECT_TRUE(st_->ui.verifyDone());
    EXPECT_EQ(fileBytes(dir_ / "PAWN.DBF"), pawnBefore);
    EXPECT_EQ(fileBytes(dir_ / "PAWN.CDX"), cdxBefore);
    // One skipped table does not stop the rest: MERCH is still packed although done is false.
    EXPECT_EQ(merchItems(), kKeptItems);
}

TEST_F(ReipackTest, RefusedWhileTwoUsersAreLoggedIn) {
    auto statlog = dbf::Table::create(dir_ / "STATLOG", {{"USER_NO", 'N', 3, 0}});
    ASSERT_TRUE(statlog.ok());
    // Two of the three rows hold a user number other than 0, which makes two users logged in.
    for (int u : {4, 0, 7}) {
        auto r = statlog->appendBlank();
        ASSERT_TRUE(r.ok());
        ASSERT_TRUE(statlog->replace(*r, 0, dbf::Value::number(u)).ok());
    }
    ASSERT_TRUE(statlog->close().ok());
    const std::string before = fileBytes(dir_ / "MERCH.DBF");
    st_->ui.expectBox(
        QStringLiteral("Cannot proceed! More than one user logged in or improperly shutdown!"),
        QStringLiteral("Notice:"));
    EXPECT_FALSE(Reipack(st_->rs));
    EXPECT_TRUE(st_->ui.verifyDone());
    // Unchanged bytes show that the refusal comes before MERCH is touched.
    EXPECT_EQ(fileBytes(dir_ / "MERCH.DBF"), before);
}

}  // namespace
}  // namespace kelvora::core
