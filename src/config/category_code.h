#pragma once
// Category codes and node keys as bytes. A code holds one byte per chosen level (1 to 255) and
// zero bytes after the last one; a node's key places its own byte by kind (main, level 2,
// restricted to its parent, shared by every parent of its main category). Nothing here decodes
// the bytes: they are compared as they are and shown in hexadecimal.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::config {

inline constexpr int kCodeBytes = 8;

// The stored eight bytes of a code field (the engine may hand back fewer: the field is blank
// padded).
[[nodiscard]] std::string codeOf(std::string_view fieldBytes);
// The bytes given, then zero bytes up to eight.
[[nodiscard]] std::string zeroFilled(std::string_view prefix);
// The position of the last non-zero byte (0 for eight zero bytes).
[[nodiscard]] int levelsOf(std::string_view code);
// Fewer than six zero bytes: a restricted node (level-2 keys count as shared).
[[nodiscard]] bool isRestrictedKey(std::string_view key);

// The keys that may hold the node of level `level` of `code`, in the order they are tried.
[[nodiscard]] std::vector<std::string> candidateKeys(std::string_view code, int level);

// Whether the node of `key` is listed when `levels` levels are chosen and the node chosen last
// has key `chosenKey` (unused at no level).
[[nodiscard]] bool isListedAt(std::string_view key, int levels, std::string_view chosenKey);

// A node's own byte in the list it is shown in (`levels` levels chosen above it).
[[nodiscard]] unsigned char ownByte(std::string_view key, int levels);

// The key of a new node at level levels + 1, or nullopt when the list is full for that kind.
// `listed` are the keys of the nodes listed now; `chosenKey` the key of the node chosen last.
[[nodiscard]] std::optional<std::string> newNodeKey(const std::vector<std::string>& listed,
                                                    int levels, std::string_view chosenKey,
                                                    bool restricted);

// Whether an inventory code is one the node `key` (listed with `levels` levels chosen) covers,
// for the in-use check before a delete.
[[nodiscard]] bool codeUsesNode(std::string_view code, std::string_view key, int levels);

}  // namespace kelvora::config
