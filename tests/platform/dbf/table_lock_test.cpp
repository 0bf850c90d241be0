// Open modes and locks between real processes on real files (fork), plus two opens in one process.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "platform/dbf/field_codec.h"
#include "platform/dbf/memo_file.h"
#include "platform/dbf/table.h"
#include "support/stations.h"
#include "table_test_support.h"

namespace kelvora::dbf {
namespace {

using testing::TempDir;

const OpenOptions kShared{OpenMode::Shared, false, false};
const OpenOptions kExclusive{OpenMode::Exclusive, false, false};

using Child = kelvora::testing::Station;

std::string makeTable(const TempDir& dir, int rows) {
    auto t = Table::create(dir / "locks",
                           {{"OWNER", 'N', 3, 0}, {"SEQ", 'N', 6, 0}, {"NOTE", 'M', 0, 0}});
    // Throws where a test would assert: gtest's fatal assertions return without a value and do not
    // compile in a function returning a string.
    if (!t) throw std::runtime_error(t.status().message());
    for (int i = 0; i < rows; ++i)
        if (!t->appendBlank()) throw std::runtime_error("append");
    // The table must be closed here, since an open left in this process would make a later
    // exclusive open fail with InUse.
    if (!t->close()) throw std::runtime_error("close");
    return dir / "LOCKS.DBF";
}

TEST(OpenModes, ExclusiveOpenIsRefusedWhileAnotherProcessHasTheTable) {
    TempDir dir;
    const std::string path = makeTable(dir, 1);
    // The pattern used throughout: report() in the child releases heard() here, tell() here
    // releases await() there, and the lambda's return value comes back from join(). The table
    // stays open while the child waits, because t lives until the lambda returns.
    Child holder([&](Child& c) {
        auto t = Table::open(path, kShared);
        if (!t) return 1;
        c.report();
        c.await();
        return 0;
    });
    ASSERT_TRUE(holder.heard());
    EXPECT_EQ(Table::open(path, kExclusive).code(), ErrorCode::InUse);
    auto shared = Table::open(path, kShared);
    EXPECT_TRUE(shared.ok());
    holder.tell();
    EXPECT_EQ(holder.join(), 0);
    // The other process is gone by now, so this refusal shows that an open in our own process
    // counts as well.
    EXPECT_EQ(Table::open(path, kExclusive).code(), ErrorCode::InUse);  // our own shared open
    ASSERT_OK(shared->close());

    Child exclusive([&](Child& c) {
        auto t = Table::open(path, kExclusive);
        if (!t) return 1;
        c.report();
        c.await();
        return 0;
    });
    ASSERT_TRUE(exclusive.heard());
    auto refused = Table::open(path, kShared);
    EXPECT_EQ(refused.code(), ErrorCode::InUse);
    // The message has to name the file, so that a user can see which table is busy.
    EXPECT_NE(refused.status().message().find("LOCKS.DBF"), std::string::npos);
    EXPECT_EQ(Table::open(path, kExclusive).code(), ErrorCode::InUse);
    exclusive.tell();
    EXPECT_EQ(exclusive.join(), 0);
    // The child did not close explicitly; the end of its open must be enough to free the table.
    EXPECT_TRUE(Table::open(path, kExclusive).ok());
}

TEST(OpenModes, TwoProcessesCreatingOneTableCannotBothSucceed) {
    // Ten rounds in fresh directories, because a single race may happen to run one after the
    // other.
    for (int round = 0; round < 10; ++round) {
        TempDir dir;
        std::vector<std::unique_ptr<Child>> creators;
        for (int p = 0; p < 2; ++p) {
            creators.push_back(std::make_unique<Child>([&](Child& c) {
                // Both children wait first and are told one right after the other, which brings
                // the two creates close together.
                c.await();
                auto t = Table::create(dir / "race", {{"A", 'C', 3, 0}, {"M", 'M', 0, 0}});
                if (t) return t->close().ok() ? 0 : 3;
                // The loser may find the finished file or one still held by the winner, so either
                // code counts as a proper refusal. Exit codes 2 and 3 stand for other failures and
                // add to neither counter below.
                return t.code() == ErrorCode::AlreadyExists || t.code() == ErrorCode::InUse ? 1 : 2;
            }));
        }
        for (auto& c : creators)
            c->tell();
        int made = 0, refused = 0;
        for (auto& c : creators) {
            const int code = c->join();
            made += code == 0;
            refused += code == 1;
        }
        EXPECT_EQ(made, 1);
        EXPECT_EQ(refused, 1);
        // The survivor must open and be empty, which shows that the loser did not harm the
        // winner's files.
        auto t = Table::open(dir / "race");
        ASSERT_OK(t);
        EXPECT_EQ(t->recordCount().value(), 0u);
    }
}

TEST(Locks, OneTryRecordLockIsRefusedWhileHeldAndGrantedAfterRelease) {
    TempDir dir;
    const std::string path = makeTable(dir, 5);
    Child holder([&](Child& c) {
        auto t = Table::open(path, kShared);
        // Record 2 is taken twice but released once further down, and the release must work: locks
        // are held or not, they are not counted.
        if (!t || !t->lockRecord(2) || !t->lockRecord(4) || !t->lockRecord(2))
            return 1;  // re-take: fine
        c.report();
        c.await();
        t->unlockRecord(2);
        c.report();
        c.await();
        return 0;
    });
    ASSERT_TRUE(holder.heard());
    auto t = Table::open(path, kShared);
    ASSERT_OK(t);
    EXPECT_EQ(t->lockRecord(2, LockWait::OneTry).code(), ErrorCode::LockRefused);
    EXPECT_EQ(t->lockRecord(4, LockWait::OneTry).code(), ErrorCode::LockRefused);
    EXPECT_OK(t->lockRecord(3, LockWait::OneTry));
    // A file lock conflicts with any record held by another open.
    EXPECT_EQ(t->lockFile(LockWait::OneTry).code(), ErrorCode::LockRefused);
    holder.tell();
    ASSERT_TRUE(holder.heard());
    EXPECT_OK(t->lockRecord(2, LockWait::OneTry));
    // Releasing record 2 must leave the holder's lock on 4 in place.
    EXPECT_EQ(t->lockRecord(4, LockWait::OneTry).code(), ErrorCode::LockRefused);
    holder.tell();
    EXPECT_EQ(holder.join(), 0);
    EXPECT_OK(t->lockFile(LockWait::OneTry));  // holder gone; our own record locks do not conflict
}

TEST(Locks, WaitingLockIsGrantedWhenTheHolderReleasesAndTheRowIsReadAfresh) {
    TempDir dir;
    const std::string path = makeTable(dir, 3);
    auto t = Table::open(path, kShared);
    ASSERT_OK(t);
    // This read makes the table know row 2 with its old value, so the 4242 expected later can come
    // only from reading the file again.
    EXPECT_EQ(t->value(2, 1)->number(), 0);  // read before the other process changes it
    Child holder([&](Child& c) {
        auto other = Table::open(path, kShared);
        if (!other || !other->lockRecord(2)) return 1;
        // Reports after the lock is taken; otherwise our lockRecord could win the race and there
        // would be nothing to wait for.
        c.report();
        // Gives our side time to be waiting inside lockRecord before the row changes.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        if (!other->replace(2, 1, Value::number(4242))) return 2;
        // The memo is changed as well, so the fresh read has to follow the row's new block number
        // too.
        if (!other->replace(2, 2, Value::character("changed elsewhere"))) return 3;
        other->unlockRecord(2);
        return 0;
    });
    ASSERT_TRUE(holder.heard());
    ASSERT_OK(t->lockRecord(2));  // waits for the holder's release
    EXPECT_EQ(t->value(2, 1)->number(), 4242);
    EXPECT_EQ(t->value(2, 2)->bytes(), "changed elsewhere");
    ASSERT_OK(t->replace(2, 1, Value::number(7)));
    t->unlockRecord(2);
    EXPECT_EQ(holder.join(), 0);
}

TEST(Locks, FileLockWaitsForRecordLocksAndReleasingItKeepsHeldRecords) {
    TempDir dir;
    const std::string path = makeTable(dir, 5);
    auto t = Table::open(path, kShared);
    ASSERT_OK(t);
    ASSERT_OK(t->lockRecord(3));
    // Our own lock on record 3 does not stand in the way of our file lock.
    ASSERT_OK(t->lockFile());
    ASSERT_OK(t->lockRecord(4));  // inside our file lock: noted, no conflict
    // Records 3 and 4 must both stay locked, whether taken before or during the file lock. The
    // probe below checks this from another process: 3 and 4 refused, 5 free, and a file lock
    // refused because of the first two.
    t->unlockFile();
    // Each step returns its own number, so a failing join() tells which one went wrong.
    Child probe([&](Child&) {
        auto other = Table::open(path, kShared);
        if (!other) return 1;
        if (other->lockRecord(3, LockWait::OneTry).code() != ErrorCode::LockRefused) return 2;
        if (other->lockRecord(4, LockWait::OneTry).code() != ErrorCode::LockRefused) return 3;
        if (!other->lockRecord(5, LockWait::OneTry)) return 4;
        if (other->lockFile(LockWait::OneTry).code() != ErrorCode::LockRefused) return 5;
        return 0;
    });
    EXPECT_EQ(probe.join(), 0);
    t->unlockAll();
    // Two opens in one process exclude each other like two processes do.
    auto second = Table::open(path, kShared);
    ASSERT_OK(second);
    ASSERT_OK(t->lockFile());
    EXPECT_EQ(second->lockRecord(1, LockWait::OneTry).code(), ErrorCode::LockRefused);
    t->unlockFile();
    EXPECT_OK(second->lockRecord(1, LockWait::OneTry));
}

TEST(Locks, ConcurrentAppendsFromSeveralProcessesLoseNoRow) {
    TempDir dir;
    const std::string path = makeTable(dir, 0);
    constexpr int kProcesses = 4;
    constexpr int kRowsEach = 150;
    std::vector<std::unique_ptr<Child>> children;
    for (int p = 1; p <= kProcesses; ++p) {
        // p is captured by value because the loop goes on changing it.
        children.push_back(std::make_unique<Child>([&, p](Child& c) {
            auto t = Table::open(path, kShared);
            if (!t) return 1;
            // Every child has opened the empty table before any of them starts, so none can rely
            // on the row count it saw when opening; each append has to find the current end.
            c.await();  // start together
            std::string rec(t->recordLength(), '\0');
            for (int i = 1; i <= kRowsEach; ++i) {
                // Starts every row from blank, so that no row inherits the memo block number of
                // the one before.
                rec = t->blankRecord();
                if (!setFieldValue(t->header(), t->field(0), rec.data(), Value::number(p)))
                    return 2;
                if (!setFieldValue(t->header(), t->field(1), rec.data(), Value::number(i)))
                    return 3;
                // writeMemo stores the block number into rec, so it has to come before the append
                // that writes the row.
                if (!t->writeMemo(rec.data(), 2, "p" + std::to_string(p) + "#" + std::to_string(i)))
                    return 4;
                if (!t->appendRecord(rec.data())) return 5;
            }
            return t->close().ok() ? 0 : 6;
        }));
    }
    for (auto& c : children)
        c->tell();
    for (auto& c : children)
        EXPECT_EQ(c->join(), 0);
    auto t = Table::open(path, kShared);
    ASSERT_OK(t);
    ASSERT_EQ(t->recordCount().value(), static_cast<uint32_t>(kProcesses * kRowsEach));
    std::set<std::pair<int, int>> seen;
    // knownRecordCount is up to date here because recordCount() above has just read the count
    // again.
    for (uint32_t r = 1; r <= t->knownRecordCount(); ++r) {
        const int p = static_cast<int>(t->value(r, 0)->number());
        const int i = static_cast<int>(t->value(r, 1)->number());
        // 600 rows and no pair seen twice mean that no row was lost or overwritten. The memo text
        // names its own row, so two processes given the same block would show up as a wrong text.
        EXPECT_TRUE(seen.insert({p, i}).second) << "row " << r << " twice";
        EXPECT_EQ(t->value(r, 2)->bytes(), "p" + std::to_string(p) + "#" + std::to_string(i));
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kProcesses * kRowsEach));
    // The file ends exactly after the last row and its end-of-file byte.
    EXPECT_EQ(std::filesystem::file_size(path),
              t->header().headerLength + t->knownRecordCount() * t->recordLength() + 1);
}

TEST(Locks, RowsAppendedByAnotherProcessAreSeen) {
    TempDir dir;
    const std::string path = makeTable(dir, 1);
    auto t = Table::open(path, kShared);
    ASSERT_OK(t);
    EXPECT_EQ(t->recordCount().value(), 1u);
    Child appender([&](Child&) {
        auto other = Table::open(path, kShared);
        if (!other) return 1;
        auto r = other->appendBlank();
        // The row appended by the child must get number 2, directly after the one that exists.
        if (!r || *r != 2) return 2;
        return other->replace(2, 1, Value::number(77)).ok() ? 0 : 3;
    });
    EXPECT_EQ(appender.join(), 0);
    EXPECT_EQ(t->value(2, 1)->number(), 77);  // past the known end: the count is re-read
    EXPECT_EQ(t->recordCount().value(), 2u);
}

// Another engine guards memo-block allocation with byte 0 of the .FPT alone. While it holds that
// byte and takes the next free block, our allocation waits, then takes the block after its own.
TEST(Locks, MemoAllocationWaitsForAnotherEngineHoldingByteZero) {
    TempDir dir;
    const std::string path = makeTable(dir, 2);
    const std::string memoPath = dir / "LOCKS.FPT";
    const std::string theirs(200, 't');
    Child other([&](Child& c) {
        // The child uses the memo file directly, without the table layer, to act as a foreign
        // engine that knows just the lock on byte 0.
        auto f = File::open(memoPath, File::Access::ReadWrite);
        if (!f || !f->lock(0, 1, LockKind::Exclusive, LockWait::OneTry)) return 1;
        c.report();
        c.await();  // our side has started its allocation meanwhile
        // Their allocation: read the next free block, write the memo there, move the pointer on.
        unsigned char head[8];
        if (!f->readExactly(0, head, sizeof head)) return 2;
        // Memo header: bytes 0 to 3 hold the next free block and bytes 6 and 7 the block size,
        // both big-endian.
        const uint32_t next =
            uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
        const uint32_t blockSize = uint32_t(head[6]) << 8 | head[7];
        std::string block(8 + theirs.size(), '\0');
        // The eight bytes ahead of the text are two big-endian numbers, type 1 and the length.
        // Just the low bytes need setting, since 200 fits in one byte.
        block[3] = 1;
        block[7] = static_cast<char>(theirs.size());
        block.replace(8, theirs.size(), theirs);
        // Widened to 64 bits before multiplying, as a block number times the block size can exceed
        // 32 bits.
        if (!f->writeAt(uint64_t{next} * blockSize, block.data(), block.size())) return 3;
        // Rounded up to whole blocks: 8 + 200 = 208 bytes take 4 blocks of 64, so a memo at block
        // 8 moves the pointer to 12.
        const uint32_t after =
            next + static_cast<uint32_t>((block.size() + blockSize - 1) / blockSize);
        const unsigned char moved[4] = {
            static_cast<unsigned char>(after >> 24), static_cast<unsigned char>(after >> 16),
            static_cast<unsigned char>(after >> 8), static_cast<unsigned char>(after)};
        if (!f->writeAt(0, moved, sizeof moved)) return 4;
        // Their row points at the block.
        auto t = Table::open(path, kShared);
        if (!t) return 5;
        std::string rec(t->recordLength(), '\0');
        if (!t->readRecord(1, rec.data())) return 6;
        setMemoBlock(t->field(2), rec.data(), next);
        if (!t->lockRecord(1, LockWait::UntilGranted) || !t->writeRecord(1, rec.data())) return 7;
        // Released last, after the pointer has moved; an allocation let in earlier could read the
        // old number and take the same block.
        f->unlock(0, 1);
        return 0;
    });
    ASSERT_TRUE(other.heard());
    // Opening the table and locking a row must work while the other engine holds byte 0; just the
    // allocation has to wait.
    auto ours = Table::open(path, kShared);
    ASSERT_OK(ours);
    ASSERT_OK(ours->lockRecord(2, LockWait::UntilGranted));
    std::atomic<bool> written{false};
    // The write blocks until the child lets go, so it runs on its own thread and this one stays
    // free to tell the child.
    std::thread writer([&] {
        EXPECT_OK(ours->replace(2, 2, Value::character(std::string(300, 'o'))));
        written = true;
    });
    // Long enough for the writer to reach the lock, so that "not written yet" means that it is
    // waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(written) << "our allocation did not wait for byte 0";
    other.tell();
    // The writer has to be finished before ours is closed, as it still uses the table.
    writer.join();
    EXPECT_EQ(other.join(), 0);
    ASSERT_OK(ours->close());
    // A fresh open reads both memos from the files. Had both sides taken the same block, one of
    // the two texts would be wrong.
    auto t = Table::open(path, kShared);
    ASSERT_OK(t);
    auto first = t->value(1, 2);
    auto second = t->value(2, 2);
    ASSERT_OK(first);
    ASSERT_OK(second);
    EXPECT_EQ(first->bytes(), theirs);
    EXPECT_EQ(second->bytes(), std::string(300, 'o'));
}

// Another xBase engine locks an indexed table whole with the record bytes alone (0x77FFFFFF up to
// record 1's byte 0x7FFFFFFD, the header byte left free): our shared append waits until it lets
// go.
TEST(Locks, SharedAppendWaitsForAnotherEnginesFileLockOnTheRecordBytes) {
    TempDir dir;
    const std::string path = makeTable(dir, 2);
    Child other([&](Child& c) {
        auto f = File::open(path, File::Access::ReadWrite);
        if (!f || !f->lock(0x77FFFFFF, 0x07FFFFFF, LockKind::Exclusive, LockWait::OneTry)) return 1;
        c.report();
        c.await();  // our side is in its append meanwhile
        f->unlock(0x77FFFFFF, 0x07FFFFFF);
        return 0;
    });
    ASSERT_TRUE(other.heard());
    auto ours = Table::open(path, kShared);
    ASSERT_OK(ours);
    std::atomic<bool> appended{false};
    std::thread appender([&] {
        EXPECT_OK(ours->appendBlank());
        appended = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(appended) << "the append did not wait for the other engine's file lock";
    other.tell();
    appender.join();
    EXPECT_EQ(other.join(), 0);
    EXPECT_TRUE(appended);
    ASSERT_OK(ours->close());
    auto t = Table::open(path, kShared);
    ASSERT_OK(t);
    auto count = t->recordCount();
    ASSERT_OK(count);
    EXPECT_EQ(*count, 3u);
}

}  // namespace
}  // namespace kelvora::dbf
