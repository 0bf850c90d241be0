#include "platform/os/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "support/fault_env.h"
#include "support/temp_dir.h"

namespace kelvora::os {
namespace {

QString q(const std::string& path) {
    return QString::fromStdString(path);
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Names in the folder other than the ones given.
QStringList othersIn(const QString& folder, const QStringList& known) {
    QStringList others;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden))
        if (!known.contains(name)) others << name;
    return others;
}

struct Replacing {
    const char* name;
    std::function<dbf::Status(const QString& target, const QString& source)> replace;
};

class FilesReplaceTest : public ::testing::TestWithParam<Replacing> {};

// Every write, sync or rename that fails is returned, the old file stays whole and nothing is
// left beside it; only a failed folder sync comes after the new file is in place.
TEST_P(FilesReplaceTest, EveryFailureIsReturnedAndLeavesTheOldFile) {
    testing::TempDir dir;
    const QString target = q(dir / "PHOTO.JPG");
    const QString source = q(dir / "source.bin");
    const QByteArray fresh(300000, 'n');
    put(source, fresh);
    testing::FaultEnv faults;
    const dbf::ScopedEnv installed(faults);
    faults.watch("PHOTO.JPG");
    put(target, "old");
    ASSERT_TRUE(GetParam().replace(target, source));
    ASSERT_EQ(contentOf(target), fresh);
    const int points = faults.points();
    ASSERT_GE(points, 3);  // a write, a sync, a rename at least
    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE(n);
        put(target, "old");
        faults.failAt(n);
        const dbf::Status s = GetParam().replace(target, source);
        ASSERT_TRUE(faults.failed());
        EXPECT_FALSE(s);
        EXPECT_NE(s.message().find("PHOTO.JPG"), std::string::npos) << s.message();
        if (s.message().find("flush folder") == std::string::npos)
            EXPECT_EQ(contentOf(target), QByteArray("old"));
        else
            EXPECT_EQ(contentOf(target), fresh);
        const QStringList known{QStringLiteral("PHOTO.JPG"), QStringLiteral("source.bin")};
        EXPECT_EQ(othersIn(q(dir.path()), known), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FilesReplaceTest,
    ::testing::Values(Replacing{"bytes",
                                [](const QString& target, const QString& source) {
                                    auto bytes = Files::read(source);
                                    return bytes ? Files::replace(target, *bytes) : bytes.status();
                                }},
                      Replacing{"copy",
                                [](const QString& target, const QString& source) {
                                    return Files::replaceWithCopy(source, target);
                                }},
                      Replacing{"pieces",
                                [](const QString& target, const QString& source) {
                                    auto bytes = Files::read(source);
                                    if (!bytes) return bytes.status();
                                    FileReplacement out(target);
                                    if (dbf::Status s = out.open(); !s) return s;
                                    (void)out.write(bytes->left(1000));
                                    (void)out.write(bytes->mid(1000));
                                    return out.commit();
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileReplacement, UncommittedLeavesTheTargetAndNoFileBeside) {
    testing::TempDir dir;
    const QString target = q(dir / "list.txt");
    put(target, "old");
    {
        FileReplacement out(target);
        ASSERT_TRUE(out.open());
        (void)out.write(QByteArray("new"));
    }
    EXPECT_EQ(contentOf(target), QByteArray("old"));
    EXPECT_EQ(othersIn(q(dir.path()), {QStringLiteral("list.txt")}), QStringList());
}

TEST(FileReplacement, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
    testing::TempDir dir;
    const QString outside = q(dir / "outside.txt");
    put(outside, "outside");
    const QString target = q(dir / "list.txt");
    ASSERT_EQ(::symlink((dir / "outside.txt").c_str(), (dir / "list.txt").c_str()), 0);
    ASSERT_TRUE(Files::replace(target, "new"));
    EXPECT_EQ(contentOf(outside), QByteArray("outside"));
    EXPECT_EQ(contentOf(target), QByteArray("new"));
    EXPECT_FALSE(Files::stat(target)->isSymlink);
}

class FilesCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        put(source, "damaged table");
        ASSERT_TRUE(Files::makeFolder(folder));
    }
    testing::TempDir dir;
    QString source = q(dir / "HISTORY.DBF");
    QString folder = q(dir / "damaged");
};

TEST_F(FilesCopyTest, ACopyIsMadeNewUnderTheNameAsked) {
    auto copy = Files::copyToNew(source, folder, QStringLiteral("HISTORY.DBF.1"));
    ASSERT_TRUE(copy) << copy.status().message();
    EXPECT_EQ(*copy, folder + QStringLiteral("/HISTORY.DBF.1"));
    EXPECT_EQ(contentOf(*copy), QByteArray("damaged table"));
}

// A file, or a link planted at the name, is left as it is: the copy gets a new name.
TEST_F(FilesCopyTest, ATakenNameOrALinkThereGetsANewUniqueName) {
    const QString outside = q(dir / "outside.txt");
    put(outside, "outside");
    put(folder + QStringLiteral("/T.1"), "earlier copy");
    const QString planted = folder + QStringLiteral("/T.1-1");
    ASSERT_EQ(::symlink(outside.toStdString().c_str(), planted.toStdString().c_str()), 0);
    auto copy = Files::copyToNew(source, folder, QStringLiteral("T.1"));
    ASSERT_TRUE(copy) << copy.status().message();
    EXPECT_EQ(*copy, folder + QStringLiteral("/T.1-2"));
    EXPECT_EQ(contentOf(*copy), QByteArray("damaged table"));
    EXPECT_EQ(contentOf(folder + QStringLiteral("/T.1")), QByteArray("earlier copy"));
    EXPECT_EQ(contentOf(outside), QByteArray("outside"));
}

TEST_F(FilesCopyTest, AFolderThatIsALinkReceivesNothing) {
    const QString elsewhere = q(dir / "elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString linked = q(dir / "linked");
    ASSERT_EQ(::symlink(elsewhere.toStdString().c_str(), linked.toStdString().c_str()), 0);
    auto copy = Files::copyToNew(source, linked, QStringLiteral("T.1"));
    EXPECT_FALSE(copy);
    EXPECT_NE(copy.status().message().find("linked"), std::string::npos);
    EXPECT_FALSE(Files::makeFolder(linked));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST_F(FilesCopyTest, AFailedCopyIsReturnedAndLeavesNoPartialCopy) {
    testing::FaultEnv faults;
    const dbf::ScopedEnv installed(faults);
    faults.watch("damaged/");
    ASSERT_TRUE(Files::copyToNew(source, folder, QStringLiteral("T.1")));
    const int points = faults.points();
    ASSERT_GE(points, 2);
    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE(n);
        faults.failAt(n);
        auto copy = Files::copyToNew(source, folder, QStringLiteral("T.2"));
        ASSERT_TRUE(faults.failed());
        EXPECT_FALSE(copy);
        EXPECT_FALSE(Files::exists(folder + QStringLiteral("/T.2")));
    }
}

TEST(Files, ReadRemoveAndStatSayWhatTheyFound) {
    testing::TempDir dir;
    const QString path = q(dir / "a.txt");
    auto missing = Files::read(path);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.code(), dbf::ErrorCode::NotFound);
    EXPECT_NE(missing.status().message().find("a.txt"), std::string::npos);
    EXPECT_FALSE(Files::exists(path));
    EXPECT_TRUE(Files::remove(path));  // already gone
    put(path, "abc");
    EXPECT_EQ(*Files::read(path), QByteArray("abc"));
    EXPECT_EQ(Files::stat(path)->size, 3u);
    EXPECT_TRUE(Files::remove(path));
    EXPECT_FALSE(Files::exists(path));
}

}  // namespace
}  // namespace kelvora::os
