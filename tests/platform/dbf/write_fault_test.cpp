// What a failed write leaves behind. Each action runs once to count its fault points (writes,
// syncs, truncations, renames, folder syncs), then once per point with that point failing, both as
// a single failure (the disk full for one write) and as every write from it on failing (the share
// lost, as a crash leaves the files). Afterwards the table must open, every tag must walk as a
// rebuild of it does, and the rows must be all as before the action or all as after it. A failure
// must never be reported as success.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/dbf/cdx_index.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "support/fault_env.h"
#include "table_test_support.h"

namespace kelvora::dbf {
namespace {

using kelvora::testing::FaultEnv;
using kelvora::testing::TempDir;
using testing::readFileBytes;
using testing::writeFileBytes;
namespace fs = std::filesystem;

const std::vector<std::string> kTags{"ITEM_NO", "DESC", "AMOUNT", "DATE", "LIVE", "MIXED"};

Row merchRow(int i) {
    const int k = (i * 37) % 101;
    return {{Value::character(std::to_string(1000000 + k)),
             Value::character("item " + std::to_string(i % 13)), Value::number(i % 5 - 2),
             Value::number(k * 1.25 - 40), Value::date(Date::fromYmd(2024, 1 + i % 12, 1 + i % 28)),
             Value::character(i % 3 == 0 ? "memo " + std::to_string(i) : "")},
            false};
}

// What the start-up repair does to a table whose header counts fewer rows than its file holds
// (a crash after the row's write, before the count's): the count is taken from the file's size.
void recountLikeTheRepair(const std::string& path) {
    std::string bytes = readFileBytes(path);
    const uint32_t headerLength = uint8_t(bytes[8]) | uint32_t(uint8_t(bytes[9])) << 8;
    const uint32_t recordLength = uint8_t(bytes[10]) | uint32_t(uint8_t(bytes[11])) << 8;
    const uint32_t rows = static_cast<uint32_t>((bytes.size() - headerLength) / recordLength);
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>(rows >> (8 * i));
    writeFileBytes(path, bytes);
}

// Every row as stored, memo pointers replaced by the memos they lead to.
std::vector<std::string> rowsOf(const std::string& path) {
    auto t = Table::open(path, {.mode = OpenMode::Exclusive});
    if (t.code() == ErrorCode::TableDamaged) {
        recountLikeTheRepair(path);
        t = Table::open(path, {.mode = OpenMode::Exclusive});
    }
    EXPECT_OK(t);
    if (!t) return {};
    std::vector<std::string> out;
    auto count = t->recordCount();
    EXPECT_OK(count);
    std::string rec(t->recordLength(), '\0');
    for (uint32_t r = 1; count && r <= *count; ++r) {
        EXPECT_OK(t->readRecord(r, rec.data()));
        std::string image = rec;
        for (int f = 0; f < t->fieldCount(); ++f) {
            if (t->field(f).type != 'M') continue;
            auto memo = t->readMemo(rec.data(), f);
            EXPECT_OK(memo);
            image += "|" + (memo ? std::string(*memo) : std::string("?"));
            std::fill_n(image.begin() + t->field(f).offset, t->field(f).width, '#');
        }
        out.push_back(image);
    }
    return out;
}

std::vector<uint32_t> walk(WorkArea& a, const std::string& tag) {
    std::vector<uint32_t> out;
    EXPECT_OK(a.setOrder(tag));
    EXPECT_OK(a.goTop());
    auto count = a.recordCount();
    // A damaged tag may lead round in a circle: no walk is longer than the rows.
    while (!a.eof() && count && out.size() <= *count) {
        out.push_back(a.recno());
        if (!a.skip().ok()) break;
    }
    return out;
}

std::vector<std::vector<uint32_t>> walkEveryTag(const std::string& folder, bool reindexFirst) {
    Session s;
    s.setFolders({folder});
    auto a = s.open("MERCH", {"", true, 0});
    EXPECT_OK(a);
    if (!a) return {};
    if (reindexFirst) EXPECT_OK((*a)->store().reindex());
    EXPECT_EQ((*a)->store().tags().size(), kTags.size());
    std::vector<std::vector<uint32_t>> walks;
    for (const auto& tag : kTags)
        walks.push_back(walk(**a, tag));
    return walks;
}

// The index's own check, as the next start's ordering makes it: every tag's tree reads whole and
// every unfiltered tag holds one key per row, and no write of its pages was cut short. False when
// it finds the index damaged.
bool indexPassesItsCheck(const std::string& folder) {
    uint32_t rows = 0;
    {
        auto t = Table::open(folder + "/MERCH.DBF", {.withoutIndex = true});
        if (!t) return false;
        auto count = t->recordCount();
        if (!count) return false;
        rows = *count;
    }
    auto index =
        CdxIndex::open(folder + "/MERCH.CDX", CdxIndex::Sharing::Shared, File::Access::ReadOnly);
    if (!index) return false;
    auto cutShort = (*index)->writeWasCutShort();
    if (!cutShort || *cutShort) return false;
    auto tags = (*index)->tags();
    if (!tags || tags->size() != kTags.size()) return false;
    for (const auto& tag : *tags) {
        auto id = (*index)->findTag(tag.name);
        if (!id) return false;
        auto keys = (*index)->verify(*id);
        if (!keys) return false;
        if (tag.forExpression.empty() && *keys != rows) return false;
    }
    return true;
}

using Action = std::function<Status(Session&)>;

struct Case {
    const char* name;
    Action action;
};

class WriteFaults : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        Session s;
        s.setFolders({base_.path()});
        auto t = Table::create(base_.file("MERCH"), {{"ITEM_NO", 'C', 7, 0},
                                                     {"DESC0", 'C', 20, 0},
                                                     {"QTY", 'N', 7, 0},
                                                     {"AMOUNT", 'N', 8, 2},
                                                     {"DATE", 'D', 8, 0},
                                                     {"MEMO", 'M', 4, 0}});
        ASSERT_OK(t);
        ASSERT_OK(t->close());
        auto a = s.open("MERCH", {"", true, 0});
        ASSERT_OK(a);
        for (int i = 1; i <= 40; ++i)
            ASSERT_OK((*a)->appendRow(merchRow(i)));
        for (uint32_t r : {3u, 11u, 12u, 30u}) {
            ASSERT_OK((*a)->goTo(r));
            ASSERT_OK((*a)->deleteRow());
        }
        auto& store = (*a)->store();
        ASSERT_OK(store.createTag({"ITEM_NO", "ITEM_NO", "", false, false}));
        ASSERT_OK(store.createTag({"DESC", "UPPER(DESC0)", "", false, false}));
        ASSERT_OK(store.createTag({"AMOUNT", "AMOUNT", "", true, false}));
        ASSERT_OK(store.createTag({"DATE", "DTOS(DATE) + ITEM_NO", "", false, false}));
        ASSERT_OK(store.createTag({"LIVE", "ITEM_NO", "!DELETED() AND QTY > 0", false, false}));
        ASSERT_OK(store.createTag({"MIXED", "STR(QTY, 7) + DESC0", "", false, false}));
        ASSERT_OK(s.closeAll());
    }

    // A fresh copy of the starting table.
    void copyBase(const std::string& to) {
        for (const auto& e : fs::directory_iterator(base_.path()))
            fs::copy_file(e.path(), fs::path(to) / e.path().filename(),
                          fs::copy_options::overwrite_existing);
    }

    // Runs the action on a copy in `folder` under `env`; the action's outcome, closing included.
    Status run(const std::string& folder) {
        Session s;
        s.setFolders({folder});
        Status st = GetParam().action(s);
        Status closed = s.closeAll();
        return st ? closed : st;
    }

    TempDir base_;
};

TEST_P(WriteFaults, EveryFailedWriteLeavesTheTableWholeBeforeOrAfter) {
    TempDir before, after;
    copyBase(before.path());
    copyBase(after.path());
    const std::vector<std::string> rowsBefore = rowsOf(before.file("MERCH.DBF"));
    FaultEnv env;
    int points = 0;
    {
        ScopedEnv scoped(env);
        env.watch(after.path() + "/");
        ASSERT_OK(run(after.path()));
        points = env.points();
    }
    const std::vector<std::string> rowsAfter = rowsOf(after.file("MERCH.DBF"));
    ASSERT_NE(rowsAfter, rowsBefore) << "the action changes nothing";
    ASSERT_GT(points, 0);
    RecordProperty("fault_points", points);
    std::cout << GetParam().name << ": " << points << " fault points\n";

    int passedCheck = 0, foundDamaged = 0;
    for (bool everyLater : {false, true}) {
        for (int n = 1; n <= points; ++n) {
            SCOPED_TRACE(std::string(everyLater ? "from point " : "only point ") +
                         std::to_string(n));
            TempDir work;
            copyBase(work.path());
            Status outcome;
            {
                ScopedEnv scoped(env);
                env.watch(work.path() + "/");
                env.failAt(n, everyLater);
                outcome = run(work.path());
                ASSERT_TRUE(env.failed());
            }
            EXPECT_FALSE(outcome.ok()) << "a failed write was reported as success";
            const auto rows = rowsOf(work.file("MERCH.DBF"));
            EXPECT_TRUE(rows == rowsBefore || rows == rowsAfter) << rows.size() << " rows";
            // An index the check finds damaged is rebuilt at the next start; one it passes must
            // be exactly what a rebuild gives.
            if (indexPassesItsCheck(work.path())) {
                ++passedCheck;
                const auto walks = walkEveryTag(work.path(), false);
                const auto rebuilt = walkEveryTag(work.path(), true);
                for (size_t t = 0; t < kTags.size() && t < walks.size(); ++t)
                    EXPECT_EQ(walks[t], rebuilt[t]) << "tag " << kTags[t];
            } else {
                ++foundDamaged;
            }
            if (HasFailure()) return;  // the first point that breaks is the one to look at
        }
    }
    std::cout << GetParam().name << ": index whole after " << passedCheck
              << " failures, found damaged by its check after " << foundDamaged << "\n";
}

Status appendRow(Session& s) {
    auto a = s.open("MERCH", {"", false, 0});
    if (!a) return a.status();
    Row row = merchRow(41);
    row.values[5] = Value::character(std::string(300, 'm'));
    return (*a)->appendRow(row).status();
}

// Exclusive appends are buffered: rows, memo blocks and index pages reach the files together at
// the close, where the order must keep every row's memo pointer inside the memo file.
Status appendExclusively(Session& s) {
    auto a = s.open("MERCH", {"", true, 0});
    if (!a) return a.status();
    for (int i = 41; i <= 60; ++i) {
        Row row = merchRow(i);
        row.values[5] = Value::character(std::string(200 + i, 'e'));
        if (auto added = (*a)->appendRow(row); !added) return added.status();
    }
    return {};
}

Status replaceRow(Session& s) {
    auto a = s.open("MERCH", {"", false, 0});
    if (!a) return a.status();
    if (Status st = (*a)->goTo(7); !st) return st;
    return (*a)->replace({{"ITEM_NO", Value::character("0000001")},
                          {"DESC0", Value::character("changed")},
                          {"QTY", Value::number(4)},
                          {"AMOUNT", Value::number(-99.5)}});
}

Status writeMemo(Session& s) {
    auto a = s.open("MERCH", {"", false, 0});
    if (!a) return a.status();
    if (Status st = (*a)->goTo(6); !st) return st;
    return (*a)->replace("MEMO", Value::character(std::string(700, 'x')));
}

Status pack(Session& s) {
    auto a = s.open("MERCH", {"", true, 0});
    if (!a) return a.status();
    return (*a)->pack();
}

Status reindex(Session& s) {
    auto a = s.open("MERCH", {"", true, 0});
    if (!a) return a.status();
    if (Status st = (*a)->goTo(5); !st) return st;
    if (Status st = (*a)->replace("QTY", Value::number(2)); !st) return st;
    return (*a)->store().reindex();
}

INSTANTIATE_TEST_SUITE_P(Actions, WriteFaults,
                         ::testing::Values(Case{"AppendWithSixTags", appendRow},
                                           Case{"ExclusiveAppendsWithMemos", appendExclusively},
                                           Case{"Replace", replaceRow},
                                           Case{"MemoWrite", writeMemo}, Case{"Pack", pack},
                                           Case{"IndexRebuild", reindex}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvora::dbf
