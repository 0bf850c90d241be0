#pragma once
// The camera software's album clean-up: some camera programs keep an extra copy of every photo in
// an "album" folder, and CameraAlbumDir.txt in the program folder names that folder followed by
// "*.JPG". The folder is typed by a person and drives deletion, so one check refuses every folder
// whose clean-up could erase more than stray photos; it runs when the folder is typed and again
// before each clean-up.

#include <QString>
#include <functional>
#include <optional>

#include "platform/dbf/status.h"

namespace kelvora::core {

inline constexpr const char* kAlbumFileName = "CameraAlbumDir.txt";

// The folders an album folder may neither be nor contain.
struct AlbumGuards {
    QString photo;
    QString data;
    QString program;
    QString temp;
};

// True when `folder` is empty, a filesystem root (or a drive's root), or equals or contains one of
// the guarded folders.
[[nodiscard]] bool albumFolderRefused(const QString& folder, const AlbumGuards& guards);

// The file's line for a typed folder: a closing separator, then "*.JPG". With a drive letter or a
// network share the folder is stored upper-cased with backslashes ("C:\ALBUM\*.JPG"); a Linux
// folder keeps its case (upper-casing would name another folder).
[[nodiscard]] QString albumLine(const QString& folder);
// The folder of a stored line: the line without its closing "*.JPG".
[[nodiscard]] QString albumFolderOfLine(const QString& line);

// The line of the program folder's CameraAlbumDir.txt; nullopt when there is none.
[[nodiscard]] std::optional<QString> readAlbumFile(const QString& programFolder);
// Replaces the file with one line, whole or not at all.
[[nodiscard]] dbf::Status writeAlbumFile(const QString& programFolder, const QString& line);
[[nodiscard]] dbf::Status eraseAlbumFile(const QString& programFolder);

// Erases the *.JPG files (any case) directly in the line's folder, never those in subfolders, and
// only when the folder passes the check. The number erased; nullopt when the folder is refused.
[[nodiscard]] std::optional<int> cleanAlbum(const QString& line, const AlbumGuards& guards);

}  // namespace kelvora::core
