#include "config/image_drive.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace kelvora::config {

namespace {

bool hasDriveForm(const QString& folder) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return drive.match(folder).hasMatch() || folder.startsWith(QLatin1String("\\\\"));
}

}  // namespace

QString mountedVolume(const QString& folder) {
    QString at = QDir(QDir::fromNativeSeparators(folder)).absolutePath();
    while (!QFileInfo::exists(at)) {
        const QString up = QFileInfo(at).absolutePath();
        if (up == at) break;
        at = up;
    }
    const QStorageInfo volume(at);
    return QString::fromLocal8Bit(volume.device()) + QLatin1Char('@') + volume.rootPath();
}

bool sameDrive(const QString& dataFolder, const QString& imageFolder, const VolumeOf& volumeOf) {
    if (hasDriveForm(dataFolder) || hasDriveForm(imageFolder))
        return dataFolder.left(2).compare(imageFolder.left(2), Qt::CaseInsensitive) == 0;
    return volumeOf(dataFolder) == volumeOf(imageFolder);
}

}  // namespace kelvora::config
