#pragma once
// The table work of posting one pawn of three lines at a station in shared mode, as `dbf-bench
// posting` times it: the PARAMS counter draw, three PAWN appends, three HISTORY appends and one
// VENDORS replace, each under the locks the engine takes, on a HISTORY of many rows and a PAWN of a
// tenth as many, both with their seven tags.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvora::bench {

// Builds the four tables in `dir` (HISTORY with `historyRows` rows, PAWN with a tenth), then times
// `postings` postings; returns the milliseconds of each.
[[nodiscard]] std::vector<double> runPostings(const std::string& dir, int64_t historyRows,
                                              int postings);

}  // namespace kelvora::bench
