#pragma once
// Table and companion file names, matched case-insensitively in their folder.
//
// A data folder copied from another system may hold MERCH.DBF, merch.dbf or Merch.Dbf, with its
// memo and index files in any case too. Only the last path component is matched without regard to
// ASCII case; files we create get upper-case names and extensions. Backslashes count as separators,
// since folder settings written on Windows carry them.

#include <string>
#include <string_view>

#include "platform/dbf/status.h"

namespace kelvora::dbf {

// The existing record file for "dir/merch", "dir/MERCH.DBF", "Merch.dbf"...: NotFound when none.
[[nodiscard]] Result<std::string> resolveTableFile(std::string_view pathOrName);

// The existing companion of a record file with the extension `ext` (".FPT", ".CDX"), any case.
[[nodiscard]] Result<std::string> findCompanionFile(const std::string& tablePath,
                                                    std::string_view ext);

// The path a new table gets: its folder, its name upper-cased, ".DBF".
[[nodiscard]] std::string newTablePath(std::string_view pathOrName);
// The path a new companion of `tablePath` gets: the record file's name with `ext` (upper case).
[[nodiscard]] std::string newCompanionPath(const std::string& tablePath, std::string_view ext);

// True when any file named like `fileName` (any case) exists in `folder`.
[[nodiscard]] bool existsNoCase(const std::string& folder, std::string_view fileName);

}  // namespace kelvora::dbf
