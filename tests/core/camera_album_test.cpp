// The camera album clean-up: which folders may be an album, the stored line, and what a clean-up
// erases.
#include "core/camera_album.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/temp_dir.h"

namespace kelvora::core {
namespace {

QString touch(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    return path;
}

class Album : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* sub : {"program/IMAGES", "data", "album/nested.jpg", "tmp"})
            ASSERT_TRUE(QDir().mkpath(at(sub)));
        guards = {at("program/IMAGES"), at("data"), at("program"), at("tmp")};
    }
    [[nodiscard]] QString at(const char* name) const {
        return QString::fromStdString(dir.path()) + QLatin1Char('/') + QLatin1String(name);
    }

    testing::TempDir dir;
    AlbumGuards guards;
};

TEST_F(Album, RefusesEveryFolderWhoseCleanUpCouldReachTheShopsFiles) {
    struct Case {
        const char* what;
        QString folder;
        bool refused;
    };
    const Case cases[] = {
        {"the photo folder", at("program/IMAGES"), true},
        {"the photo folder with a closing slash", at("program/IMAGES/"), true},
        {"the data folder", at("data"), true},
        {"the program folder", at("program"), true},
        {"a parent of the program folder", QString::fromStdString(dir.path()), true},
        {"the temporary folder", at("tmp"), true},
        {"the temporary folder by a detour", at("data/../tmp"), true},
        {"the root", QStringLiteral("/"), true},
        {"a drive's root", QStringLiteral("C:\\"), true},
        {"nothing typed", QStringLiteral("  "), true},
        {"the album", at("album"), false},
        {"a folder inside the data folder", at("data/album"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(albumFolderRefused(c.folder, guards), c.refused) << c.what;
}

TEST_F(Album, RefusesALinkToAGuardedFolder) {
    ASSERT_TRUE(QFile::link(at("data"), at("link")));
    EXPECT_TRUE(albumFolderRefused(at("link"), guards));
}

TEST(AlbumLine, DriveLettersUpperCasedLinuxFoldersKeepTheirCase) {
    EXPECT_EQ(albumLine(QStringLiteral("c:\\album")), QStringLiteral("C:\\ALBUM\\*.JPG"));
    EXPECT_EQ(albumLine(QStringLiteral("D:\\ALBUM\\")), QStringLiteral("D:\\ALBUM\\*.JPG"));
    EXPECT_EQ(albumLine(QStringLiteral("/home/Shop/Album")),
              QStringLiteral("/home/Shop/Album/*.JPG"));
    EXPECT_EQ(albumFolderOfLine(QStringLiteral("/home/Shop/Album/*.jpg")),
              QStringLiteral("/home/Shop/Album/"));
}

TEST_F(Album, FileIsWrittenReadAndErased) {
    const QString program = at("program");
    EXPECT_EQ(readAlbumFile(program), std::nullopt);
    ASSERT_TRUE(writeAlbumFile(program, QStringLiteral("/x/Album/*.JPG")).ok());
    EXPECT_EQ(readAlbumFile(program), QStringLiteral("/x/Album/*.JPG"));
    ASSERT_TRUE(writeAlbumFile(program, QStringLiteral("/y/*.JPG")).ok());
    EXPECT_EQ(readAlbumFile(program), QStringLiteral("/y/*.JPG"));
    ASSERT_TRUE(eraseAlbumFile(program).ok());
    EXPECT_FALSE(QFile::exists(QDir(program).filePath(QLatin1String(kAlbumFileName))));
}

TEST_F(Album, CleanUpErasesOnlyTheTopLevelJpegs) {
    const QString album = at("album");
    touch(album + QStringLiteral("/a.JPG"));
    touch(album + QStringLiteral("/b.jpg"));
    const QString png = touch(album + QStringLiteral("/c.png"));
    const QString deeper = touch(album + QStringLiteral("/nested.jpg/d.jpg"));
    ASSERT_TRUE(QDir().mkpath(album + QStringLiteral("/sub")));
    const QString inSub = touch(album + QStringLiteral("/sub/e.JPG"));

    EXPECT_EQ(cleanAlbum(albumLine(album), guards), 2);
    EXPECT_FALSE(QFile::exists(album + QStringLiteral("/a.JPG")));
    EXPECT_FALSE(QFile::exists(album + QStringLiteral("/b.jpg")));
    for (const QString& kept : {png, deeper, inSub})
        EXPECT_TRUE(QFile::exists(kept)) << kept.toStdString();
}

TEST_F(Album, CleanUpOfARefusedFolderErasesNothing) {
    const QString photo = touch(at("program/IMAGES/I0000001.JPG"));
    EXPECT_EQ(cleanAlbum(albumLine(at("program/IMAGES")), guards), std::nullopt);
    EXPECT_TRUE(QFile::exists(photo));
}

}  // namespace
}  // namespace kelvora::core
