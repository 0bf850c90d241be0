#include "image_convert.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include "platform/os/files.h"

namespace kelvora::os {

Status convertImage(const QString& input, const QString& output) {
    const QByteArray format = QFileInfo(output).suffix().toLower().toLatin1();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return {ErrorCode::InvalidData, QStringLiteral("No image format for ") + output};

    QImageReader reader(input);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return {ErrorCode::InvalidData, QStringLiteral("Cannot read image ") + input +
                                            QStringLiteral(": ") + reader.errorString()};

    // Made in memory, then put in place whole: an old image stays when writing fails.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, format);
    // Formats without alpha (JPG, BMP) get the picture over white, as a viewer would show it.
    QImage toWrite = image;
    if (image.hasAlphaChannel() && (format == "jpg" || format == "jpeg" || format == "bmp")) {
        toWrite = QImage(image.size(), QImage::Format_RGB32);
        toWrite.fill(Qt::white);
        toWrite.setDotsPerMeterX(image.dotsPerMeterX());
        toWrite.setDotsPerMeterY(image.dotsPerMeterY());
        QPainter painter(&toWrite);
        painter.drawImage(0, 0, image);
    }
    if (!writer.write(toWrite))
        return {ErrorCode::IoError, QStringLiteral("Cannot write ") + output +
                                        QStringLiteral(": ") + writer.errorString()};
    if (const dbf::Status s = Files::replace(output, encoded.data()); !s)
        return {ErrorCode::IoError, Files::text(s)};
    if (!QFileInfo::exists(output))
        return {ErrorCode::IoError, QStringLiteral("Image file not created: ") + output};
    return Status::success();
}

}  // namespace kelvora::os
