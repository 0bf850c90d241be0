// The universal replacement against another workstation holding a row: a real second process on
// the same files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "category_fixture.h"

namespace kelvora::config {
namespace {

using test::key;

class CategoryLocks : public test::CategoryFixture {};

// The other station locks the row, then changes its quantity while the replacement waits for the
// lock: both changes must be in the row afterwards (the replacement re-reads the row under its
// lock instead of writing over the other station's change).
TEST_F(CategoryLocks, ReplacementWaitsForAnotherStationsRecordLock) {
    addInventoryRow("MERCH", key({2, 1}), 1);
    int toParent[2];
    ASSERT_EQ(::pipe(toParent), 0);
    const std::string where = folder();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(toParent[0]);
        int code = 1;
        {
            dbf::Session other({where});
            auto merch = other.open("MERCH");
            if (merch && (*merch)->goTo(1).ok() &&
                (*merch)->lockRecord(dbf::LockWait::UntilGranted).ok()) {
                const char ready = 'L';
                if (::write(toParent[1], &ready, 1) == 1) {
                    ::usleep(300'000);  // the replacement is waiting for the lock meanwhile
                    if ((*merch)->replace("QTY", dbf::Value::number(5)).ok()) code = 0;
                }
                (*merch)->unlockAll();
            }
            (void)other.closeAll();
        }
        ::_exit(code);
    }
    ::close(toParent[1]);
    char ready = 0;
    ASSERT_EQ(::read(toParent[0], &ready, 1), 1);
    ::close(toParent[0]);

    EXPECT_EQ(replaceCategoryCode(state, key({2, 1}), key({2, 2})), 1u);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    dbf::Session fresh({folder()});
    auto merch = fresh.open("MERCH");
    ASSERT_TRUE(merch.ok());
    ASSERT_TRUE((*merch)->goTo(1).ok());
    EXPECT_EQ(codeOf((*merch)->field("CATEGORY")->bytes()), key({2, 2}));
    EXPECT_EQ((*merch)->field("QTY")->number(), 5);
}

}  // namespace
}  // namespace kelvora::config
