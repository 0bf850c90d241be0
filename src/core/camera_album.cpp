#include "core/camera_album.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/os/files.h"
#include "platform/os/paths.h"

namespace kelvora::core {

namespace {

const QString kPattern = QStringLiteral("*.JPG");

// "C:..." or "\\server...": a folder named the way a drive-letter system names it.
bool hasDriveForm(const QString& folder) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return drive.match(folder).hasMatch() || folder.startsWith(QLatin1String("\\\\"));
}

// A comparable form: forward slashes, no "." or "..", no closing slash, symbolic links resolved
// where the folder exists.
QString comparable(const QString& folder) {
    QString path = folder.trimmed();
    if (hasDriveForm(path)) {
        path = QDir::cleanPath(path.replace(QLatin1Char('\\'), QLatin1Char('/'))).toUpper();
    } else {
        path = QDir(QDir::cleanPath(path)).absolutePath();
        const QString real = QFileInfo(path).canonicalFilePath();
        if (!real.isEmpty()) path = real;
    }
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool isRoot(const QString& path) {
    static const QRegularExpression driveRoot(QStringLiteral("^[A-Za-z]:/?$"));
    return path == QLatin1String("/") || driveRoot.match(path).hasMatch() || QDir(path).isRoot();
}

bool equalsOrContains(const QString& folder, const QString& guarded) {
    if (guarded.trimmed().isEmpty()) return false;
    const QString inner = comparable(guarded);
    return inner == folder || inner.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

bool albumFolderRefused(const QString& folder, const AlbumGuards& guards) {
    if (folder.trimmed().isEmpty()) return true;
    const QString path = comparable(folder);
    if (isRoot(path)) return true;
    for (const QString* guarded : {&guards.photo, &guards.data, &guards.program, &guards.temp})
        if (equalsOrContains(path, *guarded)) return true;
    return false;
}

QString albumLine(const QString& folder) {
    QString path = folder.trimmed();
    if (hasDriveForm(path)) {
        path = path.toUpper().replace(QLatin1Char('/'), QLatin1Char('\\'));
        if (!path.endsWith(QLatin1Char('\\'))) path += QLatin1Char('\\');
        return path + kPattern;
    }
    return os::withTrailingSeparator(path) + kPattern;
}

QString albumFolderOfLine(const QString& line) {
    QString folder = line.trimmed();
    if (folder.endsWith(kPattern, Qt::CaseInsensitive)) folder.chop(kPattern.size());
    return folder;
}

std::optional<QString> readAlbumFile(const QString& programFolder) {
    const auto file = os::findFileCI(programFolder, QLatin1String(kAlbumFileName));
    if (!file) return std::nullopt;
    auto bytes = os::Files::read(*file);
    if (!bytes) return std::nullopt;
    const QString text = QString::fromLocal8Bit(*bytes);
    return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

dbf::Status writeAlbumFile(const QString& programFolder, const QString& line) {
    const auto existing = os::findFileCI(programFolder, QLatin1String(kAlbumFileName));
    const QString path =
        existing ? *existing : os::joinPath(programFolder, QLatin1String(kAlbumFileName));
    return os::Files::replace(path, (line + QStringLiteral("\r\n")).toLocal8Bit());
}

dbf::Status eraseAlbumFile(const QString& programFolder) {
    const auto existing = os::findFileCI(programFolder, QLatin1String(kAlbumFileName));
    return existing ? os::Files::remove(*existing) : dbf::Status{};
}

std::optional<int> cleanAlbum(const QString& line, const AlbumGuards& guards) {
    const QString folder = albumFolderOfLine(line);
    if (albumFolderRefused(folder, guards)) return std::nullopt;
    int erased = 0;
    // Regular files only: a subfolder named like a photo, and everything inside one, stays.
    for (const QString& file : os::findFilesCI(folder, kPattern)) {
        const auto what = os::Files::stat(file);
        if (!what || !what->exists || what->isDirectory || what->isSymlink) continue;
        if (os::Files::remove(file)) ++erased;
    }
    return erased;
}

}  // namespace kelvora::core
