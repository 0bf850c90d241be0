#pragma once
// Our engine's side of the benchmark: creating, verifying and timing the BENCH table.

#include <cstdint>
#include <string>
#include <vector>

#include "sqlite_side.h"

namespace kelvora::bench {

// The peak resident size of this process in MB (VmHWM), and a restart of that peak.
[[nodiscard]] double peakResidentMb();
void resetPeakResident();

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

// The shared-path phases of `compare` on the table runEngineIndexed left in `dir`, opened shared as
// every station opens it: shared-append (kSharedRows rows appended one by one), shared-replace
// (kSharedRows random rows: record lock, re-read, DATE changed, written through, released) and
// shared-seek (the seek picks on ITEM_NO through the table's order, nobody else writing).
inline constexpr int64_t kSharedRows = 20'000;
[[nodiscard]] PhaseSeconds runEngineShared(const std::string& dir, int64_t rows,
                                           const std::vector<uint32_t>& picks,
                                           const std::vector<uint32_t>& seekPicks);

}  // namespace kelvora::bench
