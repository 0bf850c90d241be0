// Work areas over real table files: opening by name in the folder list, open errors, tags created
// on a table and kept in step across append, replace, delete and recall (each walk compared with
// the keys computed here), reopen, reindex, zap and pack, and the fixture index of another engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/dbf/cdx_index.h"
#include "platform/dbf/cdx_key.h"
#include "platform/dbf/record_vars.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "support/fields.h"
#include "table_test_support.h"

namespace kelvora::dbf {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

using ::kelvora::testing::num;
using ::kelvora::testing::text;

// Collects the record numbers from the top to eof in the area's current order and under its
// current filter, so an expected list must allow for both. It leaves the area at eof. EXPECT_OK is
// used because gtest's fatal ASSERT macros cannot stand in a function that returns a value.
std::vector<uint32_t> walk(WorkArea& a) {
    std::vector<uint32_t> out;
    EXPECT_OK(a.goTop());
    while (!a.eof()) {
        out.push_back(a.recno());
        EXPECT_OK(a.skip());
    }
    return out;
}

// The recnos a walk from the bottom visits, reversed: must equal walk().
std::vector<uint32_t> walkBack(WorkArea& a) {
    std::vector<uint32_t> out;
    EXPECT_OK(a.goBottom());
    // Skipping back past the first row raises bof, which ends the walk.
    while (!a.eof() && !a.bof()) {
        out.push_back(a.recno());
        EXPECT_OK(a.skip(-1));
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// Record numbers of every row ordered by `key` (ties by record number), as the index must give.
template <class Key>
std::vector<uint32_t> sortedBy(WorkArea& a, Key key, bool keep(const Row&) = nullptr) {
    // std::pair compares the key first and the record number second, which is what puts equal keys
    // in record order.
    std::vector<std::pair<decltype(key(Row{})), uint32_t>> rows;
    auto count = a.recordCount();
    Row row;
    for (uint32_t r = 1; r <= *count; ++r) {
        // Reading through the store by record number bypasses the area's order, filter and
        // position, so the expected list does not depend on the index it is compared with.
        EXPECT_OK(a.store().read(r, row));
        if (!keep || keep(row)) rows.emplace_back(key(row), r);
    }
    std::sort(rows.begin(), rows.end());
    std::vector<uint32_t> out;
    for (auto& p : rows)
        out.push_back(p.second);
    return out;
}

class TableAreaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(data_ / "");
        fs::create_directories(program_ / "");
        // The column order fixed here is what the tests rely on when they read values[0] for
        // ITEM_NO, values[2] for QTY or values[5] for MEMO.
        auto t = Table::create(data_.path() + "/MERCH", {{"ITEM_NO", 'C', 7, 0},
                                                         {"DESC0", 'C', 20, 0},
                                                         {"QTY", 'N', 7, 0},
                                                         {"AMOUNT", 'N', 8, 2},
                                                         {"DATE", 'D', 8, 0},
                                                         {"MEMO", 'M', 4, 0}});
        ASSERT_OK(t);
        // The table must be closed here, because a test may open it exclusively and that fails
        // while it is open elsewhere.
        ASSERT_OK(t->close());
        session_.setFolders({data_.path(), program_.path()});
    }

    // The area belongs to session_, so a test that closes it must call this again instead of
    // keeping the old reference.
    WorkArea& openMerch(bool exclusive) {
        auto a = session_.open("merch", {"", exclusive, 0});
        EXPECT_OK(a);
        return **a;
    }

    // Appends rows whose values follow from i alone. Row 1 gets k = 37, so ITEM_NO 1000037, QTY -1
    // and AMOUNT 6.25; row 3 gets k = 10, so 1000010, 1 and -27.5. A second call starts again at i
    // = 1 and so repeats the keys of the first, which gives the tags duplicates to order.
    void fill(WorkArea& a, int rows) {
        for (int i = 1; i <= rows; ++i) {
            // 101 is prime, so k differs for each i up to 100 and runs out of step with the record
            // number. An index walk therefore cannot pass by giving plain record order.
            const int k = (i * 37) % 101;
            Row row{{text(std::to_string(1000000 + k)), text("item " + std::to_string(i % 13)),
                     num(i % 5 - 2), num(k * 1.25 - 40),
                     Value::date(Date::fromYmd(2024, 1 + i % 12, 1 + i % 28)),
                     text(i % 3 == 0 ? "memo " + std::to_string(i) : "")},
                    false};
            ASSERT_OK(a.appendRow(row));
        }
    }

    static std::string itemKey(const Row& r) { return r.values[0].bytes(); }
    static std::pair<double, int> amountKey(const Row& r) { return {r.values[3].number(), 0}; }

    TempDir data_;
    TempDir program_;
    Session session_;
};

TEST_F(TableAreaTest, OpensByNameInFolderListAnyCaseAndReportsErrors) {
    WorkArea& a = openMerch(false);
    EXPECT_EQ(a.alias(), "MERCH");
    EXPECT_EQ(session_.selected(), &a);
    EXPECT_EQ(session_.open("nosuch").code(), ErrorCode::NotFound);
    // The same table opens in other sessions below, so it is the alias within one session that
    // clashes.
    EXPECT_EQ(session_.open("MERCH").code(), ErrorCode::AlreadyExists);  // alias in use
    // The program folder is searched after the data folder.
    {
        auto t = Table::create(program_.path() + "/local", {{"STATION", 'N', 2, 0}});
        ASSERT_OK(t);
        ASSERT_OK(t->close());
    }
    auto local = session_.open("Local.dbf", {"LOC", false, 0});
    ASSERT_OK(local);
    EXPECT_EQ((*local)->alias(), "LOC");
    // The lookup goes by table name: LOCAL is found although its alias is LOC.
    EXPECT_EQ(session_.areaOfTable("LOCAL"), *local);
    EXPECT_EQ(session_.areaOfTable(data_.path() + "/merch.DBF"), &a);
    EXPECT_EQ(session_.areaOfTable("nosuch"), nullptr);
    {
        // This second session opens MERCH shared beside the first. It ends with the block, so its
        // hold on the table is gone before the exclusive open that closes the test.
        Session windowsStyle({data_.path() + "\\"});  // a folder setting with a closing backslash
        EXPECT_OK(windowsStyle.open("Merch"));
    }
    EXPECT_NE((*local)->number(), a.number());
    // Another session (another station) cannot open exclusively while this one has it open.
    Session other;
    other.setFolders({data_.path()});
    // Aliases are kept per session, so the refusal here is InUse and not AlreadyExists.
    EXPECT_EQ(other.open("MERCH", {"", true, 0}).code(), ErrorCode::InUse);
    ASSERT_OK(session_.select("merch"));
    EXPECT_EQ(session_.selectedNumber(), a.number());
    auto areas = session_.openAreas();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].alias, "MERCH");
    // Only after this close can the other session have the table to itself.
    ASSERT_OK(session_.close("MERCH"));
    EXPECT_OK(other.open(data_.path() + "/MERCH.DBF", {"", true, 0}));
}

// Builds three tags over 30 existing rows, then changes the table while it is open shared, so that
// the index must be kept up entry by entry. Each walk is compared with an order computed from the
// rows themselves.
TEST_F(TableAreaTest, TagsStayInStepWithAppendReplaceDeleteRecall) {
    {
        // Creating a tag needs exclusive use; the refusals further down show the same call failing
        // on a shared table.
        WorkArea& a = openMerch(true);
        fill(a, 30);
        ASSERT_OK(a.store().createTag({"ITEM_NO", "item_no", "", false, false}));
        ASSERT_OK(a.store().createTag({"AMOUNT", "AMOUNT", "", true, false}));
        ASSERT_OK(a.store().createTag(
            {"LIVE", "UPPER(desc0) + DTOS(date)", "!DELETED() AND qty > 0", false, false}));
        ASSERT_OK(session_.closeAll());
    }
    WorkArea* a = &openMerch(false);
    ASSERT_EQ(a->store().tags().size(), 3u);
    // These 25 rows carry the same item numbers and amounts as rows 1 to 25, so rows 1 and 31 both
    // have ITEM_NO 1000037.
    fill(*a, 25);  // appends through the hook
    ASSERT_OK(a->goTo(7));
    // Row 7 had QTY 0 (7 % 5 - 2) and was outside LIVE; QTY 4 brings it in. The new ITEM_NO sorts
    // before all the others and -99.5 is below the lowest filled amount, so its keys move in the
    // other two tags as well.
    ASSERT_OK(a->replace({{"ITEM_NO", text("0000001")}, {"AMOUNT", num(-99.5)}, {"QTY", num(4)}}));
    ASSERT_OK(a->goTo(9));
    // Row 9 has QTY 2, so it was in LIVE and deleting it must take its entry out.
    ASSERT_OK(a->deleteRow());
    ASSERT_OK(a->goTo(13));
    // Row 13 has QTY 1 and stays in LIVE, but its key changes and now sorts ahead of those that
    // begin with ITEM.
    ASSERT_OK(a->replace("DESC0", text("AAA")));
    auto live = [](const Row& r) { return !r.deleted && r.values[2].number() > 0; };
    // Works out the LIVE tag's key in C++, upper-cased DESC0 followed by the date as DTOS gives
    // it, without using the expression engine.
    auto liveKey = [](const Row& r) {
        std::string d = r.values[1].bytes();
        // toupper is undefined for negative values, hence the cast through unsigned char.
        for (char& c : d)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return d + r.values[4].date().dtos();
    };
    // Pass 0 walks the index as the single changes left it; pass 1 walks it after an exclusive
    // reopen and a rebuild.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_OK(a->setOrder("item_no"));
        EXPECT_EQ(walk(*a), sortedBy(*a, itemKey));
        ASSERT_OK(a->setOrder("amount"));
        // A descending tag walks the ascending order backwards, equal keys included.
        auto descending = sortedBy(*a, [](const Row& r) { return r.values[3].number(); });
        // Rows 1 and 31 both hold 6.25: ascending gives 1 then 31, so the descending tag must give
        // 31 then 1.
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(walk(*a), descending);
        ASSERT_OK(a->setOrder("LIVE"));
        EXPECT_EQ(walk(*a), sortedBy(*a, liveKey, +live));
        // AAA is only the start of the LIVE key, so this also checks that a seek matches on a
        // leading part.
        auto f = a->seek(text("AAA"));
        ASSERT_OK(f);
        EXPECT_TRUE(*f);
        EXPECT_EQ(a->recno(), 13u);
        ASSERT_OK(a->goTo(9));
        // Row 9 returns to LIVE. The expected list is computed afresh from the rows, so pass 1
        // looks for it there.
        ASSERT_OK(a->recall());
        // Other stations' bindings know the tags as they are: a shared table is not reindexed.
        if (pass == 0) {
            // Only pass 0 has the table shared; by pass 1 it is open exclusively and both calls
            // would be allowed.
            EXPECT_FALSE(a->store().reindex().ok());
            EXPECT_FALSE(a->store().createTag({"NEW", "QTY", "", false, false}).ok());
        }
        ASSERT_OK(session_.closeAll());
        a = &openMerch(true);
        ASSERT_OK(a->store().reindex());  // a rebuild gives the same orders
    }
    ASSERT_OK(a->setOrder("ITEM_NO"));
    auto f = a->seek(text("0000001"));
    ASSERT_OK(f);
    EXPECT_TRUE(*f);
    EXPECT_EQ(a->recno(), 7u);
}

TEST_F(TableAreaTest, SeekHonoursFilterAndDeletedSwitchOnTableTags) {
    WorkArea& a = openMerch(true);
    // Three rows share one key and differ in QTY and deletion, so each seek below must step over a
    // different set of them before it may stop.
    for (const auto& [item, qty, del] :
         std::vector<std::tuple<const char*, double, bool>>{{"0000005", 0, false},
                                                            {"0000005", 3, true},
                                                            {"0000005", 2, false},
                                                            {"0000006", 1, false}}) {
        ASSERT_OK(a.appendRow(
            Row{{text(item), text(""), num(qty), num(0), Value::date({}), text("")}, del}));
    }
    ASSERT_OK(a.store().createTag({"ITEM_NO", "ITEM_NO", "", false, false}));
    ASSERT_OK(a.setOrder("ITEM_NO"));
    ASSERT_OK(a.setFilter("qty > 0"));
    auto f = a.seek(text("0000005"));
    ASSERT_OK(f);
    // Row 1 matches the key but has QTY 0, so the seek goes on to row 2.
    EXPECT_EQ(a.recno(), 2u);  // deleted rows are visible by default
    session_.settings().hideDeleted = true;
    f = a.seek(text("0000005"));
    ASSERT_OK(f);
    // With deleted rows hidden, row 2 drops out too and row 3, with QTY 2, is the first match
    // left.
    EXPECT_EQ(a.recno(), 3u);
    ASSERT_OK(a.setFilter("qty > 5"));
    f = a.seek(text("0000005"));
    ASSERT_OK(f);
    EXPECT_FALSE(*f);
    EXPECT_TRUE(a.eof());
    // At eof the record number is one past the last row: four rows give 5.
    EXPECT_EQ(a.recno(), 5u);
}

TEST_F(TableAreaTest, ZapAndPackRebuildTheTags) {
    WorkArea& a = openMerch(true);
    fill(a, 12);
    ASSERT_OK(a.store().createTag({"ITEM_NO", "ITEM_NO", "", false, false}));
    ASSERT_OK(a.setOrder("ITEM_NO"));
    // QTY is i % 5 - 2, so rows 1, 5, 6, 10 and 11 are marked and the pack leaves 7 of 12.
    auto d = a.deleteFor("qty < 0");
    ASSERT_OK(d);
    EXPECT_GT(*d, 0u);
    ASSERT_OK(a.pack());
    auto count = a.recordCount();
    ASSERT_OK(count);
    EXPECT_EQ(*count, 12u - *d);
    EXPECT_EQ(walk(a), sortedBy(a, itemKey));
    ASSERT_OK(a.zap());
    EXPECT_TRUE(walk(a).empty());
    fill(a, 3);
    // The items are 1000037, 1000074 and 1000010, so the walk must give 3, 1, 2. Plain record
    // order would show that the tag was lost in the zap.
    EXPECT_EQ(walk(a), sortedBy(a, itemKey));
}

TEST_F(TableAreaTest, RecordVariablesRoundTripThroughATableWithMemos) {
    WorkArea& a = openMerch(false);
    Record r;
    r.blankFor(a.columns());
    r.set("item_no", text("0000042"));
    r.set("memo", text(std::string(700, 'm')));
    r.set("amount", num(12.345));
    ASSERT_OK(appendFrom(a, r));
    Record back;
    back.load(a);
    EXPECT_EQ(back.find("MEMO")->bytes().size(), 700u);
    // AMOUNT has two decimals, so 12.345 comes back rounded.
    EXPECT_EQ(back.find("AMOUNT")->number(), 12.35);
    ASSERT_OK(a.setBuffering(Buffering::OptimisticRow));
    ASSERT_OK(a.replace("memo", text("short")));
    Session other;
    other.setFolders({data_.path()});
    auto b = other.open("MERCH");
    ASSERT_OK(b);
    ASSERT_OK((*b)->goTop());
    EXPECT_EQ((*b)->field("MEMO")->bytes().size(), 700u);  // still buffered
    ASSERT_OK(a.commit());
    // The other session already holds this row as it read it, so it must refresh before it can see
    // the commit.
    ASSERT_OK((*b)->refresh());
    EXPECT_EQ((*b)->field("MEMO")->bytes(), "short");
}

TEST_F(TableAreaTest, ClosingTheAreaCommitsItsBufferedRow) {
    {
        WorkArea& a = openMerch(false);
        fill(a, 2);
        ASSERT_OK(a.setBuffering(Buffering::PessimisticRow));
        ASSERT_OK(a.goTo(2));
        ASSERT_OK(a.replace({{"DESC0", text("given back")}, {"MEMO", text("buffered memo")}}));
        // No commit is called first; the close itself has to write the buffered row and its memo.
        ASSERT_OK(session_.close("MERCH"));
    }
    WorkArea& a = openMerch(true);  // exclusive: no lock was left behind either
    ASSERT_OK(a.goTo(2));
    // DESC0 is 20 wide and padded with blanks, so only the 10 characters written are compared.
    EXPECT_EQ(a.field("DESC0")->bytes().substr(0, 10), "given back");
    EXPECT_EQ(a.field("MEMO")->bytes(), "buffered memo");
}

// A number never given a value is blanks in the file and reads 0; a stored 0 reads 0 too, and only
// the bytes tell them apart.
TEST_F(TableAreaTest, ABlankNumberIsToldFromAStoredZero) {
    WorkArea& a = openMerch(false);
    ASSERT_OK(a.appendBlank());
    ASSERT_OK(a.appendBlank());
    ASSERT_OK(a.replace("QTY", num(0)));
    struct Case {
        uint32_t recno;
        const char* field;
        bool blank;
    };
    for (const Case& c : {Case{1, "QTY", true}, Case{1, "AMOUNT", true}, Case{1, "DESC0", true},
                          Case{2, "QTY", false}, Case{2, "AMOUNT", true}}) {
        SCOPED_TRACE(std::to_string(c.recno) + " " + c.field);
        ASSERT_OK(a.goTo(c.recno));
        auto blank = a.fieldIsBlank(c.field);
        ASSERT_OK(blank);
        EXPECT_EQ(*blank, c.blank);
    }
    ASSERT_OK(a.goTo(1));
    EXPECT_EQ(a.field("QTY")->number(), 0);
    // Changed in the buffer, it has a value whatever the file still holds.
    ASSERT_OK(a.setBuffering(Buffering::OptimisticRow));
    ASSERT_OK(a.replace("QTY", num(4)));
    EXPECT_FALSE(*a.fieldIsBlank("QTY"));
    EXPECT_FALSE(a.fieldIsBlank("NO_SUCH").ok());
    a.revert();
    // A cursor keeps no bytes: nothing reads as blank there.
    auto cursor = session_.createCursor("C", {{"QTY", 'N', 5, 0}});
    ASSERT_OK(cursor);
    ASSERT_OK((*cursor)->appendBlank());
    EXPECT_FALSE(*(*cursor)->fieldIsBlank("QTY"));
}

TEST_F(TableAreaTest, FilteredWalksStillGiveTheCurrentRowsMemo) {
    WorkArea& a = openMerch(false);
    fill(a, 12);
    // The second filter reads the memo itself, so evaluating it on rows that are passed over must
    // not leave another row's memo behind.
    for (const char* filter : {"QTY > 0", "QTY > 0 AND !EMPTY(memo)"}) {
        ASSERT_OK(a.setFilter(filter));
        int seen = 0;
        ASSERT_OK(a.goTop());
        while (!a.eof()) {
            const uint32_t i = a.recno();
            // The rows went into an empty table and no order is set, so the record number equals
            // fill's i. QTY > 0 keeps rows 3, 4, 8 and 9, and of these 3 and 9 have a memo text.
            EXPECT_EQ(a.field("MEMO")->bytes(), i % 3 == 0 ? "memo " + std::to_string(i) : "");
            ++seen;
            ASSERT_OK(a.skip());
        }
        // Without this, a filter that let no row through would pass the test unnoticed.
        EXPECT_GT(seen, 0);
    }
}

TEST_F(TableAreaTest, TagOnAMemoFollowsMemoChanges) {
    WorkArea& a = openMerch(true);
    fill(a, 9);
    ASSERT_OK(a.store().createTag({"MEMOKEY", "LEFT(MEMO, 6) + ITEM_NO", "", false, false}));
    ASSERT_OK(a.setOrder("memokey"));
    ASSERT_OK(a.goTo(4));
    ASSERT_OK(a.replace("MEMO", text("aaaaaa first")));
    auto f = a.seek(text("aaaaaa"));
    ASSERT_OK(f);
    EXPECT_TRUE(*f);
    EXPECT_EQ(a.recno(), 4u);
    EXPECT_EQ(walk(a), sortedBy(a, [](const Row& r) {
                  // The memo part is padded to six characters so that ITEM_NO starts at the same
                  // place in each key. Row 4 gives aaaaaa1000047.
                  return (r.values[5].bytes() + "      ").substr(0, 6) + r.values[0].bytes();
              }));
}

TEST_F(TableAreaTest, TablesCreatedAtRunTimeWithTags) {
    auto amd = session_.createTable(
        "amd", {{"DATE_TIME", 'T', 8, 0}, {"TRX_NO", 'C', 6, 0}, {"USER_NO", 'N', 4, 0}},
        {{"date_time", "date_time", "", false, false}, {"user_no", "user_no", "", false, false}},
        "MODS");
    ASSERT_OK(amd);
    EXPECT_EQ((*amd)->alias(), "MODS");
    EXPECT_TRUE(fs::exists(data_.path() + "/AMD.DBF"));
    EXPECT_TRUE(fs::exists(data_.path() + "/AMD.CDX"));
    ASSERT_EQ((*amd)->store().tags().size(), 2u);
    EXPECT_EQ((*amd)->store().tags()[1].name, "USER_NO");
    auto image = (*amd)->store().emptyIndexImage();
    ASSERT_OK(image);
    // A CDX file is made of 512-byte pages, so an image of one must be a whole number of them.
    EXPECT_EQ(image->size() % 512, 0u);
    ASSERT_OK(
        (*amd)->appendRow(Row{{Value::dateTime({2460000, 1000}), text("000001"), num(3)}, false}));
    ASSERT_OK((*amd)->setOrder("USER_NO"));
    auto f = (*amd)->seek(num(3));
    ASSERT_OK(f);
    EXPECT_TRUE(*f);
    ASSERT_OK(session_.close("MODS"));
    // The area is closed by now, so it is the table file on disk that causes the refusal.
    EXPECT_EQ(session_.createTable("AMD", {{"X", 'C', 1, 0}}).code(), ErrorCode::AlreadyExists);
    EXPECT_EQ(openMerch(false).store().emptyIndexImage().code(), ErrorCode::Unsupported);
}

// An index whose tags name fields the table does not have is refused with 114, not followed; a
// missing structural index is 1707.
// A row's key field changed in the file behind its index's back (another program, a disk fault):
// walks in that order end with IndexMismatch (114, which sends the table to the repair) instead of
// going back over the entries they passed for ever, and never show a row twice.
TEST_F(TableAreaTest, AStaleIndexEntryEndsAWalkWithIndexMismatch) {
    {
        WorkArea& a = openMerch(true);
        fill(a, 30);
        ASSERT_OK(a.store().createTag({"DESC0", "desc0", "", false, false}));
        ASSERT_OK(session_.closeAll());
    }
    {
        // Row 20's DESC0 ("item 7", in the middle of the order) becomes the lowest key of all.
        std::fstream f(data_.path() + "/MERCH.DBF",
                       std::ios::in | std::ios::out | std::ios::binary);
        unsigned char head[12];
        f.read(reinterpret_cast<char*>(head), sizeof head);
        const uint32_t headerLength = head[8] | head[9] << 8;
        const uint32_t recordLength = head[10] | head[11] << 8;
        f.seekp(headerLength + 19 * recordLength + 1 + 7);
        f.write("AAAA                ", 20);
    }
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        WorkArea& a = openMerch(false);
        ASSERT_OK(a.setOrder("DESC0"));
        Status s = forward ? a.goTop() : a.goBottom();
        std::vector<uint32_t> seen;
        while (s.ok() && !a.eof() && !a.bof() && seen.size() <= 60) {
            EXPECT_EQ(std::count(seen.begin(), seen.end(), a.recno()), 0) << a.recno();
            seen.push_back(a.recno());
            s = a.skip(forward ? 1 : -1);
        }
        EXPECT_EQ(s.code(), ErrorCode::IndexMismatch) << s.message();
        EXPECT_LE(seen.size(), 30u);
        ASSERT_OK(session_.closeAll());
    }
}

// An index whose tags name fields the table does not have is refused with 114, not followed; a
// missing structural index is 1707.
TEST_F(TableAreaTest, MismatchedOrMissingIndexIsReported) {
    {
        WorkArea& a = openMerch(true);
        ASSERT_OK(a.store().createTag({"ITEM_NO", "ITEM_NO", "", false, false}));
        ASSERT_OK(session_.closeAll());
    }
    {
        auto t = Table::create(data_.path() + "/OTHER", {{"NAME", 'C', 10, 0}});
        ASSERT_OK(t);
        // Marks the table as having a structural index without making one, which is the state the
        // first open must report.
        ASSERT_OK(t->setStructuralIndexFlag(true));
        ASSERT_OK(t->close());
    }
    EXPECT_EQ(session_.open("OTHER").code(), ErrorCode::IndexMissing);
    // The copied index has a tag on ITEM_NO, while OTHER has only NAME.
    fs::copy_file(data_.path() + "/MERCH.CDX", data_.path() + "/OTHER.CDX");
    auto other = session_.open("OTHER");
    EXPECT_EQ(other.code(), ErrorCode::IndexMismatch) << other.status().message();
    // Neither failed open may leave an area behind.
    EXPECT_EQ(session_.openAreas().size(), 0u);
}

// The fixture written by another engine: every tag walks in the order its keys give, and a seek
// under a filter finds the first match that passes.
TEST(FixtureTags, WalksAndSeeksAnotherEnginesIndex) {
    // The fixture is copied first so that nothing done here can alter the original files.
    TempDir dir;
    for (const char* f : {"TAGS.dbf", "TAGS.cdx"})
        fs::copy_file(std::string(KELVORA_FIXTURES_DIR) + "/xbase/tags/" + f, dir / f);
    Session session({dir.path()});
    auto a = session.open("tags", {"", false, 0});
    ASSERT_OK(a);
    WorkArea& t = **a;
    ASSERT_EQ(t.store().tags().size(), 9u);
    const auto tags = t.store().tags();
    EXPECT_EQ(tags[6].name, "LIVE");
    EXPECT_FALSE(tags[6].forText.empty());
    EXPECT_TRUE(tags[3].descending);
    EXPECT_EQ(tags[7].kind, CdxTagKind::Unique);
    ASSERT_OK(t.setOrder("UNUM"));
    EXPECT_EQ(walk(t).size(), 1000u);
    for (const char* tag : {"AMTD", "DUE", "LIVE", "UNUM"}) {  // backwards too, under a filter
        ASSERT_OK(t.setOrder(tag));
        // Only DUE is walked under the FLAG filter; the filter is set again for each tag so that
        // it does not carry over to the next.
        ASSERT_OK(t.setFilter(std::string(tag) == "DUE" ? "FLAG" : ""));
        EXPECT_EQ(walkBack(t), walk(t)) << tag;
    }
    ASSERT_OK(t.setFilter(""));
    ASSERT_OK(t.setOrder("num"));
    auto numKey = [](const Row& r) { return r.values[2].number(); };
    EXPECT_EQ(walk(t), sortedBy(t, numKey));
    ASSERT_OK(t.setOrder("CODE"));
    EXPECT_EQ(walk(t), sortedBy(t, [](const Row& r) { return r.values[0].bytes(); }));
    ASSERT_OK(t.setOrder("LIVE"));
    EXPECT_EQ(walk(t).size(), 2667u);
    ASSERT_OK(t.setOrder("NUM"));
    ASSERT_OK(t.setFilter("!DELETED() AND flag"));
    auto f = t.seek(num(-500));
    ASSERT_OK(f);
    ASSERT_TRUE(*f);
    EXPECT_EQ(t.field("NUM")->number(), -500);
    EXPECT_TRUE(t.field("FLAG")->logical());
    EXPECT_FALSE(t.deleted());
    // No earlier -500 row passes the filter.
    const uint32_t found = t.recno();
    ASSERT_OK(t.setFilter(""));
    // This seek lands on the first -500 entry. Each row from there up to the one found earlier
    // must be deleted or have FLAG false, otherwise the filtered seek passed over a valid match.
    ASSERT_OK(t.seek(num(-500)));
    while (t.recno() != found) {
        EXPECT_TRUE(t.deleted() || !t.field("FLAG")->logical());
        ASSERT_OK(t.skip());
    }
}

}  // namespace
}  // namespace kelvora::dbf

namespace kelvora::dbf {
namespace {

// Another station's append writes its index entries before the row and the record count. A
// reader that meets such an entry passes it over instead of failing on a row that is not there.
TEST_F(TableAreaTest, IndexEntryOfAnAppendNotYetWrittenIsPassedOver) {
    {
        WorkArea& a = openMerch(true);
        fill(a, 5);
        ASSERT_OK(a.store().createTag({"ITEM_NO", "item_no", "", false, false}));
        ASSERT_OK(session_.closeAll());
    }
    WorkArea& a = openMerch(false);
    {
        // The half-done append of another station: its key is in the index, its row is not.
        auto index = CdxIndex::open(data_.path() + "/MERCH.CDX", CdxIndex::Sharing::Shared,
                                    File::Access::ReadWrite);
        ASSERT_OK(index);
        auto tag = (*index)->findTag("ITEM_NO");
        ASSERT_OK(tag);
        // The table has five rows, so 6 and 7 point past its end. The filled items begin with 1,
        // so these two keys sort first and last, and a walk from either end meets one of them at
        // once.
        ASSERT_OK((*index)->insert(*tag, cdxCharacterKey("0000000", 7), 6));
        ASSERT_OK((*index)->insert(*tag, cdxCharacterKey("9999999", 7), 7));
        ASSERT_OK((*index)->flush());
    }
    ASSERT_OK(a.setOrder("ITEM_NO"));
    EXPECT_EQ(walk(a), sortedBy(a, itemKey));
    EXPECT_EQ(walkBack(a), sortedBy(a, itemKey));
    auto found = a.seek(text("9999999"));
    ASSERT_OK(found);
    // The key is in the index, but its row cannot be read, so the seek must report no match.
    EXPECT_FALSE(*found);
    EXPECT_TRUE(a.eof());
}

}  // namespace
}  // namespace kelvora::dbf
