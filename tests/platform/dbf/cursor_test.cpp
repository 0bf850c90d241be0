// Cursors: made from a field list, from an open table's structure, with added and widened fields;
// unique names; zap; memo fields and deleted marks; nothing written to disk. Temporary orders
// (standalone temporary indexes in memory) on cursors and tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workarea_copy.h"
#include "support/fields.h"
#include "table_test_support.h"

namespace kelvora::dbf {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

using ::kelvora::testing::text;

// Follows the active order when one is set, otherwise record order, and leaves the area at end of
// file, so callers must reposition before reading or replacing a field. EXPECT_OK is used because
// the ASSERT forms need a function returning void.
std::vector<uint32_t> walk(WorkArea& a) {
    std::vector<uint32_t> out;
    EXPECT_OK(a.goTop());
    while (!a.eof()) {
        out.push_back(a.recno());
        EXPECT_OK(a.skip());
    }
    return out;
}

TEST(CursorTest, FromStructureWithAddedAndWidenedFields) {
    TempDir dir;
    {
        auto t = Table::create(
            dir / "FEES", {{"SET_NO", 'N', 2, 0}, {"CATEGORY", 'C', 8, 0}, {"DESCR", 'C', 20, 0}});
        ASSERT_OK(t);
        ASSERT_OK(t->close());
    }
    Session session({dir.path()});
    auto fees = session.open("FEES");
    ASSERT_OK(fees);
    // Field names match without regard to case: "category" widens the existing CATEGORY from 8 to
    // 12, while the two unknown names are appended, giving 3 + 2 = 5 columns.
    auto c = session.createCursorLike(
        "FeesTemp", **fees,
        {{"category", 'C', 12, 0}, {"PERC_FEE", 'L', 1, 0}, {"FEE_VAL", 'N', 10, 4}});
    ASSERT_OK(c);
    const auto& cols = (*c)->columns();
    ASSERT_EQ(cols.size(), 5u);
    EXPECT_EQ(cols[1].name, "CATEGORY");
    EXPECT_EQ(cols[1].width, 12);  // widened in place, order kept
    EXPECT_EQ(cols[3].name, "PERC_FEE");
    EXPECT_EQ(cols[4].decimals, 4);
    EXPECT_TRUE((*c)->isCursor());
    EXPECT_EQ((*c)->store().path(), "");
    // Cursors and open tables share one set of names, compared without case, so both "feestemp"
    // and the open FEES are refused.
    EXPECT_EQ(session.createCursor("feestemp", {{"X", 'C', 1, 0}}).code(),
              ErrorCode::AlreadyExists);
    EXPECT_EQ(session.createCursor("FEES", {{"X", 'C', 1, 0}}).code(), ErrorCode::AlreadyExists);
    EXPECT_FALSE(session.createCursor("Bad", {{"X", 'C', 1, 0}, {"x", 'C', 1, 0}}).ok());
}

TEST(CursorTest, MemosDeletedMarksZapAndNothingOnDisk) {
    TempDir tmp;
    const char* oldTmp = std::getenv("TMPDIR");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string saved = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    {
        // The inner scope destroys the session before the folder is checked, while TMPDIR still
        // points at it.
        Session session;
        auto c = session.createCursor("TRX", {{"ITEM_NO", 'C', 7, 0}, {"MEMO", 'M', 4, 0}});
        ASSERT_OK(c);
        WorkArea& trx = **c;
        const std::string big(100000, 'x');
        for (int i = 1; i <= 3; ++i)
            ASSERT_OK(trx.appendRow(Row{{text(std::to_string(i)), text(big)}, false}));
        ASSERT_OK(trx.goTo(2));
        // Deleting only marks the row. Record 3 keeps its number, and record 2 can still be
        // visited and recalled.
        ASSERT_OK(trx.deleteRow());  // struck-out line: still record 2
        ASSERT_OK(trx.goTo(3));
        EXPECT_EQ(trx.field("MEMO")->bytes().size(), big.size());
        ASSERT_OK(trx.goTo(2));
        EXPECT_TRUE(trx.deleted());
        ASSERT_OK(trx.recall());
        ASSERT_OK(trx.zap());
        EXPECT_EQ(*trx.recordCount(), 0u);
        EXPECT_TRUE(trx.eof());
        ASSERT_OK(session.close("TRX"));
        EXPECT_EQ(session.area("TRX"), nullptr);
        EXPECT_OK(session.createCursor("TRX", {{"ITEM_NO", 'C', 7, 0}}));  // the name is free again
    }
    EXPECT_TRUE(fs::is_empty(tmp.path()));
    // An unset variable and an empty one differ, so the original pointer, not the saved text,
    // decides between restoring and unsetting.
    if (oldTmp)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST(CursorTest, TemporaryOrderOnATableFollowsChangesAndLeavesNoFile) {
    TempDir dir;
    {
        auto t =
            Table::create(dir / "FALOG",
                          {{"TRXNO_A", 'C', 6, 0}, {"TRXNO_D", 'C', 6, 0}, {"ITEM_NO", 'C', 7, 0}});
        ASSERT_OK(t);
        ASSERT_OK(t->close());
    }
    Session session({dir.path()});
    auto f = session.open("FALOG");
    ASSERT_OK(f);
    WorkArea& falog = **f;
    // The trxno_a + item_no keys become 0000030000001, 0000010000002 and 0000020000003, so the
    // ordered walk gives records 2, 3, 1.
    for (auto [a, d, item] : {std::tuple{"000003", "000001", "0000001"},
                              {"000001", "000009", "0000002"},
                              {"000002", "", "0000003"}})
        ASSERT_OK(falog.appendRow(Row{{text(a), text(d), text(item)}, false}));
    ASSERT_OK(falog.addTemporaryOrder({"tempreconc", "trxno_a + item_no", "", false, false}));
    ASSERT_OK(falog.setOrder("TEMPRECONC"));
    EXPECT_EQ(walk(falog), (std::vector<uint32_t>{2, 3, 1}));
    // The key is the full 6 + 7 characters of both fields. The seek also moves off end of file,
    // where the walk stopped, onto record 3, which the replace below changes.
    auto found = falog.seek(text("0000020000003"));
    ASSERT_OK(found);
    EXPECT_TRUE(*found);
    EXPECT_EQ(falog.recno(), 3u);
    ASSERT_OK(falog.replace("trxno_a", text("000000")));
    // Record 3 now has key 0000000000003 and sorts first, while the new record 4 starts with
    // 000005 and sorts last.
    ASSERT_OK(falog.appendRow(Row{{text("000005"), text(""), text("0000004")}, false}));
    EXPECT_EQ(walk(falog), (std::vector<uint32_t>{3, 2, 1, 4}));
    // Rebuilt on another key under the same name.
    ASSERT_OK(falog.addTemporaryOrder({"tempreconc", "trxno_d + item_no", "", false, false}));
    // Records 3 and 4 have a blank trxno_d, which sorts before digits, and item_no then breaks
    // their tie. Records 1 and 2 follow with 000001 and 000009.
    EXPECT_EQ(walk(falog), (std::vector<uint32_t>{3, 4, 1, 2}));
    EXPECT_TRUE(falog.dropTemporaryOrder("TEMPRECONC"));
    EXPECT_EQ(falog.orderName(), "");
    EXPECT_FALSE(falog.store().hasIndex());
    ASSERT_OK(session.closeAll());
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir.path()))
        files.push_back(e.path().filename().string());
    EXPECT_EQ(files, (std::vector<std::string>{"FALOG.DBF"}));
}

TEST(CursorTest, CopiedOutToATablePairAndAppendedBack) {
    TempDir dir;
    Session session({dir.path()});
    auto c = session.createCursor(
        "TRX", {{"ITEM_NO", 'C', 7, 0}, {"QTY", 'N', 7, 0}, {"MEMO", 'M', 4, 0}});
    ASSERT_OK(c);
    // Row i carries a memo of i * 300 copies of one letter, so row 2 holds 600 of 'c'. Row 2 is
    // also the only one marked deleted.
    for (int i = 1; i <= 4; ++i)
        ASSERT_OK((*c)->appendRow(
            Row{{text(std::to_string(i)), Value::number(i), text(std::string(i * 300, 'a' + i))},
                i == 2}));
    auto copied = copyToTable(**c, dir / "Transfer_2024-03-05_1412");
    ASSERT_OK(copied);
    // The deleted row is copied too, with its mark, so record numbers stay aligned with the
    // source.
    EXPECT_EQ(*copied, 4u);
    EXPECT_EQ(copyToTable(**c, dir / "TRANSFER_2024-03-05_1412").code(), ErrorCode::AlreadyExists);
    auto t = session.open(dir / "transfer_2024-03-05_1412.dbf", {"Transfer", false, 0});
    ASSERT_OK(t);
    ASSERT_OK((*t)->goTo(2));
    EXPECT_TRUE((*t)->deleted());
    EXPECT_EQ((*t)->field("MEMO")->bytes(), std::string(600, 'c'));
    auto back = session.createCursor(
        "TRXBAK", {{"ITEM_NO", 'C', 3, 0}, {"MEMO", 'M', 4, 0}, {"EXTRA", 'L', 1, 0}});
    ASSERT_OK(back);
    // The condition is evaluated on the source, since QTY does not exist in the target. Row 1
    // fails on quantity and row 2 on its mark, leaving rows 3 and 4.
    auto n = appendRowsFrom(**back, **t, "!DELETED() AND QTY > 1");
    ASSERT_OK(n);
    EXPECT_EQ(*n, 2u);
    ASSERT_OK((*back)->goTo(2));
    // Source row 4 lands as record 2, its item number cut to the narrower width of 3, and its memo
    // keeps all 4 * 300 = 1200 bytes.
    EXPECT_EQ((*back)->field("ITEM_NO")->bytes(), "4  ");
    EXPECT_EQ((*back)->field("MEMO")->bytes().size(), 1200u);
    // Appending an area to itself is refused.
    EXPECT_FALSE(appendRowsFrom(**back, **back).ok());
}

}  // namespace
}  // namespace kelvora::dbf
