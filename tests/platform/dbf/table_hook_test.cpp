// The index layer's hook: called before every row change with both record images, after zap and
// pack, on flush; a refusal stops the write; a table announcing a structural index is writable only
// while a hook is attached.

#include <gtest/gtest.h>

#include "platform/dbf/field_codec.h"
#include "platform/dbf/table.h"
#include "table_test_support.h"

namespace kelvora::dbf {
namespace {

using testing::TempDir;
using Change = TableIndexHook::Change;

// Both images are copied into strings because the hook is handed views, whose bytes need not
// outlive the call. An append has no earlier row, so its oldRecord is empty.
struct Event {
    Change change;
    uint32_t recno;
    std::string oldRecord, newRecord;
};

class RecordingHook : public TableIndexHook {
  public:
    Status beforeRecordWrite(Change change, uint32_t recno, std::string_view oldRecord,
                             std::string_view newRecord) override {
        // Refusing comes before recording, so a refused change leaves no event behind and events
        // lists accepted changes alone.
        if (refuse) return {ErrorCode::IndexMismatch, "refused"};
        events.push_back({change, recno, std::string(oldRecord), std::string(newRecord)});
        return {};
    }
    Status afterZap() override {
        ++zaps;
        return {};
    }
    Status afterPack(Table& table) override {
        // The count is taken during the call, so it shows what the table knows at that moment:
        // with three rows and one deleted, it must already be 2.
        packedCount = table.knownRecordCount();
        return {};
    }
    Status flush(bool) override {
        ++flushes;
        return {};
    }

    std::vector<Event> events;
    bool refuse = false;
    int zaps = 0, flushes = 0;
    uint32_t packedCount = 0;
};

// Three rows, header flag 0x01 and an (empty) index file beside it.
std::string makeIndexedTable(const TempDir& dir) {
    auto t = Table::create(dir / "indexed", {{"CODE", 'C', 4, 0}, {"QTY", 'N', 4, 0}});
    EXPECT_TRUE(t.ok());
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(
            t->replace(t->appendBlank().value(), 0, Value::character("c" + std::to_string(i)))
                .ok());
    // The flag goes on after the rows are filled, since a table that announces an index refuses
    // row changes while no hook is attached.
    EXPECT_TRUE(t->setStructuralIndexFlag(true).ok());
    EXPECT_TRUE(t->close().ok());
    testing::writeFileBytes(dir / "INDEXED.CDX", "");
    return dir / "INDEXED.DBF";
}

TEST(IndexHook, IsCalledBeforeEveryRowChangeWithBothImages) {
    TempDir dir;
    const std::string path = makeIndexedTable(dir);
    auto t = Table::open(path);
    ASSERT_OK(t);
    EXPECT_TRUE(t->header().hasStructuralIndex());
    EXPECT_EQ(t->replace(1, 1, Value::number(5)).code(), ErrorCode::Unsupported);  // no hook yet
    RecordingHook hook;
    t->attachIndexHook(&hook);

    auto appended = t->appendBlank();
    ASSERT_OK(appended);
    ASSERT_OK(t->replace(1, 1, Value::number(5)));
    ASSERT_OK(t->setDeleted(2, true));
    ASSERT_OK(t->setDeleted(2, false));
    // The replace refused before the hook was attached is not among these four. A hard assert,
    // because the lines below index events 0 to 3.
    ASSERT_EQ(hook.events.size(), 4u);

    EXPECT_EQ(hook.events[0].change, Change::Append);
    EXPECT_EQ(hook.events[0].recno, 4u);
    EXPECT_TRUE(hook.events[0].oldRecord.empty());
    EXPECT_EQ(hook.events[0].newRecord, t->blankRecord());

    const Event& replace = hook.events[1];
    EXPECT_EQ(replace.change, Change::Replace);
    EXPECT_EQ(replace.recno, 1u);
    // Field 1 is QTY, four wide: blank before, "5" right-aligned after. The new image is the whole
    // row, so the untouched CODE is in it too.
    EXPECT_EQ(fieldBytes(t->field(1), replace.oldRecord.data()), "    ");
    EXPECT_EQ(fieldBytes(t->field(1), replace.newRecord.data()), "   5");
    EXPECT_EQ(fieldBytes(t->field(0), replace.newRecord.data()), "c1  ");

    EXPECT_EQ(hook.events[2].change, Change::Delete);
    // Byte 0 of a record is its deletion mark, a blank for a live row and '*' for a deleted one.
    EXPECT_EQ(hook.events[2].oldRecord[0], ' ');
    EXPECT_EQ(hook.events[2].newRecord[0], '*');
    EXPECT_EQ(hook.events[3].change, Change::Recall);

    ASSERT_OK(t->flush());
    EXPECT_EQ(hook.flushes, 1);

    // A refusal leaves the row as it was.
    hook.refuse = true;
    EXPECT_EQ(t->replace(3, 1, Value::number(9)).code(), ErrorCode::IndexMismatch);
    EXPECT_EQ(t->appendBlank().code(), ErrorCode::IndexMismatch);
    // QTY of row 3 was never set, and a blank number reads as 0. The count stays at three original
    // rows plus the one accepted append.
    EXPECT_EQ(t->value(3, 1)->number(), 0);
    EXPECT_EQ(t->recordCount().value(), 4u);
}

TEST(IndexHook, HearsZapAndPack) {
    TempDir dir;
    const std::string path = makeIndexedTable(dir);
    // Pack and zap are refused on a shared open, hence the exclusive mode.
    auto t = Table::open(path, {OpenMode::Exclusive, false, false});
    ASSERT_OK(t);
    RecordingHook hook;
    t->attachIndexHook(&hook);
    ASSERT_OK(t->setDeleted(2, true));
    ASSERT_OK(t->pack());
    EXPECT_EQ(hook.packedCount, 2u);
    ASSERT_OK(t->zap());
    EXPECT_EQ(hook.zaps, 1);
    // The flag has to go before the hook does; in the other order the append below would meet an
    // announced index with no hook.
    ASSERT_OK(t->setStructuralIndexFlag(false));
    t->attachIndexHook(nullptr);
    EXPECT_OK(t->appendBlank());  // no index announced any more
}

}  // namespace
}  // namespace kelvora::dbf
