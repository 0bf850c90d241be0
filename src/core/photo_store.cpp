#include "core/photo_store.h"

#include <QFileInfo>

#include "platform/os/files.h"
#include "platform/os/paths.h"

namespace kelvora::core {

dbf::Status storePhoto(const QString& from, const QString& target) {
    if (dbf::Status s = os::Files::replaceWithCopy(from, target); !s) return s;
    // The shop's folders have names of any case: the same photo under another case goes.
    const QFileInfo stored(target);
    for (const QString& other : os::findFilesCI(stored.path(), stored.fileName()))
        if (QFileInfo(other).fileName() != stored.fileName())
            if (dbf::Status s = os::Files::remove(other); !s) return s;
    return {};
}

dbf::Status movePhoto(const QString& from, const QString& target) {
    if (dbf::Status s = storePhoto(from, target); !s) return s;
    return os::Files::remove(from);
}

dbf::Status erasePhoto(const QString& path) {
    return os::Files::remove(path);
}

bool photoExists(const QString& path) {
    return os::Files::exists(path);
}

QString photoFailureText(const dbf::Status& status) {
    return QStringLiteral("The photo was not changed: ") + os::Files::text(status);
}

}  // namespace kelvora::core
