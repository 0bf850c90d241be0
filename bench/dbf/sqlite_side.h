#pragma once
// The SQLite side of `dbf-bench compare`: the same rows and the same phases, in one transaction
// each, so the ratios compare like with like.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kelvora::bench {

// Seconds per phase name ("append", "scan", "read", "replace", ...).
using PhaseSeconds = std::map<std::string, double>;

// Runs every phase on a fresh database file in `dir`. `picks` are the record numbers (1-based) the
// random phases visit, in order. `indexed` adds the six indexes and the index phases.
[[nodiscard]] PhaseSeconds runSqlite(const std::string& dir, int64_t rows,
                                     const std::vector<uint32_t>& picks,
                                     const std::vector<uint32_t>& seekPicks, bool indexed);

// The shared-path phases on the indexed database runSqlite(..., indexed = true) left in `dir`:
// WAL, synchronous=NORMAL, one autocommit transaction per row or seek.
[[nodiscard]] PhaseSeconds runSqliteShared(const std::string& dir, int64_t rows, int64_t sharedRows,
                                           const std::vector<uint32_t>& picks,
                                           const std::vector<uint32_t>& seekPicks);

}  // namespace kelvora::bench
