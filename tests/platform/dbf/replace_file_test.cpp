// Atomic replacement beside the old file: the whole new content or the whole old one, nothing of a
// failed attempt left, and links planted in the shared folder never followed.
#include "platform/dbf/replace_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dbf/file.h"
#include "support/fault_env.h"
#include "table_test_support.h"

namespace kelvora::dbf {
namespace {

using kelvora::testing::FaultEnv;
using kelvora::testing::TempDir;
using testing::readFileBytes;
using testing::writeFileBytes;
namespace fs = std::filesystem;

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ReplaceFile, FailedAtAnyPointLeavesTheOldFileAndNothingBeside) {
    TempDir dir;
    const std::string path = dir / "MERCH.CDX";
    writeFileBytes(path, "old index");
    FaultEnv env;
    ScopedEnv scoped(env);
    env.watch(dir.path() + "/");
    ASSERT_OK(replaceFile(path, "new"));
    const int points = env.points();  // write, sync, rename, folder sync
    EXPECT_EQ(points, 4);
    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE("point " + std::to_string(n));
        writeFileBytes(path, "old index");
        env.failAt(n);
        EXPECT_FALSE(replaceFile(path, "new index").ok());
        // Only the folder sync comes after the rename: then the new content is in place.
        EXPECT_EQ(readFileBytes(path), n == points ? "new index" : "old index");
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"MERCH.CDX"});
    }
}

TEST(ReplaceFile, APlantedLinkIsReplacedNotWrittenThrough) {
    TempDir dir, elsewhere;
    const std::string victim = elsewhere / "victim";
    writeFileBytes(victim, "precious");
    const std::string path = dir / "MERCH.CDX";
    fs::create_symlink(victim, path);
    ASSERT_OK(replaceFile(path, "index bytes"));
    EXPECT_EQ(readFileBytes(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(readFileBytes(path), "index bytes");
}

TEST(ReplaceFile, NewFilesRefuseAPlantedLinkOrAnExistingName) {
    TempDir dir, elsewhere;
    const std::string victim = elsewhere / "victim";
    writeFileBytes(victim, "precious");
    const std::string planted = dir / "MERCH.DBF.new123-1";
    fs::create_symlink(victim, planted);
    EXPECT_EQ(File::create(planted).code(), ErrorCode::AlreadyExists);
    fs::create_symlink(elsewhere / "nothing-yet", dir / "dangling");
    EXPECT_EQ(File::create(dir / "dangling").code(), ErrorCode::AlreadyExists);
    EXPECT_FALSE(fs::exists(elsewhere / "nothing-yet"));
    EXPECT_EQ(readFileBytes(victim), "precious");
    // Names beside a file differ from one call to the next.
    EXPECT_NE(besideName(dir / "MERCH.CDX", "tmp"), besideName(dir / "MERCH.CDX", "tmp"));
}

}  // namespace
}  // namespace kelvora::dbf
