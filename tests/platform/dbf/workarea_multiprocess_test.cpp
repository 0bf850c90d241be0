// Work areas shared between processes (stations): the pessimistic row lock taken at the first
// change, another station's appends and replaces seen at once through seeks and walks, concurrent
// appenders leaving every tag complete, and the whole-table lock of multi-row changes against
// another station's record lock. Children are forked and open their own sessions and files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "support/fields.h"
#include "table_test_support.h"

namespace kelvora::dbf {
namespace {

using testing::TempDir;

using ::kelvora::testing::num;
using ::kelvora::testing::text;

// A one-way channel of single bytes between two processes.
class Pipe {
  public:
    // Construct it before the fork, so that both processes inherit the same descriptors. fds_[0]
    // is the read end and fds_[1] the write end; talking both ways takes two pipes.
    Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
    ~Pipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    void send(char c = '.') { EXPECT_EQ(::write(fds_[1], &c, 1), 1); }
    // Blocks until a byte arrives. A failed or ended read gives '\0', which callers tell apart
    // from the '.' they expect.
    char receive() {
        char c = 0;
        return ::read(fds_[0], &c, 1) == 1 ? c : '\0';
    }

  private:
    int fds_[2] = {-1, -1};
};

// Runs `body` in a child process; its return value is the exit code.
pid_t fork_child(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    // _exit ends the child without returning into the test runner and without running the exit
    // handlers or flushing the stdio buffers copied from the parent. Objects local to body, such
    // as its Session, are already destroyed by then.
    if (pid == 0) ::_exit(body());
    return pid;
}

// Waits for the child to end. A child killed by a signal gives 100, which is outside the codes 0
// to 6 that the bodies here return.
int exitCodeOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Pads to the seven characters of ITEM_NO, so text order equals numeric order: 7 gives "0000007".
// The number must have at most seven digits, or the unsigned subtraction wraps.
std::string item(int i) {
    std::string s = std::to_string(i);
    return std::string(7 - s.size(), '0') + s;
}

// The values of `expression` at every row of a walk from the top in the current order.
std::vector<std::string> walkKeys(WorkArea& a, const char* expression) {
    std::vector<std::string> out;
    EXPECT_OK(a.goTop());
    while (!a.eof()) {
        auto v = a.evaluate(expression);
        EXPECT_OK(v);
        // A failed evaluation has no value to read, so the walk ends with the keys gathered so
        // far.
        if (!v) break;
        out.push_back(v->bytes());
        EXPECT_OK(a.skip());
    }
    return out;
}

// Builds an empty HISTORY table with two tags in a temporary directory and closes it again, so
// that each session in a test, in whichever process, opens the table from disk for itself.
class MultiProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto t = Table::create(dir_.path() + "/HISTORY",
                               {{"ITEM_NO", 'C', 7, 0}, {"QTY", 'N', 5, 0}, {"MEMO", 'M', 4, 0}});
        ASSERT_OK(t);
        ASSERT_OK(t->close());
        Session s({dir_.path()});
        auto a = s.open("HISTORY", {"", true, 0});
        ASSERT_OK(a);
        ASSERT_OK((*a)->store().createTag({"ITEM_NO", "ITEM_NO", "", false, false}));
        // STR gives the number a fixed width, so comparing the keys as text orders them by
        // quantity first and item next. The tag is descending and holds only rows with a quantity
        // above 0.
        ASSERT_OK((*a)->store().createTag({"QTY", "STR(QTY,5) + ITEM_NO", "QTY > 0", true, false}));
        ASSERT_OK(s.closeAll());
    }

    Result<WorkArea*> open(Session& s) { return s.open("HISTORY"); }

    TempDir dir_;
};

// Follows the lock on record 1 through two rounds, the first ended by revert and the second by
// commit. After each step a forked process asks for the same lock.
TEST_F(MultiProcessTest, PessimisticBufferLocksAtFirstChangeUntilCommitOrRevert) {
    Session session({dir_.path()});
    auto a = open(session);
    ASSERT_OK(a);
    ASSERT_OK((*a)->appendRow(Row{{text(item(1)), num(1), text("")}, false}));
    ASSERT_OK((*a)->setBuffering(Buffering::PessimisticRow));
    ASSERT_OK((*a)->goTo(1));
    // The other station tries record 1 once: exit 0 when granted, 1 when refused.
    auto probe = [this] {
        // The parent waits here for the child's exit code, so the child must not wait for a lock
        // the parent holds; hence OneTry. Codes 2 and 3 stand for a failed open and an unexpected
        // error, so neither passes for a granted or refused lock.
        return exitCodeOf(fork_child([this] {
            Session other({dir_.path()});
            auto b = other.open("HISTORY");
            if (!b) return 2;
            Status s = (*b)->lockRecord(1, LockWait::OneTry);
            if (s.code() == ErrorCode::LockRefused) return 1;
            return s ? 0 : 3;
        }));
    };
    EXPECT_EQ(probe(), 0);  // reading the row takes no lock
    ASSERT_OK((*a)->replace("QTY", num(5)));
    EXPECT_EQ(probe(), 1);
    // A second change to the same row keeps the lock already taken.
    ASSERT_OK((*a)->replace("MEMO", text("pending memo")));
    EXPECT_EQ(probe(), 1);
    (*a)->revert();
    EXPECT_EQ(probe(), 0);
    ASSERT_OK((*a)->replace("QTY", num(7)));
    EXPECT_EQ(probe(), 1);
    ASSERT_OK((*a)->commit());
    EXPECT_EQ(probe(), 0);
    ASSERT_OK((*a)->refresh());
    // The 5 written before the revert is gone; the committed 7 is what the row holds.
    EXPECT_EQ((*a)->field("QTY")->number(), 7);
}

TEST_F(MultiProcessTest, AnotherStationsAppendsAndReplacesAreSeenAtOnce) {
    constexpr int kRows = 40;
    // The two pipes keep the processes in lockstep: the child makes its changes for round i and
    // reports, and the parent checks them before letting it go on. So the parent never reads
    // during a change.
    Pipe toParent, toChild;
    const pid_t child = fork_child([&] {
        Session other({dir_.path()});
        auto b = other.open("HISTORY");
        if (!b) return 2;
        for (int i = 1; i <= kRows; ++i) {
            // Since 101 is prime, i * 7 % 101 gives a different item for each of the 40 rows, and
            // not in rising order: i = 14 gives 98 and i = 15 gives 4. New keys therefore also
            // land in the middle of the tag.
            if (!(*b)->appendRow(Row{{text(item(i * 7 % 101)), num(i % 4), text("m")}, false}))
                return 3;
            if (i % 5 == 0) {  // and change an earlier row's key
                // At i = 5 this goes back to record 3 and turns its key from "0000021" into
                // "X000005", so the entry has to move within the tag.
                if (!(*b)->goTo(static_cast<uint32_t>(i - 2))) return 4;
                if (!(*b)->replace({{"ITEM_NO", text("X" + item(i).substr(1))}, {"QTY", num(9)}}))
                    return 5;
            }
            toParent.send();
            if (toChild.receive() != '.') return 6;
        }
        return 0;
    });
    Session session({dir_.path()});
    auto a = open(session);
    ASSERT_OK(a);
    WorkArea& h = **a;
    std::vector<std::string> items;  // what the rows hold, by record number - 1
    for (int i = 1; i <= kRows; ++i) {
        ASSERT_EQ(toParent.receive(), '.');
        items.push_back(item(i * 7 % 101));
        // Record i - 2 sits at index i - 3, as the vector counts from 0.
        if (i % 5 == 0) items[static_cast<size_t>(i - 3)] = "X" + item(i).substr(1);
        ASSERT_OK(h.setOrder("ITEM_NO"));
        auto f = h.seek(text(items.back()));
        ASSERT_OK(f);
        EXPECT_TRUE(*f) << "row " << i << " not seen at once";
        if (i % 5 == 0) {
            f = h.seek(text("X" + item(i).substr(1)));
            ASSERT_OK(f);
            EXPECT_TRUE(*f);
            EXPECT_EQ(h.recno(), static_cast<uint32_t>(i - 2));
            EXPECT_EQ(h.field("QTY")->number(), 9);
        }
        // The walk must match the sorted model in full, so an old key left behind by a replace
        // would show up as well as a missing one.
        std::vector<std::string> walked = walkKeys(h, "ITEM_NO");
        std::vector<std::string> expected = items;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(walked, expected);
        toChild.send();
    }
    EXPECT_EQ(exitCodeOf(child), 0);
}

// Four processes append at the same time with no coordination by the test. The rows are then read
// by record number, and what they hold is compared with what each tag yields.
TEST_F(MultiProcessTest, ConcurrentAppendersLeaveEveryTagComplete) {
    constexpr int kChildren = 4;
    constexpr int kRows = 60;
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        children.push_back(fork_child([&, c] {
            Session other({dir_.path()});
            auto b = other.open("HISTORY");
            if (!b) return 2;
            for (int i = 0; i < kRows; ++i) {
                // Each child has its own range, 0 to 59, 1000 to 1059 and so on, so no item occurs
                // twice. Where n is a multiple of 7 the quantity is 0, and the row must be absent
                // from the QTY tag.
                const int n = c * 1000 + i;
                if (!(*b)->appendRow(Row{{text(item(n)), num(n % 7), text("")}, false})) return 3;
            }
            return 0;
        }));
    }
    // The parent opens the table only after all the writers have ended, so the count and both
    // walks see a table at rest.
    for (pid_t p : children)
        EXPECT_EQ(exitCodeOf(p), 0);
    Session session({dir_.path()});
    auto a = open(session);
    ASSERT_OK(a);
    WorkArea& h = **a;
    auto count = h.recordCount();
    ASSERT_OK(count);
    ASSERT_EQ(*count, static_cast<uint32_t>(kChildren * kRows));
    std::vector<std::string> byItem, byQty;
    Row row;
    for (uint32_t r = 1; r <= *count; ++r) {
        // Reading through the store by record number uses no order, which makes the expected lists
        // independent of the tags under test.
        ASSERT_OK(h.store().read(r, row));
        byItem.push_back(row.values[0].bytes());
        if (row.values[1].number() > 0) {
            char buf[8];
            // Rebuilds the tag's key in C++: right-aligned in five characters like STR(QTY,5),
            // then the item. The test on the quantity above stands for the tag's FOR condition.
            std::snprintf(buf, sizeof buf, "%5d", static_cast<int>(row.values[1].number()));
            byQty.push_back(buf + row.values[0].bytes());
        }
    }
    std::sort(byItem.begin(), byItem.end());
    // Sorting through reverse iterators leaves the list in falling order, as the QTY tag is
    // descending.
    std::sort(byQty.rbegin(), byQty.rend());
    ASSERT_OK(h.setOrder("ITEM_NO"));
    EXPECT_EQ(walkKeys(h, "ITEM_NO"), byItem);
    ASSERT_OK(h.setOrder("QTY"));
    EXPECT_EQ(walkKeys(h, "STR(QTY,5) + ITEM_NO"), byQty);
}

TEST_F(MultiProcessTest, MultiRowChangeTakesTheTableLockAgainstRecordLocks) {
    Session session({dir_.path()});
    auto a = open(session);
    ASSERT_OK(a);
    for (int i = 1; i <= 5; ++i)
        ASSERT_OK((*a)->appendRow(Row{{text(item(i)), num(1), text("")}, false}));
    Pipe toParent, toChild;
    const pid_t child = fork_child([&] {
        Session other({dir_.path()});
        auto b = other.open("HISTORY");
        if (!b || !(*b)->lockRecord(3, LockWait::OneTry)) return 2;
        toParent.send();
        if (toChild.receive() != '.') return 3;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        (*b)->unlockRecord(3);  // lets the waiting table lock through
        return 0;
    });
    // The child reports only once it holds record 3, so the attempt below is sure to meet the
    // lock.
    ASSERT_EQ(toParent.receive(), '.');
    // The child keeps its lock until the parent sends, so a waiting replaceFor would never return
    // here. OneTry makes it come back refused.
    session.settings().lockWait = LockWait::OneTry;
    auto refused = (*a)->replaceFor({{"QTY", num(2)}});
    EXPECT_EQ(refused.code(), ErrorCode::LockRefused);
    // One locked record stops the whole change: the four rows nobody had locked are not touched
    // either.
    EXPECT_EQ(*(*a)->count("QTY = 2"), 0u);  // nothing changed
    session.settings().lockWait = LockWait::UntilGranted;
    // Sent before the call that waits, as the child unlocks only after this byte. Its short sleep
    // gives the parent time to be waiting already; the expected result is the same if the lock
    // goes first.
    toChild.send();
    auto changed = (*a)->replaceFor({{"QTY", num(2)}});  // waits for the record lock to go
    ASSERT_OK(changed);
    EXPECT_EQ(*changed, 5u);
    EXPECT_EQ(exitCodeOf(child), 0);
}

}  // namespace
}  // namespace kelvora::dbf
