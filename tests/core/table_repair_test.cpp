// Start-up ordering and repair of damaged tables from the catalogue, on real files: each kind of
// damage is made to a catalogued MERCH and start-up must leave it whole and usable, or end with
// the damage box; two stations starting together on a damaged table never repair it twice.

#include "core/table_repair.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <iostream>

#include "core/open_dats.h"
#include "core/rebuild_catalog.h"
#include "core/soft_lock_cleanup.h"
#include "core/table_access.h"
#include "hooked_ui.h"
#include "platform/dbf/cdx_index.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/replace_file.h"
#include "repair_test_support.h"
#include "support/fault_env.h"
#include "support/stations.h"

namespace kelvora::core {
namespace {

using namespace testing;
using dbf::ErrorCode;

class RepairTest : public ::testing::Test {
  protected:
    void SetUp() override {
        station_ = std::make_unique<Station>(dir_.path());
        createCatalogue(*station_);
        createCatalogued(*station_, "MERCH", merchFields(),
                         {{"ITEM_NO", "ITEM_NO", "", false, false},
                          {"DESC0", "UPPER(DESC0)", "", false, false}});
        auto area = station_->db.open("MERCH");
        ASSERT_TRUE(area.ok());
        for (int i = 1; i <= kRows; ++i) {
            ASSERT_TRUE((*area)->appendBlank().ok());
            ASSERT_TRUE(
                (*area)
                    ->replace({{"item_no", dbf::Value::character(itemNo(i))},
                               {"desc0", dbf::Value::character("ring " + itemNo(kRows - i))},
                               {"qty", dbf::Value::number(i % 3)},
                               {"notes", dbf::Value::character("note " + std::to_string(i))}})
                    .ok());
        }
        ASSERT_TRUE(station_->db.closeAll().ok());
    }

    ErrorCode openCode(const std::string& name) {
        dbf::Session s({dir_.path()});
        auto a = s.open(name, {.alias = "", .exclusive = true});
        return a.code();
    }

    // MERCH opens with its index; every row is there and found through both tags.
    void expectMerchWhole(int rows, bool memosKept) {
        dbf::Session s({dir_.path()});
        auto a = s.open("MERCH");
        ASSERT_TRUE(a.ok()) << a.status().message();
        auto count = (*a)->recordCount();
        ASSERT_TRUE(count.ok());
        EXPECT_EQ(*count, static_cast<uint32_t>(rows));
        ASSERT_TRUE((*a)->setOrder("ITEM_NO").ok());
        for (int i = 1; i <= rows; ++i) {
            auto found = (*a)->seek(dbf::Value::character(itemNo(i)));
            ASSERT_TRUE(found.ok());
            EXPECT_TRUE(*found) << itemNo(i);
            auto notes = (*a)->field("notes");
            ASSERT_TRUE(notes.ok());
            EXPECT_EQ(notes->bytes(), memosKept ? "note " + std::to_string(i) : "");
        }
        ASSERT_TRUE((*a)->setOrder("DESC0").ok());
        auto found = (*a)->seek(dbf::Value::character("RING " + itemNo(kRows - 1)));
        ASSERT_TRUE(found.ok());
        EXPECT_TRUE(*found);
    }

    static constexpr int kRows = 12;
    TempFolder dir_;
    std::unique_ptr<Station> station_;
};

struct Damage {
    const char* name;
    ErrorCode code;
    int rowsAfter;
    bool memosKept;
    std::function<void(const TempFolder&)> make;
    const char* lost = "";  // what the repair says it could not keep ("" when nothing)
};

void truncateBy(const std::string& path, int bytes) {
    std::string b = fileBytes(path);
    b.resize(b.size() - static_cast<size_t>(bytes));
    writeBytes(path, b);
}

void setHeaderCount(const std::string& path, uint32_t count) {
    std::string b = fileBytes(path);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    writeBytes(path, b);
}

const Damage kDamages[] = {
    {"IndexFileDeleted", ErrorCode::IndexMissing, 12, true,
     [](const TempFolder& d) { std::filesystem::remove(d / "MERCH.CDX"); }},
    // The last row cut in half (and the end byte gone): the header still counts 12.
    {"TableTruncated", ErrorCode::TableDamaged, 11, true,
     [](const TempFolder& d) { truncateBy(d / "MERCH.DBF", 1 + 20); },
     "MERCH: 11 of 12 rows and 11 of 11 memos recovered"},
    // The file cannot tell rows cut off at a row's end from a count that was wrong: it says so.
    {"HeaderCountTooHigh", ErrorCode::TableDamaged, 12, true,
     [](const TempFolder& d) { setHeaderCount(d / "MERCH.DBF", 17); },
     "MERCH: 12 of 17 rows and 12 of 12 memos recovered"},
    {"HeaderCountTooLow", ErrorCode::TableDamaged, 12, true,
     [](const TempFolder& d) { setHeaderCount(d / "MERCH.DBF", 3); }},
    // The memos are kept: the block size is found from the blocks themselves.
    {"MemoHeaderCorrupt", ErrorCode::MemoInvalid, 12, true,
     [](const TempFolder& d) {
         std::string b = fileBytes(d / "MERCH.FPT");
         b[6] = b[7] = '\0';  // block size 0
         b[0] = b[1] = b[2] = b[3] = '\xFF';
         writeBytes(d / "MERCH.FPT", b);
     }},
    {"MemoFileDeleted", ErrorCode::MemoInvalid, 12, false,
     [](const TempFolder& d) { std::filesystem::remove(d / "MERCH.FPT"); },
     "MERCH: 12 of 12 rows and 0 of 12 memos recovered"},
    {"NotATable", ErrorCode::NotATable, 12, true,
     [](const TempFolder& d) {
         std::string b = fileBytes(d / "MERCH.DBF");
         b[10] = b[11] = '\0';  // record length 0
         b[8] = b[9] = '\0';    // header length 0
         writeBytes(d / "MERCH.DBF", b);
     }},
    // An index whose tag names a field the table does not have.
    {"IndexOfAnotherTable", ErrorCode::IndexMismatch, 12, true,
     [](const TempFolder& d) {
         dbf::CdxTagDef tag;
         tag.name = "OTHER";
         tag.keyExpression = "NOSUCH";
         tag.keyLength = 8;
         auto image = dbf::CdxIndex::imageOf({tag});
         ASSERT_TRUE(image.ok());
         writeBytes(d / "MERCH.CDX", *image);
     }},
};

// The repair's loss notice was shown: what it kept, where the copies are and the room they take.
void expectLossNotice(const Station& st, const char* lost, const std::string& damagedFolder) {
    const QString seen = st.ui.transcript().join(QStringLiteral("\n"));
    const QString folder = QString::fromStdString(damagedFolder);
    EXPECT_TRUE(seen.contains(QStringLiteral("box \"Notice!\" \"") + QString::fromLatin1(lost) +
                              QStringLiteral("; the damaged files are kept in ") + folder))
        << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("Copies of damaged files kept in ") + folder +
                              QStringLiteral(": ")))
        << seen.toStdString();
}

class DamageTest : public RepairTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamageTest, StartUpRepairsTheTableFromTheCatalogue) {
    const Damage& damage = GetParam();
    damage.make(dir_);
    ASSERT_EQ(openCode("MERCH"), damage.code);
    if (*damage.lost) station_->ui.expectBoxTitled(QStringLiteral("Notice!"));

    EXPECT_TRUE(orderMainTables(station_->rs, 1));
    EXPECT_EQ(station_->endedWith, -1);
    EXPECT_TRUE(station_->ui.verifyDone());
    if (*damage.lost) expectLossNotice(*station_, damage.lost, dir_ / "damaged");
    expectMerchWhole(damage.rowsAfter, damage.memosKept);
    // Nothing of the repair is left beside the table.
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
        const std::string n = e.path().filename().string();
        EXPECT_TRUE(n == "MERCH.DBF" || n == "MERCH.FPT" || n == "MERCH.CDX" ||
                    n == "REBUILD.DBF" || n == "REBUILD.FPT" || n == "damaged")
            << n;
    }
    // The damaged files were kept as they were, under dated names.
    bool keptTable = false;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "damaged"))
        keptTable = keptTable || e.path().filename().string().rfind("MERCH.DBF.", 0) == 0;
    EXPECT_TRUE(keptTable);
}

INSTANTIATE_TEST_SUITE_P(Codes, DamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RepairTest, TableMissingFromTheCatalogueEndsWithTheDamageBox) {
    auto pawn = dbf::Table::create(dir_ / "PAWN", {{"TRX_NO", 'C', 6, 0}});
    ASSERT_TRUE(pawn.ok());
    ASSERT_TRUE(pawn->appendBlank().ok());
    ASSERT_TRUE(pawn->close().ok());
    setHeaderCount(dir_ / "PAWN.DBF", 9);
    const std::string before = fileBytes(dir_ / "PAWN.DBF");

    station_->ui.expectBox(QStringLiteral("Rebuildats error! PAWN Not in Rebuild"),
                           QStringLiteral("Notice!"));
    station_->ui.expectBox(
        QStringLiteral("PAWN file was damaged beyond repair - cannot continue.\n"
                       "Please restore from backup and add missing transactions!"),
        QStringLiteral("Kelvora file damage notice!"));
    EXPECT_THROW((void)orderMainTables(station_->rs, 1), ProgramEnded);
    EXPECT_EQ(station_->endedWith, 1);
    EXPECT_TRUE(station_->ui.verifyDone());
    EXPECT_EQ(fileBytes(dir_ / "PAWN.DBF"), before);
}

TEST_F(RepairTest, CatalogueRowsMatchTheWholeFileName) {
    // A row for "XMERCH.DBF" must not serve MERCH, nor "MERCH.DBF" serve "ERCH".
    Station& st = *station_;
    EXPECT_EQ(catalogueFileName(" merch "), "MERCH.DBF");
    EXPECT_EQ(catalogueFileName("Merch.dbf"), "MERCH.DBF");
    auto t = dbf::Table::create(dir_ / "ERCH", {{"A", 'C', 2, 0}});
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t->close().ok());
    setHeaderCount(dir_ / "ERCH.DBF", 4);
    st.ui.expectBox(QStringLiteral("Rebuildats error! ERCH Not in Rebuild"),
                    QStringLiteral("Notice!"));
    EXPECT_FALSE(rebuildats(st.rs, "ERCH"));
    EXPECT_TRUE(st.ui.verifyDone());
}

TEST_F(RepairTest, RegisteringATableTwiceLeavesOneRow) {
    Station& st = *station_;
    createCatalogued(st, "AMD", {{"WHEN", 'C', 10, 0}}, {{"WHEN", "WHEN", "", false, false}});
    createCatalogued(st, "CDI", {{"AMT", 'N', 8, 2}}, {});
    auto area = st.db.open("AMD", {.alias = "", .exclusive = true});
    ASSERT_TRUE(area.ok());
    ASSERT_TRUE(rebuildinsert(st.rs, "amd.dbf").ok());
    auto cat = st.db.open("REBUILD");
    ASSERT_TRUE(cat.ok());
    auto rows = readCatalogue(**cat);
    ASSERT_TRUE(rows.ok());
    std::vector<std::string> names;
    for (const auto& r : *rows)
        names.push_back(r.fileName);
    EXPECT_EQ(names, (std::vector<std::string>{"RECOVER.FXP", "MERCH.DBF", "CDI.DBF", "AMD.DBF"}));
    EXPECT_EQ(rows->back().tagCount, 1);
    EXPECT_EQ(rows->back().tagList, "WHEN;WHEN;;");
    EXPECT_EQ(rows->back().recOpts.substr(0, 2), "/Q");
    EXPECT_EQ(rows->back().definition, "WHEN,C,10,0");
}

TEST_F(RepairTest, ATableOpenElsewhereIsPassedOverUntouched) {
    setHeaderCount(dir_ / "MERCH.DBF", 30);
    const std::string before = fileBytes(dir_ / "MERCH.DBF");
    auto held = dbf::File::open(dir_ / "MERCH.DBF", dbf::File::Access::ReadWrite);
    ASSERT_TRUE(held.ok());
    // Another station's shared open: the byte every exclusive open needs.
    ASSERT_TRUE(held->lock(0x7FFFFFFF, 1, dbf::LockKind::Shared, dbf::LockWait::OneTry).ok());
    kelvora::testing::FaultEnv quick;  // its waits between tries take no time
    dbf::ScopedEnv scoped(quick);
    EXPECT_EQ(recoverTable(dir_ / "MERCH.DBF", merchFields()).code(), ErrorCode::InUse);
    EXPECT_GE(quick.waited(), std::chrono::seconds(4));
    EXPECT_TRUE(orderMainTables(station_->rs, 2));
    EXPECT_EQ(fileBytes(dir_ / "MERCH.DBF"), before);
}

TEST_F(RepairTest, WithoutAStoredDefinitionTheTablesOwnHeaderIsTrusted) {
    setHeaderCount(dir_ / "MERCH.DBF", 2);
    auto rows = recoverTable(dir_ / "MERCH.DBF", {});
    ASSERT_TRUE(rows.ok()) << rows.status().message();
    EXPECT_EQ(*rows, static_cast<uint32_t>(kRows));
    // A header that does not read cannot be rebuilt without the definition.
    std::string b = fileBytes(dir_ / "MERCH.DBF");
    b[8] = b[9] = b[10] = b[11] = '\0';
    writeBytes(dir_ / "MERCH.DBF", b);
    EXPECT_FALSE(recoverTable(dir_ / "MERCH.DBF", {}).ok());
    EXPECT_EQ(fileBytes(dir_ / "MERCH.DBF"), b);  // left as it was
}

// The repair failed at each of its writes, syncs and renames in turn (once alone, once with every
// later one failing too, as when the share is lost): it reports the failure, nothing of the
// attempt is left beside MERCH's files, and the next repair makes the table whole. (A failure
// between the renames of the three files leaves them neither as they were nor repaired.)
TEST_F(RepairTest, ARepairFailedAtAnyWriteLeavesTheTableForTheNextRepair) {
    setHeaderCount(dir_ / "MERCH.DBF", 3);
    const std::vector<std::string> files{"MERCH.DBF", "MERCH.FPT", "MERCH.CDX"};
    std::vector<std::string> damaged;
    for (const auto& f : files)
        damaged.push_back(fileBytes(dir_ / f));
    auto restoreDamaged = [&] {
        for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
            if (e.path().filename().string().rfind("MERCH.", 0) == 0)
                std::filesystem::remove(e.path());
        for (size_t i = 0; i < files.size(); ++i)
            writeBytes(dir_ / files[i], damaged[i]);
    };
    kelvora::testing::FaultEnv env;
    env.watch(dir_ / "MERCH");
    int points = 0;
    {
        dbf::ScopedEnv scoped(env);
        ASSERT_TRUE(rebuildats(station_->rs, "MERCH"));
        points = env.points();
    }
    ASSERT_GT(points, 0);
    std::cout << "table repair: " << points << " fault points\n";
    for (bool everyLater : {false, true}) {
        for (int n = 1; n <= points; ++n) {
            SCOPED_TRACE((everyLater ? "from point " : "only point ") + std::to_string(n));
            restoreDamaged();
            bool repaired = false;
            {
                dbf::ScopedEnv scoped(env);
                env.failAt(n, everyLater);
                repaired = rebuildats(station_->rs, "MERCH");
                ASSERT_TRUE(env.failed());
            }
            EXPECT_FALSE(repaired) << "a failed repair was reported as done";
            for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
                const std::string name = e.path().filename().string();
                EXPECT_TRUE(std::find(files.begin(), files.end(), name) != files.end() ||
                            name.rfind("REBUILD.", 0) == 0 || name == "damaged")
                    << name << " left beside the table";
            }
            ASSERT_TRUE(rebuildats(station_->rs, "MERCH"));
            expectMerchWhole(kRows, true);
            if (HasFailure()) return;
        }
    }
}

// Anyone who can write to the shared folder could plant MERCH.CDX as a link to a file elsewhere:
// the repair replaces the link by the rebuilt index and leaves the link's target as it was.
TEST_F(RepairTest, TheRepairReplacesAPlantedLinkInsteadOfWritingThroughIt) {
    TempFolder elsewhere;
    const std::string victim = elsewhere / "victim";
    writeBytes(victim, "precious");
    std::filesystem::remove(dir_ / "MERCH.CDX");
    std::filesystem::create_symlink(victim, dir_ / "MERCH.CDX");
    setHeaderCount(dir_ / "MERCH.DBF", 5);
    EXPECT_TRUE(orderMainTables(station_->rs, 1));
    EXPECT_EQ(fileBytes(victim), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(dir_ / "MERCH.CDX"));
    expectMerchWhole(kRows, true);
}

// What a replacement left when its process died (kill -9 during a repair) goes at the next
// ordering, but only the program's own names, and only while no station holds the table.
TEST_F(RepairTest, TheOrderingRemovesLeftoversOfADeadReplacementOnly) {
    const std::vector<std::string> leftovers{"MERCH.DBF.new4242", "merch.fpt.NEW4242-3",
                                             "MERCH.CDX.tmp17-1"};
    const std::vector<std::string> others{"MERCH.DBF.newer", "MERCH.DBF.new42x", "MERCH.TXT.tmp1",
                                          "PAWN.DBF.new4242", "MERCH.DBF.pack"};
    for (const auto& n : leftovers)
        writeBytes(dir_ / n, "left");
    for (const auto& n : others)
        writeBytes(dir_ / n, "other");
    {
        auto held = dbf::Table::open(dir_ / "MERCH.DBF");  // another station has MERCH open
        ASSERT_TRUE(held.ok());
        EXPECT_TRUE(orderMainTables(station_->rs, 0));
        for (const auto& n : leftovers)
            EXPECT_TRUE(std::filesystem::exists(dir_ / n)) << n;
    }
    EXPECT_TRUE(orderMainTables(station_->rs, 0));
    for (const auto& n : leftovers)
        EXPECT_FALSE(std::filesystem::exists(dir_ / n)) << n;
    for (const auto& n : others)
        EXPECT_TRUE(std::filesystem::exists(dir_ / n)) << n;
    expectMerchWhole(kRows, true);
}

// Files at the names the repair would write its new table and memo under (left by a killed
// repair of a process that had this one's number) are passed over; once the repair is done they
// go, but a link or a folder under such a name stays, and so does what the link leads to.
TEST_F(RepairTest, NamesInTheWayOfTheRepairArePassedOverAndGoOnceItIsDone) {
    const std::string probe = dbf::besideName("X", "new");  // "X.new<pid>-<n>"
    const size_t dash = probe.rfind('-');
    const std::string kind = probe.substr(2, dash - 2);
    const int next = std::stoi(probe.substr(dash + 1)) + 1;
    auto nameAt = [&](const char* file, int n) {
        return std::string(file) + "." + kind + "-" + std::to_string(n);
    };
    std::vector<std::string> planted;
    for (int n = next; n < next + 40; ++n)
        for (const char* file : {"MERCH.DBF", "MERCH.FPT"}) {
            planted.push_back(nameAt(file, n));
            writeBytes(dir_ / planted.back(), "in the way");
        }
    TempFolder elsewhere;
    const std::string victim = elsewhere / "victim";
    writeBytes(victim, "precious");
    const std::string link = nameAt("MERCH.DBF", next + 40);
    const std::string folder = nameAt("MERCH.FPT", next + 40);
    std::filesystem::create_symlink(victim, dir_ / link);
    std::filesystem::create_directory(dir_ / folder);
    std::string memo = fileBytes(dir_ / "MERCH.FPT");
    memo[6] = memo[7] = '\0';  // both files are written anew
    writeBytes(dir_ / "MERCH.FPT", memo);
    ASSERT_EQ(openCode("MERCH"), ErrorCode::MemoInvalid);

    EXPECT_TRUE(orderMainTables(station_->rs, 1));
    EXPECT_EQ(station_->endedWith, -1);
    EXPECT_TRUE(station_->ui.verifyDone());
    expectMerchWhole(kRows, true);
    for (const auto& n : planted)
        EXPECT_FALSE(std::filesystem::exists(dir_ / n)) << n;
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / link));
    EXPECT_EQ(fileBytes(victim), "precious");
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / folder));
}

// Repeated repairs keep the latest copies of each file in "damaged" (other tables' copies and
// links stay), and the notice says how much room the folder takes.
TEST_F(RepairTest, TheDamagedFolderKeepsTheLatestCopiesAndTheNoticeSaysItsSize) {
    const std::string megabyte(1 << 20, 'x');
    std::filesystem::create_directory(dir_ / "damaged");
    for (int d = 1; d <= 5; ++d)
        writeBytes(dir_ / ("damaged/MERCH.DBF.2020010" + std::to_string(d) + "-000000"), megabyte);
    writeBytes(dir_ / "damaged/PAWN.DBF.20200101-000000", megabyte);
    TempFolder elsewhere;
    writeBytes(elsewhere / "victim", "precious");
    std::filesystem::create_symlink(elsewhere / "victim",
                                    dir_ / "damaged/MERCH.DBF.20190101-000000");
    truncateBy(dir_ / "MERCH.DBF", 1 + 20);
    station_->ui.expectBoxTitled(QStringLiteral("Notice!"));

    EXPECT_TRUE(orderMainTables(station_->rs, 1));
    EXPECT_TRUE(station_->ui.verifyDone());
    std::vector<std::string> merchCopies;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "damaged")) {
        const std::string n = e.path().filename().string();
        if (!e.is_symlink() && n.rfind("MERCH.DBF.", 0) == 0) merchCopies.push_back(n);
    }
    std::sort(merchCopies.begin(), merchCopies.end());
    ASSERT_EQ(merchCopies.size(), 3u);
    EXPECT_EQ(merchCopies[0], "MERCH.DBF.20200104-000000");
    EXPECT_EQ(merchCopies[1], "MERCH.DBF.20200105-000000");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "damaged/PAWN.DBF.20200101-000000"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "damaged/MERCH.DBF.20190101-000000"));
    EXPECT_EQ(fileBytes(elsewhere / "victim"), "precious");
    // Three planted megabytes are left, and the small copies of this repair.
    const QString seen = station_->ui.transcript().join(QStringLiteral("\n"));
    EXPECT_TRUE(seen.contains(QStringLiteral("Copies of damaged files kept in ") +
                              QString::fromStdString(dir_ / "damaged") +
                              QStringLiteral(": 3.0 MB")))
        << seen.toStdString();
}

// A repair that cannot write (here the folder for the damaged copies cannot be made) says what it
// could not write and ends the start; it does not call the table damaged beyond repair.
TEST_F(RepairTest, ARepairThatCannotWriteSaysSoInsteadOfTheDamageBox) {
    setHeaderCount(dir_ / "MERCH.DBF", 30);
    writeBytes(dir_ / "damaged", "a file where the folder would go");
    const std::string before = fileBytes(dir_ / "MERCH.DBF");
    station_->ui.expectBox(QStringLiteral("MERCH could not be repaired: Cannot create ") +
                               QString::fromStdString(dir_ / "damaged") +
                               QStringLiteral(": Not a directory"),
                           QStringLiteral("Kelvora file damage notice!"));
    EXPECT_THROW((void)orderMainTables(station_->rs, 1), ProgramEnded);
    EXPECT_EQ(station_->endedWith, 1);
    EXPECT_TRUE(station_->ui.verifyDone());
    EXPECT_EQ(fileBytes(dir_ / "MERCH.DBF"), before);
}

// The dated names the repair gives its copies during the next few seconds.
std::vector<std::string> copyNamesSoon(const std::string& file) {
    std::vector<std::string> names;
    const std::time_t now = std::time(nullptr);
    for (int second = 0; second < 5; ++second) {
        const std::time_t then = now + second;
        std::tm local{};
        localtime_r(&then, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
        names.push_back(file + "." + text);
    }
    return names;
}

// Anyone who can write to the shared folder could plant links in "damaged": at the names the
// copies will get (the file pointed at stays as it was, the copy gets another name), or as the
// folder itself (nothing is copied there and the repair says so).
TEST_F(RepairTest, TheDamagedCopiesNeverWriteThroughAPlantedLink) {
    TempFolder elsewhere;
    const std::string victim = elsewhere / "victim";
    writeBytes(victim, "precious");
    std::filesystem::create_directory(dir_ / "damaged");
    for (const std::string& name : copyNamesSoon("MERCH.DBF"))
        std::filesystem::create_symlink(victim, dir_ / ("damaged/" + name));
    setHeaderCount(dir_ / "MERCH.DBF", 5);
    const std::string damagedBytes = fileBytes(dir_ / "MERCH.DBF");
    EXPECT_TRUE(orderMainTables(station_->rs, 1));
    EXPECT_EQ(fileBytes(victim), "precious");
    expectMerchWhole(kRows, true);
    int copies = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "damaged")) {
        if (e.is_symlink() || e.path().filename().string().rfind("MERCH.DBF.", 0) != 0) continue;
        ++copies;
        EXPECT_EQ(fileBytes(e.path()), damagedBytes);
    }
    EXPECT_EQ(copies, 1);
}

TEST_F(RepairTest, ADamagedFolderThatIsALinkReceivesNothing) {
    TempFolder elsewhere;
    std::filesystem::create_directory_symlink(elsewhere.path(), dir_ / "damaged");
    setHeaderCount(dir_ / "MERCH.DBF", 30);
    const std::string before = fileBytes(dir_ / "MERCH.DBF");
    station_->ui.expectBox(QStringLiteral("MERCH could not be repaired: Cannot create ") +
                               QString::fromStdString(dir_ / "damaged") +
                               QStringLiteral(": it is a symbolic link"),
                           QStringLiteral("Kelvora file damage notice!"));
    EXPECT_THROW((void)orderMainTables(station_->rs, 1), ProgramEnded);
    EXPECT_TRUE(station_->ui.verifyDone());
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
    EXPECT_EQ(fileBytes(dir_ / "MERCH.DBF"), before);
}

// A damaged catalogue is named as such, not taken for one that lacks the table.
TEST_F(RepairTest, ADamagedCatalogueIsSaidToBeSo) {
    setHeaderCount(dir_ / "MERCH.DBF", 30);
    std::string memo = fileBytes(dir_ / "REBUILD.FPT");
    memo[6] = memo[7] = '\0';  // block size 0
    writeBytes(dir_ / "REBUILD.FPT", memo);
    station_->ui.expectBox(
        QStringLiteral("The repair catalogue REBUILD cannot be read: Memo file ") +
            QString::fromStdString(dir_ / "REBUILD.FPT") +
            QStringLiteral(" is invalid: block size 0"),
        QStringLiteral("Notice!"));
    EXPECT_FALSE(rebuildats(station_->rs, "MERCH"));
    EXPECT_TRUE(station_->ui.verifyDone());
}

// A station starting while another orders a table (holds it exclusively for a while) waits for it
// with a window naming it, then opens it: no "File is in use" failure.
TEST_F(RepairTest, ASharedOpenWaitsWhileAnotherStationHoldsTheTableExclusively) {
    kelvora::testing::Station other([&](kelvora::testing::Station& self) {
        auto held = dbf::Table::open(dir_ / "MERCH.DBF", {.mode = dbf::OpenMode::Exclusive});
        if (!held) return 1;
        self.report();
        ::usleep(400 * 1000);  // the ordering's reindex
        return 0;
    });
    ASSERT_TRUE(other.heard());
    auto opened = openTable(station_->rs, "MERCH");
    ASSERT_TRUE(opened.ok()) << opened.status().message();
    EXPECT_EQ(other.join(), 0);
    EXPECT_TRUE(station_->ui.transcript()
                    .join(QStringLiteral("\n"))
                    .contains(QStringLiteral("Waiting for MERCH, in use at another station...")))
        << station_->ui.transcript().join(QStringLiteral("\n")).toStdString();
    EXPECT_FALSE(station_->ui.progressShown());
}

// The notice of rows lost waits for the person to read it: by then the table has its index back and
// the catalogue is neither locked nor open, so another station's start or repair goes on.
TEST_F(RepairTest, TheLossNoticeWaitsForThePersonWithNothingHeld) {
    truncateBy(dir_ / "MERCH.DBF", 1 + 20);
    testing::HookedUi hooked(station_->ui);
    RunState rs(hooked, station_->clock, station_->db);
    rs.datapath = station_->rs.datapath;
    bool looked = false;
    hooked.onBox = [&] {
        looked = true;
        EXPECT_EQ(openCode("MERCH"), ErrorCode::Ok);    // repaired, index in place
        EXPECT_EQ(openCode("REBUILD"), ErrorCode::Ok);  // exclusively: nobody has it open
    };
    station_->ui.expectBoxTitled(QStringLiteral("Notice!"));
    EXPECT_TRUE(orderMainTables(rs, 0));
    EXPECT_TRUE(looked);
    EXPECT_TRUE(station_->ui.verifyDone());
    expectLossNotice(*station_, "MERCH: 11 of 12 rows and 11 of 11 memos recovered",
                     dir_ / "damaged");
    expectMerchWhole(11, true);
}

// A memo pointer beyond the end of the memo file is found only when the soft-lock clean-up reads
// the rows (the ordering's exclusive open does not read memos): it leads to the repair, which
// blanks that memo and says so, and the clean-up then completes.
TEST_F(RepairTest, DamageFoundByTheSoftLockCleanUpLeadsToTheRepair) {
    Station& st = *station_;
    createCatalogued(st, "PAWN",
                     {{"ITEM_NO", 'C', 7, 0}, {"TRXSTN", 'N', 2, 0}, {"NOTES", 'M', 4, 0}},
                     {{"ITEM_NO", "ITEM_NO", "", false, false}});
    {
        auto pawn = st.db.open("PAWN");
        ASSERT_TRUE(pawn.ok());
        for (int i = 1; i <= 2; ++i) {
            ASSERT_TRUE((*pawn)->appendBlank().ok());
            ASSERT_TRUE((*pawn)
                            ->replace({{"item_no", dbf::Value::character(itemNo(i))},
                                       {"trxstn", dbf::Value::number(3)},
                                       {"notes", dbf::Value::character("pawn note")}})
                            .ok());
        }
        ASSERT_TRUE(st.db.closeAll().ok());
    }
    {  // the second row's memo pointer leads past the end of the memo file
        auto t = dbf::Table::open(dir_ / "PAWN.DBF",
                                  {.mode = dbf::OpenMode::Exclusive, .withoutIndex = true});
        ASSERT_TRUE(t.ok());
        const size_t at =
            t->header().headerLength + t->recordLength() + static_cast<size_t>(t->field(2).offset);
        const dbf::FieldInfo memoField = t->field(2);
        ASSERT_TRUE(t->close().ok());
        std::string bytes = fileBytes(dir_ / "PAWN.DBF");
        std::string rec(bytes, at - memoField.offset, memoField.offset + memoField.width);
        dbf::setMemoBlock(memoField, rec.data(), 900000);
        bytes.replace(at, memoField.width, rec, memoField.offset, memoField.width);
        writeBytes(dir_ / "PAWN.DBF", bytes);
    }
    for (const char* f : {"MERCH.DBF", "MERCH.FPT", "MERCH.CDX"})  // this MERCH has no TRXSTN
        std::filesystem::remove(dir_ / f);
    st.ui.expectBoxTitled(QStringLiteral("Notice!"));
    clearStationSoftLocks(st.rs, 3);
    EXPECT_TRUE(st.ui.verifyDone());
    expectLossNotice(st, "PAWN: 2 of 2 rows and 1 of 2 memos recovered", dir_ / "damaged");
    dbf::Session s({dir_.path()});
    auto pawn = s.open("PAWN");
    ASSERT_TRUE(pawn.ok()) << pawn.status().message();
    EXPECT_EQ(*(*pawn)->count("trxstn <> 0"), 0u);
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(RepairTest, TwoStationsStartingTogetherRepairOnce) {
    std::filesystem::remove(dir_ / "MERCH.CDX");
    setHeaderCount(dir_ / "MERCH.DBF", 4);
    station_.reset();
    std::vector<pid_t> children;
    for (int c = 0; c < 3; ++c) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int code = 3;
            try {
                Station st(dir_.path());
                code =
                    orderMainTables(st.rs, 2) && st.endedWith == -1 && st.ui.verifyDone() ? 0 : 2;
            } catch (...) {
                code = 4;
            }
            ::_exit(code);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children)
        EXPECT_EQ(exitCodeOf(pid), 0);
    expectMerchWhole(kRows, true);
}

}  // namespace
}  // namespace kelvora::core
