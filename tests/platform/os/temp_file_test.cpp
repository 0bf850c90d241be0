/*
 * Checks who owns a temporary file: the TempFile object deletes it at the end of its scope, unless
 * the file was moved to another owner or released. The last test covers fixed names in the same
 * folder.
 */
#include "platform/os/temp_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace kelvora::os {
namespace {

TEST(TempFile, IsUniqueInTheTempFolderAndErasedByItsOwner) {
    QString kept;
    {
        TempFile a(QStringLiteral(".bmp"));
        TempFile b(QStringLiteral(".bmp"));
        ASSERT_TRUE(a.valid());
        ASSERT_TRUE(b.valid());
        EXPECT_NE(a.path(), b.path());
        EXPECT_TRUE(a.path().endsWith(QStringLiteral(".bmp")));
        EXPECT_TRUE(a.path().startsWith(tempFolder()));
        EXPECT_TRUE(QFileInfo::exists(a.path()));

        // After the move only the new object owns the file, and the old one must report itself
        // invalid.
        TempFile moved = std::move(a);
        EXPECT_FALSE(a.valid());
        kept = moved.path();
        EXPECT_TRUE(QFileInfo::exists(kept));
    }
    // The block has ended, so the last owner has erased the file.
    EXPECT_FALSE(QFileInfo::exists(kept));
}

TEST(TempFile, ReleasedFileStays) {
    QString path;
    {
        TempFile f;
        path = f.release();
    }
    EXPECT_TRUE(QFileInfo::exists(path));
    // A released file belongs to the caller, so the test removes it itself.
    QFile::remove(path);
}

TEST(TempFile, FixedNamesLiveInTheTempFolder) {
    // The trailing separator lets a name be appended directly.
    EXPECT_TRUE(tempFolder().endsWith(QDir::separator()));
    EXPECT_EQ(tempFilePath(QStringLiteral("TEMPHOTO.JPG")),
              tempFolder() + QStringLiteral("TEMPHOTO.JPG"));
}

}  // namespace
}  // namespace kelvora::os
