// Atomic replacement beside the old file: the whole new content or the whole old one, nothing of a
// failed attempt left, and links planted in the shared folder never followed.
#include "platform/dbf/replace_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dbf/cdx_index.h"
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

// Files at the next names beside the target (a killed process of this one's number left them)
// are passed over, and left as they were: they are nobody's to remove here.
TEST(ReplaceFile, NamesInTheWayArePassedOverAndLeftAlone) {
    TempDir dir;
    const std::string path = dir / "MERCH.CDX";
    writeFileBytes(path, "old index");
    const std::string probe = besideName(path, "tmp");  // "<path>.tmp<pid>-<n>"
    const size_t dash = probe.rfind('-');
    const int next = std::stoi(probe.substr(dash + 1)) + 1;
    std::vector<std::string> planted;
    for (int n = next; n < next + 10; ++n) {
        planted.push_back(probe.substr(0, dash + 1) + std::to_string(n));
        writeFileBytes(planted.back(), "in the way");
    }
    ASSERT_OK(replaceFile(path, "new index"));
    EXPECT_EQ(readFileBytes(path), "new index");
    for (const auto& p : planted)
        EXPECT_EQ(readFileBytes(p), "in the way") << p;
}

// The index's write mark is set at a change and cleared once its pages are written, also when the
// change in the end wrote no page (a unique tag keeping its lower record number): a mark left
// behind would send a sound index to the repair at the next start.
TEST(WriteMark, IsClearedAfterEveryCompletedChange) {
    TempDir dir;
    const std::string path = dir / "T.CDX";
    for (auto sharing : {CdxIndex::Sharing::Shared, CdxIndex::Sharing::Exclusive}) {
        std::filesystem::remove(path);
        {
            auto index = CdxIndex::create(path, sharing);
            ASSERT_OK(index);
            CdxTagDef def;
            def.name = "CODE";
            def.keyExpression = "CODE";
            def.kind = CdxTagKind::Unique;
            def.keyLength = 4;
            CdxKeyList keys(4);
            keys.add("AAAA", 1);
            keys.add("BBBB", 2);
            auto tag = (*index)->addTag(def, std::move(keys));
            ASSERT_OK(tag);
            EXPECT_FALSE(*(*index)->writeWasCutShort());
            auto kept = (*index)->insert(*tag, "AAAA", 5);  // the lower record number stays
            ASSERT_OK(kept);
            auto added = (*index)->insert(*tag, "CCCC", 3);
            ASSERT_OK(added);
            ASSERT_OK((*index)->flush());
            EXPECT_FALSE(*(*index)->writeWasCutShort());
        }
        auto again = CdxIndex::open(path, CdxIndex::Sharing::Exclusive, File::Access::ReadOnly);
        ASSERT_OK(again);
        EXPECT_FALSE(*(*again)->writeWasCutShort());
    }
}

}  // namespace
}  // namespace kelvora::dbf
