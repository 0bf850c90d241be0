#pragma once
// The copies a repair keeps of damaged files in the data folder's "damaged" folder: named
// "<file>.<yyyymmdd-hhmmss>" (with "-<n>" when that name was taken), the latest few of each file
// kept, so repeated repairs of one table do not fill the disk.

#include <QString>
#include <cstdint>

namespace kelvora::core {

// Copies kept of each of a table's files (record, memo, index).
constexpr int kDamagedCopiesKept = 3;

// Removes all but the latest `keep` copies of `fileName` in `folder`. Only regular files of the
// copies' own names are removed (a link stays); a copy that cannot be removed stays too.
void pruneDamagedCopies(const QString& folder, const QString& fileName,
                        int keep = kDamagedCopiesKept);

// The bytes the regular files in `folder` take.
[[nodiscard]] uint64_t folderBytes(const QString& folder);

// "512 bytes", "12.3 KB", "12.3 MB", "1.2 GB".
[[nodiscard]] QString sizeText(uint64_t bytes);

}  // namespace kelvora::core
