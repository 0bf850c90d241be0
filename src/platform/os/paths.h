#pragma once
// File names and paths. Data folders are often copied from Windows, where names differ only in case
// (MERCH.DBF, merch.dbf, Merch.Dbf), so every lookup by name goes through findFileCI. Paths are
// built with the platform's own separator; nothing in the program writes a backslash by hand.

#include <QString>
#include <QStringList>
#include <optional>

namespace kelvora::os {

// The full path of the file in `folder` whose name equals `name` ignoring letter case; an exact
// match wins when several differ only in case, else the first in name order. A name holding a
// separator is never looked up (the lookup stays inside the one folder).
[[nodiscard]] std::optional<QString> findFileCI(const QString& folder, const QString& name);

// The files in `folder` whose names match the wildcard `pattern` ("I*.jpg", "F000042*.GIF")
// ignoring letter case, in name order, as full paths.
[[nodiscard]] QStringList findFilesCI(const QString& folder, const QString& pattern);

// True when findFileCI finds the file.
[[nodiscard]] bool fileExistsCI(const QString& folder, const QString& name);

// folder + name with the platform's separators ("C:\data\MERCH.DBF", "/srv/data/MERCH.DBF").
[[nodiscard]] QString joinPath(const QString& folder, const QString& name);

// The folder in the platform's form with one closing separator, as stored folder values carry it.
// An empty folder stays empty.
[[nodiscard]] QString withTrailingSeparator(const QString& folder);

// The path in the platform's own form (separators turned the platform's way).
[[nodiscard]] QString nativePath(const QString& path);

// The last part of a path, split at "/" and "\" alike, so names written on either system work.
[[nodiscard]] QString lastPathPart(const QString& path);

}  // namespace kelvora::os
