// The photo store on real files: a new photo replaces the old one only once it is whole, every
// failed write, sync or rename is returned with the old photo and the source left, and the same
// photo under another letter case does not stay beside the new one.
#include "core/photo_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/fault_env.h"
#include "support/temp_dir.h"

namespace kelvora::core {
namespace {

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class PhotoStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(photos));
        put(taken, "new photo");
    }
    QStringList photoFiles() const { return QDir(photos).entryList(QDir::Files, QDir::Name); }

    testing::TempDir dir;
    QString photos = QString::fromStdString(dir / "photos");
    QString taken = QString::fromStdString(dir / "temp1.JPG");
    QString target = photos + QStringLiteral("/I0000100.JPG");
};

TEST_F(PhotoStoreTest, AMovedPhotoReplacesTheOldOneOfAnyCase) {
    put(photos + QStringLiteral("/i0000100.jpg"), "old photo");
    put(photos + QStringLiteral("/I0000101.JPG"), "another item");
    ASSERT_TRUE(movePhoto(taken, target));
    EXPECT_EQ(contentOf(target), QByteArray("new photo"));
    EXPECT_EQ(photoFiles(),
              (QStringList{QStringLiteral("I0000100.JPG"), QStringLiteral("I0000101.JPG")}));
    EXPECT_FALSE(photoExists(taken));
}

TEST_F(PhotoStoreTest, EveryFailureIsReturnedAndKeepsTheOldPhotoAndTheSource) {
    testing::FaultEnv faults;
    const dbf::ScopedEnv installed(faults);
    faults.watch("I0000100.JPG");
    ASSERT_TRUE(storePhoto(taken, target));
    const int points = faults.points();
    ASSERT_GE(points, 3);  // write, sync, rename
    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE(n);
        put(target, "old photo");
        faults.failAt(n);
        const dbf::Status s = movePhoto(taken, target);
        ASSERT_TRUE(faults.failed());
        EXPECT_FALSE(s);
        EXPECT_TRUE(photoFailureText(s).contains(QStringLiteral("I0000100.JPG")))
            << photoFailureText(s).toStdString();
        EXPECT_EQ(contentOf(target), QByteArray("old photo"));
        EXPECT_EQ(contentOf(taken), QByteArray("new photo"));
        EXPECT_EQ(photoFiles(), QStringList{QStringLiteral("I0000100.JPG")});
    }
}

TEST_F(PhotoStoreTest, AMissingSourceIsAFailureAndErasingNothingIsNone) {
    put(target, "old photo");
    const dbf::Status s = storePhoto(photos + QStringLiteral("/absent.JPG"), target);
    EXPECT_EQ(s.code(), dbf::ErrorCode::NotFound);
    EXPECT_EQ(contentOf(target), QByteArray("old photo"));
    EXPECT_TRUE(erasePhoto(target));
    EXPECT_FALSE(photoExists(target));
    EXPECT_TRUE(erasePhoto(target));
}

}  // namespace
}  // namespace kelvora::core
