// The firearm log's row rules over small FALOG files: which row an entry completes, where a new
// row goes (the deleted last record reused, else appended), and two stations creating rows at once.

#include "records/firearm_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "records/falog_table.h"
#include "support/fields.h"
#include "support/shop_tables.h"
#include "support/stations.h"

namespace kelvora::records {
namespace {

using dbf::Value;
using Fields = std::vector<std::pair<std::string, Value>>;

using ::kelvora::testing::text;

// The stored rows use days 1 to 3 and the entries day 21, so a date tells an old row from the
// entry under test.
Value day(int d) {
    return Value::date(dbf::Date::fromYmd(2026, 12, d));
}

// A row to put into FALOG before the entry under test runs. Fields left out of the list stay as
// the append left them, so a case states just what matters to it.
struct StoredRow {
    Fields fields;
    // The default lets acquired() and disposedOnly() return their field list alone and still give
    // a live row.
    bool deleted = false;
};

// An acquired firearm still in the shop.
StoredRow acquired(const std::string& item, const std::string& trx, const std::string& name) {
    // No disposition field is set, which makes the row open: a disposition of the same item number
    // completes it, while a Buy of that item adds another row.
    return {{{"ITEM_NO", text(item)},
             {"MANUFACT", text("COLT")},
             {"DATE_A", day(1)},
             {"TRXNO_A", text(trx)},
             {"VEND_NO", Value::number(150)},
             {"NAME_A", text(name)}}};
}
// A disposition logged without acquisition.
StoredRow disposedOnly(const std::string& item) {
    // The reverse of acquired(): with DATE_A, TRXNO_A and NAME_A left blank, a Buy of the same
    // item number fills this row in place. JONES, ANN and A77 must still be there afterwards.
    return {{{"ITEM_NO", text(item)},
             {"DATE_D", day(2)},
             {"TRXNO_D", text("000020")},
             {"CUST_NO", Value::number(160)},
             {"NAME_D", text("JONES, ANN")},
             {"FFL_4473", text("A77")}}};
}
// With both sides filled the row is closed. A disposition of 0000100 over sold("0000100")
// therefore goes to record 2 and leaves record 1 alone.
StoredRow sold(const std::string& item) {
    StoredRow row = acquired(item, "000011", "SMITH, JOHN");
    row.fields.push_back({"DATE_D", day(3)});
    row.fields.push_back({"TRXNO_D", text("000030")});
    row.fields.push_back({"NAME_D", text("LEE, BO")});
    return row;
}
// A voided Buy: every field blanked, the row deleted.
StoredRow cancelled() {
    // The append already blanks the other fields, so NAME_A is the one value to write; true is the
    // deleted mark. Stored last, this row is the one a new entry may take over.
    return {{{"NAME_A", text("Transaction Cancelled")}}, true};
}
// Works on its own copy and keeps every field filled, unlike cancelled(). If a reuse failed to
// blank the record first, old values such as COLT or VEND_NO 150 would show through.
StoredRow deletedRow(StoredRow row) {
    row.deleted = true;
    return row;
}

// The record variables of a Buy. Its values differ from those in the stored rows, so a check can
// tell which of the two wrote a field. NAME_D is a decoy: it must stay blank in a new row and keep
// JONES, ANN in a completed one.
dbf::Record acquisitionOf(const std::string& item) {
    dbf::Record vars;
    vars.set("ITEM_NO", text(item));
    vars.set("MANUFACT", text("REMINGTON"));
    vars.set("SERIAL", text("RX1"));
    vars.set("DATE_A", day(21));
    vars.set("TRXNO_A", text("000099"));
    vars.set("VEND_NO", Value::number(170));
    vars.set("NAME_A", text("BUYER, BOB"));
    vars.set("NAME_D", text("not written by an acquisition"));
    return vars;
}
// The record variables of a disposition, with NAME_A as the decoy: an open row has to keep SMITH,
// JOHN, and a new row has to show a blank name there.
dbf::Record dispositionOf(const std::string& item) {
    dbf::Record vars;
    vars.set("ITEM_NO", text(item));
    vars.set("DATE_D", day(21));
    vars.set("TRXNO_D", text("000099"));
    vars.set("CUST_NO", Value::number(180));
    vars.set("NAME_D", text("DOE, JANE"));
    vars.set("FFL_4473", text("B123"));
    vars.set("FFL_TYPE", Value::logical(false));
    vars.set("NAME_A", text("not written by a disposition"));
    return vars;
}

// Gives each test its own folder with an empty FALOG. The tests open their own sessions on it,
// since several of them need two sessions over the same table.
class FirearmLogTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so no test starts without its table.
    void SetUp() override { ASSERT_TRUE(shoptest::createTable(dir.path(), falogTable()).ok()); }

    // Appends in list order, so in a fresh table rows[0] becomes record 1, and the expected record
    // numbers count on that. An ASSERT_ that fails in here ends this function only; the calling
    // test is marked failed but goes on.
    void store(const std::vector<StoredRow>& rows) {
        dbf::Session session({dir.path()});
        auto area = session.open("FALOG");
        ASSERT_TRUE(area.ok());
        for (const StoredRow& row : rows) {
            ASSERT_TRUE((*area)->appendBlank().ok());
            for (const auto& [name, value] : row.fields)
                ASSERT_TRUE((*area)->replace(name, value).ok()) << name;
            // The mark comes after the fields and leaves their contents in the record, which is
            // what the reuse cases need to find.
            if (row.deleted) {
                ASSERT_TRUE((*area)->deleteRow().ok());
            }
        }
        // Closed before the test opens its own session, so the rows are on disk and this session
        // holds nothing in the table.
        ASSERT_TRUE(session.closeAll().ok());
    }

    // Moves the area to recno and leaves it there; callers use this when they ask deleted() right
    // after it. An unreadable field gives "?", which no expected value equals, so it can't pass
    // for a blank one.
    std::string textAt(dbf::WorkArea& area, uint32_t recno, const char* field) {
        EXPECT_TRUE(area.goTo(recno).ok());
        auto v = area.field(field);
        if (!v) return "?";
        // Tells only whether a date is set, not which one.
        if (v->type() == dbf::ValueType::Date) return v->date().empty() ? "" : "date";
        // Whole numbers are enough for the fields compared here: a blanked VEND_NO reads as "0".
        if (v->type() == dbf::ValueType::Numeric) return std::to_string(int(v->number()));
        if (v->type() == dbf::ValueType::Logical) return v->logical() ? "T" : "F";
        std::string s = v->bytes();
        // Character fields come back padded to their width, so the padding goes before the
        // comparison and an all-blank field becomes "".
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }

    shoptest::TempDir dir;
};

// Runs writeFirearmEntry over one small table per case and checks three things: what it reports,
// what the row holds, and that the other rows keep their deleted marks.
TEST_F(FirearmLogTest, EntriesCompleteTheirRowOrPlaceANewOne) {
    // The two flags and count describe three outcomes. A completed row has both flags false and an
    // unchanged count; an append has created alone and one record more; a reuse has both true and
    // again an unchanged count. Deleted records are counted, so one deleted and one sold row
    // become 3 after an append.
    struct Case {
        const char* name;
        std::vector<StoredRow> rows;
        FirearmSide side;
        const char* item;
        uint32_t recno;
        bool created;
        bool reused;
        uint32_t count;
        Fields expected;  // at recno afterwards ("" for blank)
    };
    const auto A = FirearmSide::Acquisition;
    const auto D = FirearmSide::Disposition;
    // Where a case looks at R_TRACE_, a newly placed row holds ReCoVeR and a completed row holds a
    // blank, so the field also shows which path was taken.
    const std::vector<Case> cases = {
        {"an open row is completed, its acquisition untouched",
         {acquired("0000200", "000010", "SMITH, JOHN"),
          acquired("0000100", "000011", "SMITH, JOHN")},
         D,
         "0000100",
         2,
         false,
         false,
         2,
         {{"NAME_A", text("SMITH, JOHN")},
          {"TRXNO_A", text("000011")},
          {"MANUFACT", text("COLT")},
          {"NAME_D", text("DOE, JANE")},
          {"TRXNO_D", text("000099")},
          {"FFL_4473", text("B123")},
          {"R_TRACE_", text("")}}},
        {"no open row: a row with blank acquisition and firearm details",
         {sold("0000100")},
         D,
         "0000100",
         2,
         true,
         false,
         2,
         {{"ITEM_NO", text("0000100")},
          {"MANUFACT", text("")},
          {"NAME_A", text("")},
          {"TRXNO_A", text("")},
          {"NAME_D", text("DOE, JANE")},
          {"R_TRACE_", text("ReCoVeR")}}},
        {"a row without acquisition is completed by the Buy",
         {acquired("0000300", "000012", "X, Y"), disposedOnly("0000100")},
         A,
         "0000100",
         2,
         false,
         false,
         2,
         {{"MANUFACT", text("REMINGTON")},
          {"NAME_A", text("BUYER, BOB")},
          {"NAME_D", text("JONES, ANN")},
          {"FFL_4473", text("A77")},
          {"R_TRACE_", text("")}}},
        {"a Buy without such a row appends (an open row is no row without acquisition)",
         {acquired("0000100", "000012", "X, Y")},
         A,
         "0000100",
         2,
         true,
         false,
         2,
         {{"NAME_A", text("BUYER, BOB")}, {"NAME_D", text("")}, {"R_TRACE_", text("ReCoVeR")}}},
        {"two open rows: the first",
         {acquired("0000100", "000010", "FIRST, A"), acquired("0000100", "000011", "SECOND, B")},
         D,
         "0000100",
         1,
         false,
         false,
         2,
         {{"NAME_A", text("FIRST, A")}, {"NAME_D", text("DOE, JANE")}}},
        {"a deleted open row is never completed; the deleted last record is reused in full",
         {acquired("0000900", "000010", "A, B"),
          deletedRow(acquired("0000100", "000010", "GONE, G"))},
         D,
         "0000100",
         2,
         true,
         true,
         2,
         {{"NAME_A", text("")},
          {"TRXNO_A", text("")},
          {"MANUFACT", text("")},
          {"VEND_NO", Value::number(0)},
          {"NAME_D", text("DOE, JANE")},
          {"R_TRACE_", text("ReCoVeR")}}},
        {"a deleted record that is not the last: appended",
         {deletedRow(acquired("0000900", "000010", "A, B")), sold("0000800")},
         D,
         "0000100",
         3,
         true,
         false,
         3,
         {{"NAME_D", text("DOE, JANE")}}},
        {"a cancelled acquisition as last record is overwritten by the next new row",
         {sold("0000800"), cancelled()},
         A,
         "0000100",
         2,
         true,
         true,
         2,
         {{"ITEM_NO", text("0000100")},
          {"NAME_A", text("BUYER, BOB")},
          {"SERIAL", text("RX1")},
          {"R_TRACE_", text("ReCoVeR")}}},
        {"an empty log gets its first row",
         {},
         A,
         "0000100",
         1,
         true,
         false,
         1,
         {{"NAME_A", text("BUYER, BOB")}, {"NAME_D", text("")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs record numbers that start at 1, so the table is rebuilt; the first pass
        // removes the one from SetUp. The index goes along with it, so no keys of the previous
        // case meet the new rows.
        ASSERT_TRUE(std::filesystem::remove(dir.path() + "/FALOG.DBF"));
        ASSERT_TRUE(std::filesystem::remove(dir.path() + "/FALOG.CDX"));
        ASSERT_TRUE(shoptest::createTable(dir.path(), falogTable()).ok());
        store(c.rows);
        dbf::Session session({dir.path()});
        auto area = session.open("FALOG");
        ASSERT_TRUE(area.ok());
        dbf::WorkArea& falog = **area;
        ui::HotKeys keys;
        // The real time will do, since no case expects a date field.
        os::TestClock clock(QDateTime::currentDateTime());
        ui::ScriptedUi ui(keys, clock);
        core::RunState state(ui, clock, session);
        // The side picks the variables here and is passed again below; the two have to agree for
        // the decoy field to be the one of the other side.
        const dbf::Record vars = c.side == A ? acquisitionOf(c.item) : dispositionOf(c.item);
        const FirearmWrite written = writeFirearmEntry(state, falog, vars, c.side);
        EXPECT_EQ(written.recno, c.recno);
        EXPECT_EQ(written.created, c.created);
        EXPECT_EQ(written.reused, c.reused);
        EXPECT_EQ(*falog.recordCount(), c.count);
        ASSERT_TRUE(falog.goTo(c.recno).ok());
        // deleted() speaks of the current row, hence the goTo before it. For a reused record this
        // proves that the mark was taken off, not just that the fields were filled.
        EXPECT_FALSE(falog.deleted());
        for (const auto& [name, value] : c.expected) {
            // Brings the expected value into the form textAt returns: Value::number(0) becomes
            // "0", while text is compared by its bytes.
            const std::string want = value.type() == dbf::ValueType::Numeric
                                         ? std::to_string(int(value.number()))
                                         : value.bytes();
            EXPECT_EQ(textAt(falog, c.recno, name.c_str()), want) << name;
        }
        // Nothing else moved: every other row keeps its item number and deleted mark.
        for (uint32_t r = 1; r <= c.rows.size(); ++r) {
            // The entry's own row is exempt, because a reused record was stored deleted and is
            // live by now.
            if (r == c.recno) continue;
            ASSERT_TRUE(falog.goTo(r).ok());
            // Records count from 1 and the vector from 0, so record 2 is compared with rows[1].
            EXPECT_EQ(falog.deleted(), c.rows[r - 1].deleted) << r;
        }
        // Written through: another session sees the entry at once.
        dbf::Session other({dir.path()});
        // Opened while the first session is still open, so the entry can't owe its presence on
        // disk to that session being closed.
        auto seen = other.open("FALOG");
        ASSERT_TRUE(seen.ok());
        EXPECT_EQ(textAt(**seen, c.recno, "ITEM_NO"), c.item);
    }
}

// Two sessions on one folder act as two stations. Both halves take away the deleted last record at
// a different moment, and each time the new row has to go to the end instead.
TEST_F(FirearmLogTest, TheDeletedLastRecordIsAppendedPastWhenLockedOrRecalledMeanwhile) {
    store({sold("0000800"), cancelled()});
    dbf::Session mine({dir.path()});
    dbf::Session theirs({dir.path()});
    dbf::WorkArea& falog = **mine.open("FALOG");
    dbf::WorkArea& other = **theirs.open("FALOG");

    // Another station holds the record's lock: no waiting, the row is appended.
    ASSERT_TRUE(other.lockRecord(2, dbf::LockWait::UntilGranted).ok());
    // Search and placing in one call: record 2 is deleted and last, but its lock is taken, so the
    // row becomes record 3.
    PlacedRow placed = createFirearmRow(falog, {{"ITEM_NO", text("0000101")}});
    EXPECT_EQ(placed.recno, 3u);
    EXPECT_FALSE(placed.reused);
    // Given up so that a held lock can't be the reason for the append in the second half.
    other.unlockAll();

    // Found deleted, then recalled by another station before the lock: appended, and the
    // recalled row stays as that station left it.
    ASSERT_TRUE(falog.goTo(3).ok());
    // Record 3, just appended, now becomes the deleted last record, which sets up a second
    // candidate without rebuilding the table.
    ASSERT_TRUE(falog.deleteRow().ok());
    // Search and placing are called separately here to open a gap between them, where the other
    // station's recall fits in.
    const uint32_t reusable = reusableLastRecord(falog);
    ASSERT_EQ(reusable, 3u);
    ASSERT_TRUE(other.goTo(3).ok());
    ASSERT_TRUE(other.recall().ok());
    // The number passed in is out of date by now. Placing has to look at record 3 again under its
    // lock; trusting the earlier search would overwrite 0000101.
    placed = placeNewFirearmRow(falog, reusable, {{"ITEM_NO", text("0000102")}});
    EXPECT_EQ(placed.recno, 4u);
    EXPECT_FALSE(placed.reused);
    EXPECT_EQ(textAt(falog, 3, "ITEM_NO"), "0000101");
    // Still about record 3, where the textAt before it left the area.
    EXPECT_FALSE(falog.deleted());
    EXPECT_EQ(textAt(falog, 4, "ITEM_NO"), "0000102");
    // Record 2 stayed deleted all along, but it was no longer the last record, so nothing may have
    // reused it.
    EXPECT_EQ(textAt(falog, 2, "NAME_A"), "Transaction Cancelled");
}

// Waits (up to ten seconds) until every station has written its mark.
void meet(const std::string& folder, int station, int stations) {
    // The temporary stream closes at the end of the statement, so the mark exists before this
    // station starts to wait for the others.
    std::ofstream(folder + "/ready" + std::to_string(station)).put('1');
    // One limit for all the waits together. When it passes, the function returns without reporting
    // anything.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int n = 1; n <= stations; ++n)
        while (!std::filesystem::exists(folder + "/ready" + std::to_string(n)) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The race between finding the deleted record and locking it, played three times on a fresh table,
// as a single round might happen to run in a harmless order.
TEST_F(FirearmLogTest, TwoStationsCreatingRowsAtOnceReuseTheDeletedLastRecordOnce) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(std::filesystem::remove(dir.path() + "/FALOG.DBF"));
        ASSERT_TRUE(std::filesystem::remove(dir.path() + "/FALOG.CDX"));
        // Marks left from the round before would let meet() pass at once. The result goes
        // unchecked because the first round has none to remove.
        for (int n = 1; n <= 2; ++n)
            std::filesystem::remove(dir.path() + "/ready" + std::to_string(n));
        ASSERT_TRUE(shoptest::createTable(dir.path(), falogTable()).ok());
        store({sold("0000800"), cancelled()});
        const std::string folder = dir.path();
        // Each station opens its own session and returns 0 when all went as planned, 1 when the
        // table did not open and 2 when its search did not find record 2. What it placed goes out
        // through a file.
        const auto codes = kelvora::testing::runStations(2, [&](int station) {
            dbf::Session session({folder});
            auto area = session.open("FALOG");
            if (!area) return 1;
            // Both find the deleted last record before either takes its lock.
            const uint32_t reusable = reusableLastRecord(**area);
            meet(folder, station, 2);
            // Station 1 writes item 0000101 and station 2 writes 0000102, so each row names its
            // writer.
            const std::string item = "000010" + std::to_string(station);
            const PlacedRow placed = placeNewFirearmRow(
                **area, reusable, {{"ITEM_NO", text(item)}, {"NAME_D", text("STATION " + item)}});
            // Record number and reuse flag, such as "2 1" for the station that got the deleted
            // record.
            std::ofstream(folder + "/out" + std::to_string(station))
                << placed.recno << " " << placed.reused << "\n";
            return reusable == 2 ? 0 : 2;
        });
        EXPECT_EQ(codes, (std::vector<int>{0, 0}));
        std::vector<std::string> results;
        for (int n = 1; n <= 2; ++n)
            results.push_back(
                kelvora::testing::readLines(folder + "/out" + std::to_string(n)).at(0));
        // Either station may win, so the lines are sorted: one reused record 2, the other appended
        // record 3.
        std::sort(results.begin(), results.end());
        EXPECT_EQ(results, (std::vector<std::string>{"2 1", "3 0"}));
        dbf::Session session({folder});
        dbf::WorkArea& falog = **session.open("FALOG");
        EXPECT_EQ(*falog.recordCount(), 3u);
        std::set<std::string> items;
        for (uint32_t r = 2; r <= 3; ++r) {
            // Which item sits in which record is open, so NAME_D is checked against the item
            // number of the same row; fields mixed from both stations would not match.
            const std::string item = textAt(falog, r, "ITEM_NO");
            items.insert(item);
            EXPECT_EQ(textAt(falog, r, "NAME_D"),
                      "STATION " + item);  // neither overwrote the other
            EXPECT_FALSE(falog.deleted());
        }
        // Both items present means that neither entry was lost.
        EXPECT_EQ(items, (std::set<std::string>{"0000101", "0000102"}));
        EXPECT_EQ(textAt(falog, 1, "ITEM_NO"), "0000800");
    }
}

}  // namespace
}  // namespace kelvora::records
