/*
 * Writes small images to a temporary folder, converts them with convertImage and reads the results
 * back. The output format is expected to follow the extension of the output name, and a failed
 * conversion must return the right error code and leave no file.
 */
#include "platform/os/image_convert.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace kelvora::os {
namespace {

// A 1x1 white GIF, as a fingerprint reader might leave one.
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

// The folder and all files in it go away with the fixture, so tests can reuse names such as
// in.png.
class ConvertImage : public ::testing::Test {
  protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(ConvertImage, GifBecomesBmp) {
    QFile gif(path("FingerPrint.gif"));
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write(kGif);
    gif.close();

    ASSERT_TRUE(convertImage(path("FingerPrint.gif"), path("FingerPrint.bmp")).ok());
    QImage bmp(path("FingerPrint.bmp"), "BMP");
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.size(), QSize(1, 1));
    // The mask drops the alpha byte, leaving only the colour to compare with white.
    EXPECT_EQ(bmp.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ConvertImage, FormatFollowsTheOutputExtensionInAnyCase) {
    QImage red(8, 6, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0, 255));
    ASSERT_TRUE(red.save(path("in.png")));

    ASSERT_TRUE(convertImage(path("in.png"), path("I000123.JPG")).ok());
    QFile out(path("I000123.JPG"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.read(3) == QByteArray("\xFF\xD8\xFF"));  // a JPEG, not a PNG under a JPG name
    const QImage back(path("I000123.JPG"));
    EXPECT_EQ(back.size(), QSize(8, 6));
    // JPEG is lossy, so the red value may come back a little under 255; the test asks only for
    // clearly red.
    EXPECT_GT(qRed(back.pixel(4, 3)), 200);
}

TEST_F(ConvertImage, FailureLeavesNoOutputFile) {
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(path("in.png")));
    QFile bad(path("broken.gif"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("GIF89a not really");
    bad.close();

    // The first two cases fail on the input and the third on an extension that names no image
    // format, all reported as InvalidData. The last has a good input and format but no folder to
    // write to, hence IoError. Each case has its own output name, so one leftover cannot be
    // mistaken for another.
    const struct {
        const char* in;
        const char* out;
        ErrorCode code;
    } cases[] = {
        {"missing.gif", "a.bmp", ErrorCode::InvalidData},
        {"broken.gif", "b.bmp", ErrorCode::InvalidData},
        {"in.png", "c.xyz", ErrorCode::InvalidData},
        {"in.png", "nofolder/d.bmp", ErrorCode::IoError},
    };
    for (const auto& c : cases) {
        const Status s = convertImage(path(c.in), path(c.out));
        EXPECT_EQ(s.code(), c.code) << c.in << " -> " << c.out;
        EXPECT_FALSE(QFileInfo::exists(path(c.out))) << c.out;
    }
}

}  // namespace
}  // namespace kelvora::os
