/*
 * Builds paths in the system's temporary folder and owns uniquely named files there. A TempFile's
 * whole state is path_: an empty path means it owns nothing, which is how a failed creation, a
 * moved-from object and a released one all look to erase().
 */
#include "temp_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include "paths.h"

namespace kelvora::os {

QString tempFolder() {
    return withTrailingSeparator(QDir::tempPath());
}

QString tempFilePath(const QString& name) {
    return joinPath(QDir::tempPath(), name);
}

TempFile::TempFile(const QString& suffix) {
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("kelvora-XXXXXX") + suffix));
    // Otherwise the file would be deleted when `file` goes out of scope, before this object could
    // own it.
    file.setAutoRemove(false);
    if (file.open()) {
        path_ = nativePath(file.fileName());
        file.close();
    }
}

TempFile::~TempFile() {
    erase();
}

TempFile::TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        erase();
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

QString TempFile::release() {
    QString path = std::move(path_);
    path_.clear();
    return path;
}

void TempFile::erase() {
    if (!path_.isEmpty()) QFile::remove(path_);
    path_.clear();
}

}  // namespace kelvora::os
