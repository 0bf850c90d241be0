#pragma once
// Storing and erasing the photo and fingerprint files (named by photo_names.h). A new photo is
// copied in beside the old one and renamed over it in one step, so the old photo stays until the
// new one is whole; every call says whether it worked and, when not, which file and why.

#include <QString>

#include "platform/dbf/status.h"

namespace kelvora::core {

// Puts a copy of `from` at `target`, replacing the photo there (and any other letter case of its
// name) once the copy is whole. On failure the old photo stays.
[[nodiscard]] dbf::Status storePhoto(const QString& from, const QString& target);
// storePhoto, then `from` removed. On failure `from` stays for another try.
[[nodiscard]] dbf::Status movePhoto(const QString& from, const QString& target);
// Erases the photo at `path`; none there is no failure.
[[nodiscard]] dbf::Status erasePhoto(const QString& path);
[[nodiscard]] bool photoExists(const QString& path);

// The notice for a photo that could not be stored or erased (the old one is as it was).
[[nodiscard]] QString photoFailureText(const dbf::Status& status);

}  // namespace kelvora::core
