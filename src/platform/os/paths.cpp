/*
 * Looks up files in a single folder ignoring letter case, and joins, converts and splits paths.
 * The lookups take an empty folder as the current one, and their results leave through nativePath
 * with the platform's separators.
 */
#include "paths.h"

#include <QDir>
#include <QFileInfo>

namespace kelvora::os {

namespace {
bool holdsSeparator(const QString& name) {
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}
}  // namespace

std::optional<QString> findFileCI(const QString& folder, const QString& name) {
    if (name.isEmpty() || holdsSeparator(name) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return std::nullopt;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // The exact name first: one stat instead of a folder listing in the common case.
    const QFileInfo exact(dir.filePath(name));
    if (exact.exists() && exact.isFile()) return nativePath(exact.filePath());

    // Reached on a case-sensitive file system when only the case differs, as with "merch.dbf" for
    // "MERCH.DBF". Hidden and system files count as well.
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return nativePath(dir.filePath(entry));
    }
    return std::nullopt;
}

QStringList findFilesCI(const QString& folder, const QString& pattern) {
    QStringList paths;
    if (pattern.isEmpty() || holdsSeparator(pattern)) return paths;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // Name filters match ignoring case unless QDir::CaseSensitive is given.
    for (const QString& entry :
         dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        paths << nativePath(dir.filePath(entry));
    return paths;
}

bool fileExistsCI(const QString& folder, const QString& name) {
    return findFileCI(folder, name).has_value();
}

QString joinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return nativePath(name);
    // QDir::filePath returns an absolute name unchanged, so the folder is then ignored.
    return nativePath(QDir(QDir::fromNativeSeparators(folder)).filePath(name));
}

QString withTrailingSeparator(const QString& folder) {
    if (folder.isEmpty()) return {};
    QString native = nativePath(folder);
    if (!native.endsWith(QDir::separator())) native += QDir::separator();
    return native;
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString lastPathPart(const QString& path) {
    // The later of the two separators wins: in "C:\data/MERCH.DBF" they stand at 2 and 7, so the
    // part from 8 on is returned. Without a separator both are -1 and the path comes back whole; a
    // path that ends in one gives an empty string.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

}  // namespace kelvora::os
