#pragma once
// Describing a category code: resolving each level to its node, the item description (`des0`),
// the code string of special processing and firearm data, and the name of one level (`catdesc`).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/category_store.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::config {

inline constexpr const char* kCategoryNotFound = "Category Not Found!";
inline constexpr const char* kLevelNotFound = "XXXX";

using NodeLookup = std::function<std::optional<CategoryNode>(std::string_view key)>;

// The nodes of levels 1 to `upToLevel` of `code`; nullopt when one cannot be resolved. At each
// level the first existing key wins: a restricted chain, then (from level 4) a restricted child
// of a shared node, then a shared node.
[[nodiscard]] std::optional<std::vector<CategoryNode>> resolveCategoryCode(
    std::string_view code, int upToLevel, const NodeLookup& lookup);

// The item description: the shown levels' names joined by one blank (a single level: its name
// whatever its show flag); "" for a code without levels.
[[nodiscard]] std::string itemDescription(std::string_view code, const NodeLookup& lookup);
// The code string: the deepest special-processing code (10 characters), then for each level its
// data code and name (10 + 20 characters) when it has a data code, and "BRAND" and its name when
// it is a brand; ten blanks for a code without levels.
[[nodiscard]] std::string codeString(std::string_view code, const NodeLookup& lookup);
// The trimmed name of one level, or "XXXX".
[[nodiscard]] std::string levelName(std::string_view code, int level, const NodeLookup& lookup);

// The same over the shop's CATEGORY table.
[[nodiscard]] std::string des0(core::RunState& state, std::string_view code,
                               bool codeStringForm = false);
[[nodiscard]] std::string catdesc(core::RunState& state, std::string_view code, int level);

}  // namespace kelvora::config
