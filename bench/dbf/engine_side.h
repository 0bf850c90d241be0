#pragma once
// Our engine's side of the benchmark: creating, verifying and timing the BENCH table.

#include <cstdint>
#include <string>
#include <vector>

#include "sqlite_side.h"

namespace kelvora::bench {

// How `create` makes the six tags: none, built in bulk after the rows, or kept in step by every
// append (as the append-tags phase measures).
enum class TagMode { None, Bulk, Maintained };

// Writes DIR/BENCH (.DBF, .FPT and, unless TagMode::None, .CDX with the six tags) by the recipe,
// opened exclusively. Returns an error text or "".
[[nodiscard]] std::string createBench(const std::string& dir, int64_t rows, TagMode mode);

// Checks every row, field, memo and deleted mark against the recipe, then every tag. Returns the
// problems found (at most a few dozen are listed); empty when everything matches.
[[nodiscard]] std::vector<std::string> verifyBench(const std::string& dir, int64_t rows);

// The record-file phases of `compare` on a fresh table in `dir`.
[[nodiscard]] PhaseSeconds runEngine(const std::string& dir, int64_t rows,
                                     const std::vector<uint32_t>& picks);

// The index phases of `compare` (append-tags, seek, ordered-scan, reindex) on a fresh table;
// "seek-pages" and "ordered-scan-pages" count the index pages read by those phases.
[[nodiscard]] PhaseSeconds runEngineIndexed(const std::string& dir, int64_t rows,
                                            const std::vector<uint32_t>& seekPicks);

}  // namespace kelvora::bench
