/*
 * Checks file lookup that ignores case and the helpers that join and split paths. The lookup tests
 * fill a temporary folder with names in mixed case and compare the name found on disk with the one
 * asked for. The path tests compare strings and need no files.
 */
#include "platform/os/paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kelvora::os {
namespace {

// Opening for writing is enough to create an empty file. On failure the ASSERT leaves only this
// helper, not the calling test.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Starts each test with three files and one folder whose name looks like a file's, so that a
// lookup that accepts folders would be noticed.
class FindFileCI : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        touch(dir.filePath(QStringLiteral("MERCH.DBF")));
        touch(dir.filePath(QStringLiteral("Merch.Fpt")));
        touch(dir.filePath(QStringLiteral("TESTMODE")));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ItemLbl.kly")));  // a folder, not a file
    }
    QString found(const QString& name) {
        const auto path = findFileCI(dir.path(), name);
        return path ? QFileInfo(*path).fileName() : QStringLiteral("<none>");
    }
    QTemporaryDir dir;
};

TEST_F(FindFileCI, MatchesNamesIgnoringCase) {
    // Only whole names match: "MERCH" does not find MERCH.DBF, and an empty name finds nothing
    // rather than the folder itself.
    const struct {
        const char* asked;
        const char* expected;
    } cases[] = {
        {"MERCH.DBF", "MERCH.DBF"}, {"merch.dbf", "MERCH.DBF"},
        {"Merch.Dbf", "MERCH.DBF"}, {"MERCH.FPT", "Merch.Fpt"},
        {"testmode", "TESTMODE"},   {"lblpreview", "<none>"},
        {"itemlbl.kly", "<none>"},  {"", "<none>"},
        {"MERCH", "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(QString::fromUtf8(c.asked)), QString::fromUtf8(c.expected)) << c.asked;
}

TEST_F(FindFileCI, PrefersTheExactNameAmongCaseTwins) {
    // Needs a case-sensitive file system, where this makes a second file beside MERCH.DBF.
    touch(dir.filePath(QStringLiteral("merch.dbf")));
    EXPECT_EQ(found(QStringLiteral("merch.dbf")), QStringLiteral("merch.dbf"));
    EXPECT_EQ(found(QStringLiteral("MERCH.DBF")), QStringLiteral("MERCH.DBF"));
}

TEST_F(FindFileCI, NeverLeavesTheFolder) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    touch(dir.filePath(QStringLiteral("sub/inner.txt")));
    EXPECT_EQ(found(QStringLiteral("sub/inner.txt")), QStringLiteral("<none>"));
    // A backslash counts as a separator here too, although on Linux it may be part of a file name.
    EXPECT_EQ(found(QStringLiteral("sub\\inner.txt")), QStringLiteral("<none>"));
    EXPECT_EQ(found(QStringLiteral("../MERCH.DBF")), QStringLiteral("<none>"));
    EXPECT_EQ(found(QStringLiteral("..")), QStringLiteral("<none>"));
}

TEST_F(FindFileCI, PatternsMatchIgnoringCase) {
    touch(dir.filePath(QStringLiteral("I000001.JPG")));
    touch(dir.filePath(QStringLiteral("i000002.jpg")));
    touch(dir.filePath(QStringLiteral("C000001.JPG")));
    QStringList names;
    for (const QString& p : findFilesCI(dir.path(), QStringLiteral("I*.jpg")))
        names << QFileInfo(p).fileName();
    // The list is compared in order, so the result has to come sorted by name; C000001.JPG fails
    // the pattern.
    EXPECT_EQ(names, (QStringList{QStringLiteral("I000001.JPG"), QStringLiteral("i000002.jpg")}));
    EXPECT_EQ(findFilesCI(dir.path(), QStringLiteral("*.dbf")).size(), 1);
    EXPECT_TRUE(findFilesCI(dir.path(), QStringLiteral("../*")).isEmpty());
}

TEST(Paths, BuildsWithThePlatformSeparator) {
    const QChar sep = QDir::separator();
    // Turns the slashes into the platform's own, so that the expected strings hold on Windows too.
    const QString folder = QDir::toNativeSeparators(QStringLiteral("/srv/kelvora/data"));
    EXPECT_EQ(joinPath(folder, QStringLiteral("MERCH.DBF")),
              folder + sep + QStringLiteral("MERCH.DBF"));
    EXPECT_EQ(withTrailingSeparator(folder), folder + sep);
    // A separator already there is not doubled, so the call may be repeated.
    EXPECT_EQ(withTrailingSeparator(folder + sep), folder + sep);
    // An empty path stays empty; adding a separator would turn it into the root folder.
    EXPECT_EQ(withTrailingSeparator(QString()), QString());
    EXPECT_EQ(joinPath(withTrailingSeparator(folder), QStringLiteral("IMAGES")),
              folder + sep + QStringLiteral("IMAGES"));
#ifndef Q_OS_WIN
    EXPECT_FALSE(joinPath(folder, QStringLiteral("x")).contains(QLatin1Char('\\')));
#endif
}

TEST(Paths, LastPartSplitsAtBothSeparators) {
    EXPECT_EQ(lastPathPart(QStringLiteral("C:\\Kelvora\\lbl\\FAD")), QStringLiteral("FAD"));
    EXPECT_EQ(lastPathPart(QStringLiteral("/home/lbx/itemlbl")), QStringLiteral("itemlbl"));
    // With both kinds in one path, the later separator decides.
    EXPECT_EQ(lastPathPart(QStringLiteral("/home/a\\b")), QStringLiteral("b"));
    EXPECT_EQ(lastPathPart(QStringLiteral("genform")), QStringLiteral("genform"));
}

}  // namespace
}  // namespace kelvora::os
