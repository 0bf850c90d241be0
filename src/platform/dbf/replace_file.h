#pragma once
// Atomic replacement of a file: the new content is written beside the old file under a name no
// other process uses, put on stable storage, renamed over the old name in one step, and the folder
// is synced so the rename itself survives a power cut. At every moment the name holds either the
// whole old file or the whole new one. The new file is created with O_EXCL and without following
// links, so a link planted under the temporary name is refused, and the rename replaces a link at
// the target instead of writing through it.

#include <string>
#include <string_view>

#include "platform/dbf/file.h"
#include "platform/dbf/status.h"

namespace kelvora::dbf {

// A name beside `path` for a file that is to replace it: "<path>.<kind><pid>-<n>", unique within
// the machine's processes (start-up removes these leftovers of a process that died).
[[nodiscard]] std::string besideName(const std::string& path, std::string_view kind);

// Creates a new file under a besideName of `path`, put in `chosen`: a name in the way (a file a
// killed process left, or a link) is passed over for the next one, up to kBesideTries names; left
// empty when no file was made, so the caller never removes a name that was in the way.
inline constexpr int kBesideTries = 100;
[[nodiscard]] Result<File> createBeside(const std::string& path, std::string_view kind,
                                        std::string& chosen);

// The folder `path` lies in ("." for a bare name).
[[nodiscard]] std::string folderOf(const std::string& path);

// Puts the file's content on stable storage (a file written and closed by others).
[[nodiscard]] Status syncFile(const std::string& path);

// Puts the finished file `built` in place of `target`: syncs `built`, renames it over `target`
// and syncs the folder. On failure `built` is left for the caller to remove.
[[nodiscard]] Status moveIntoPlace(const std::string& built, const std::string& target);

// Removes what replacements of the table's files (record, memo, index) left when their process
// died: names "<file>.new<digits>" and "<file>.tmp<digits>" (with a "-<digits>" counter or not),
// matched without regard to case; only regular files (a link under such a name stays, and so does
// what it leads to). Only the caller knows that no station holds the table now (it
// has it open exclusively). Returns how many were removed.
[[nodiscard]] Result<int> removeDeadReplacements(const std::string& tablePath);

// How far a replacement is made to last. Synced: on stable storage before it returns (the file and
// its folder synced). KillSafe: a process killed at any moment leaves the old or the new file, but
// the system's own crash may lose the change; for notes whose loss only costs a message.
enum class Durability { Synced, KillSafe };

// Replaces (or creates) `path` with `bytes`. On failure `path` is as before and nothing is left.
[[nodiscard]] Status replaceFile(const std::string& path, std::string_view bytes,
                                 Durability durability = Durability::Synced);

}  // namespace kelvora::dbf
