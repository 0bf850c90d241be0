// Several processes on one index file: every change is seen at the next call, concurrent writers
// leave complete ordered tags, readers never see a torn page.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "cdx_test_support.h"
#include "platform/dbf/cdx_key.h"

namespace kelvora::dbf {
namespace {

using testing::Entry;
using testing::TempDir;

constexpr auto kShared = CdxIndex::Sharing::Shared;

Bytes keyOf(uint32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08u", n);
    return buf;
}

std::unique_ptr<CdxIndex> openShared(const std::string& path) {
    auto index = CdxIndex::open(path, kShared, File::Access::ReadWrite);
    return index.ok() ? std::move(*index) : nullptr;
}

void makeIndex(const std::string& path, size_t tagCount) {
    auto index = CdxIndex::create(path, kShared);
    ASSERT_TRUE(index.ok()) << index.status().message();
    for (size_t t = 0; t < tagCount; ++t) {
        CdxTagDef def;
        def.name = std::string("T").append(std::to_string(t));
        def.keyExpression = std::string("KEY").append(std::to_string(t));
        def.keyLength = 8;
        ASSERT_TRUE((*index)->addTag(def, CdxKeyList(8)).ok());
    }
}

// A child process running `body` (its return value is the exit code, 0 = fine). A child still
// running when its test ends (a failed assertion returned early) is killed, never left behind.
class Child {
  public:
    explicit Child(const std::function<int()>& body) : pid_(fork()) {
        if (pid_ == 0) _exit(body());
    }
    Child(Child&& o) noexcept : pid_(std::exchange(o.pid_, -1)) {}
    Child(const Child&) = delete;
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    [[nodiscard]] bool running() const {
        if (pid_ <= 0) return false;
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }
    // Waits for the exit code.
    int wait() {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }

  private:
    pid_t pid_;
};

// Both ends of a pipe, closed at the end of the test.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        if (pipe(fd) != 0) throw std::runtime_error("pipe failed");
    }
    ~Pipe() {
        close(fd[0]);
        close(fd[1]);
    }
};

bool readByte(int fd) {
    char c = 0;
    return read(fd, &c, 1) == 1;
}

void writeByte(int fd) {
    const char c = 1;
    if (write(fd, &c, 1) != 1) std::abort();
}

TEST(CdxMultiUser, AReaderSeesEveryInsertAndEraseOfAnotherProcessAtOnce) {
    TempDir dir;
    const std::string path = dir.file("shared.cdx");
    makeIndex(path, 1);
    auto reader = openShared(path);
    ASSERT_TRUE(reader);
    const CdxTagId tag = *reader->findTag("T0");
    CdxCursor standing = reader->cursor(tag);
    EXPECT_FALSE(*standing.first());

    Pipe toReader, toWriter;
    constexpr uint32_t kSteps = 600;
    Child writer([&] {
        close(toWriter.fd[1]);  // so a parent that gives up ends the child's wait
        auto index = openShared(path);
        if (!index) return 2;
        const CdxTagId t = *index->findTag("t0");
        for (uint32_t n = 1; n <= kSteps; ++n) {
            // Keys arrive out of order so pages split in the middle as well as at the end.
            const uint32_t k = (n * 7919) % 1000;
            if (!index->insert(t, keyOf(k), n).ok()) return 3;
            if (n % 5 == 0 && !*index->erase(t, keyOf((n - 1) * 7919 % 1000), n - 1)) return 4;
            writeByte(toReader.fd[1]);
            if (!readByte(toWriter.fd[0])) return 5;
        }
        return 0;
    });
    std::vector<Entry> model;
    for (uint32_t n = 1; n <= kSteps; ++n) {
        ASSERT_TRUE(readByte(toReader.fd[0]));
        model.emplace_back(keyOf((n * 7919) % 1000), n);
        if (n % 5 == 0)
            model.erase(
                std::find(model.begin(), model.end(), Entry(keyOf((n - 1) * 7919 % 1000), n - 1)));
        CdxCursor c = reader->cursor(tag);
        auto found = c.seekEntry(keyOf((n * 7919) % 1000), n);
        ASSERT_TRUE(found.ok()) << found.status().message();
        ASSERT_TRUE(*found) << "insert " << n << " not seen";
        ASSERT_EQ(*reader->count(tag), model.size());
        if (n % 50 == 0) {
            std::vector<Entry> sorted = model;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(testing::walkForward(*reader, tag), sorted);
        }
        writeByte(toWriter.fd[1]);
    }
    EXPECT_EQ(writer.wait(), 0);
    // A cursor positioned before all the changes re-seeks and walks the final tag.
    std::sort(model.begin(), model.end());
    auto on = standing.first();
    ASSERT_TRUE(on.ok() && *on);
    size_t seen = 1;
    while (*standing.next())
        ++seen;
    EXPECT_EQ(seen, model.size());
}

TEST(CdxMultiUser, ACursorContinuesAcrossAnotherProcessesChanges) {
    TempDir dir;
    const std::string path = dir.file("cursor.cdx");
    makeIndex(path, 1);
    auto index = openShared(path);
    ASSERT_TRUE(index);
    const CdxTagId tag = *index->findTag("T0");
    for (uint32_t n = 10; n <= 50; n += 10)
        ASSERT_TRUE(*index->insert(tag, keyOf(n), n));
    CdxCursor c = index->cursor(tag);
    ASSERT_TRUE(*c.seek(keyOf(20)));
    // Another process removes the entry we stand on and adds one just after it.
    Child other([&] {
        auto ix = openShared(path);
        if (!ix) return 2;
        const CdxTagId t = *ix->findTag("T0");
        if (!*ix->erase(t, keyOf(20), 20)) return 3;
        if (!*ix->insert(t, keyOf(25), 25)) return 4;
        return 0;
    });
    ASSERT_EQ(other.wait(), 0);
    ASSERT_TRUE(*c.next());
    EXPECT_EQ(c.recno(), 25u);
    ASSERT_TRUE(*c.prev());
    EXPECT_EQ(c.recno(), 10u);
}

TEST(CdxMultiUser, ConcurrentWritersLeaveCompleteOrderedTagsAndReadersNeverSeeTornPages) {
    TempDir dir;
    const std::string path = dir.file("busy.cdx");
    makeIndex(path, 3);
    constexpr uint32_t kWriters = 3;
    constexpr uint32_t kPerWriter = 1500;
    std::vector<Child> writers;
    for (uint32_t w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            auto index = openShared(path);
            if (!index) return 2;
            std::vector<CdxTagId> tags;
            for (const char* name : {"T0", "T1", "T2"})
                tags.push_back(*index->findTag(name));
            for (uint32_t i = 0; i < kPerWriter; ++i) {
                const uint32_t recno = i * kWriters + w + 1;
                // One row's keys in every tag under one lock, as an append does.
                auto hold = index->holdWrite();
                if (!hold) return 3;
                if (!*index->insert(tags[0], keyOf(recno), recno)) return 4;
                if (!*index->insert(tags[1], keyOf(recno % 97), recno)) return 5;
                if (!*index->insert(tags[2], keyOf(100000000 - recno), recno)) return 6;
            }
            return 0;
        });
    }
    // Meanwhile this process walks the tags: always ordered, never an error.
    auto reader = openShared(path);
    ASSERT_TRUE(reader);
    const CdxTagId t1 = *reader->findTag("T1");
    size_t walks = 0;
    size_t lastCount = 0;
    for (bool running = true; running; ++walks) {
        running =
            std::any_of(writers.begin(), writers.end(), [](const Child& c) { return c.running(); });
        std::vector<Entry> seen = testing::walkForward(*reader, t1);
        ASSERT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        ASSERT_GE(seen.size(), lastCount);  // nothing is ever lost
        lastCount = seen.size();
        if (walks > 100000) break;
    }
    for (Child& c : writers)
        ASSERT_EQ(c.wait(), 0);
    for (const char* name : {"T0", "T1", "T2"}) {
        const CdxTagId tag = *reader->findTag(name);
        std::vector<Entry> seen = testing::walkForward(*reader, tag);
        ASSERT_EQ(seen.size(), kWriters * kPerWriter) << name;
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << name;
        EXPECT_EQ(testing::walkBackward(*reader, tag), seen) << name;
        std::vector<uint32_t> recnos;
        for (const Entry& e : seen)
            recnos.push_back(e.second);
        std::sort(recnos.begin(), recnos.end());
        for (uint32_t i = 0; i < recnos.size(); ++i)
            ASSERT_EQ(recnos[i], i + 1) << name;
    }
}

// A full disk in the middle of one write: the first two tags take their key in pages the file
// has, the third takes more keys than a page holds and needs new pages the file cannot grow to. The
// write fails as a whole and every tag reads as before it, in this station and in the next one to
// open the index.
TEST(CdxMultiUser, AWriteFailingOnAFullDiskLeavesEveryTagAsBefore) {
    TempDir dir;
    const std::string path = dir.file("full.cdx");
    std::vector<std::vector<Entry>> before(3);
    {
        auto index = CdxIndex::create(path, kShared);
        ASSERT_TRUE(index.ok()) << index.status().message();
        for (uint32_t t = 0; t < 3; ++t) {
            CdxTagDef def;
            def.name = "T" + std::to_string(t);
            def.keyExpression = "KEY" + std::to_string(t);
            def.keyLength = 8;
            CdxKeyList keys(8);
            for (uint32_t r = 1; r <= (t == 2 ? 3000u : 5u); ++r) {
                keys.add(keyOf(r), r);
                before[t].emplace_back(keyOf(r), r);
            }
            ASSERT_TRUE((*index)->addTag(def, std::move(keys)).ok());
        }
    }
    const auto size = std::filesystem::file_size(path);
    Child station([&] {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        const rlimit limit{size, size};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        auto index = openShared(path);
        if (!index) return 3;
        auto hold = index->holdWrite();
        if (!hold.ok()) return 4;
        for (const char* name : {"T0", "T1"})
            if (!index->insert(*index->findTag(name), keyOf(9000), 9000).ok()) return 5;
        for (uint32_t r = 9000; r < 9300; ++r)  // more than a page holds: T2 splits
            if (!index->insert(*index->findTag("T2"), keyOf(r), r).ok()) return 5;
        if (index->flush().ok()) return 6;  // the new page of T2 cannot be written
        hold->release();
        for (uint32_t t = 0; t < 3; ++t) {
            const CdxTagId tag = *index->findTag("T" + std::to_string(t));
            if (testing::walkForward(*index, tag) != before[t]) return 10 + static_cast<int>(t);
        }
        return 0;
    });
    ASSERT_EQ(station.wait(), 0);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    auto index = openShared(path);
    ASSERT_TRUE(index);
    for (uint32_t t = 0; t < 3; ++t) {
        const CdxTagId tag = *index->findTag("T" + std::to_string(t));
        EXPECT_EQ(testing::walkForward(*index, tag), before[t]) << t;
        auto verified = index->verify(tag);
        ASSERT_TRUE(verified.ok()) << verified.status().message();
    }
}

// Changed pages kept in memory by an exclusive open are right only while nobody else writes the
// index; a second writer (a station that ignored the table's open lock) is refused, not mixed in.
TEST(CdxMultiUser, KeptPagesOfAnExclusiveOpenRefuseASecondWriter) {
    TempDir dir;
    const std::string path = dir.file("one.cdx");
    makeIndex(path, 1);
    auto open = [&] {
        auto index = CdxIndex::open(path, CdxIndex::Sharing::Exclusive, File::Access::ReadWrite);
        return index.ok() ? std::move(*index) : nullptr;
    };
    auto first = open();
    auto second = open();
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->insert(*first->findTag("T0"), keyOf(1), 1).ok());  // kept, not written
    EXPECT_EQ(second->insert(*second->findTag("T0"), keyOf(2), 2).status().code(),
              ErrorCode::InUse);
    ASSERT_TRUE(first->flush().ok());  // written: the index is free again
    EXPECT_TRUE(second->insert(*second->findTag("T0"), keyOf(2), 2).ok());
}

}  // namespace
}  // namespace kelvora::dbf
