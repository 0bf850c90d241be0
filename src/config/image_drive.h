#pragma once
// Photos are kept on the data folder's drive. With drive letters "the same drive" is the first two
// characters compared case-blind (so two network shares, both starting "\\", pass); on Linux it is
// the same mounted volume, asked through a lookup tests can replace.

#include <QString>
#include <functional>

namespace kelvora::config {

// The mounted volume (its device) a folder is on; a folder not made yet counts as the volume of
// its nearest existing parent.
using VolumeOf = std::function<QString(const QString& folder)>;
[[nodiscard]] QString mountedVolume(const QString& folder);

[[nodiscard]] bool sameDrive(const QString& dataFolder, const QString& imageFolder,
                             const VolumeOf& volumeOf = mountedVolume);

}  // namespace kelvora::config
