#pragma once
// The figures the benchmarks print for K timed runs of one action.

#include <chrono>
#include <utility>
#include <vector>

namespace kelvora::bench {

struct Figures {
    double medianMs = 0;
    double slowestMs = 0;
};

// The median and the slowest of the run times (milliseconds); `ms` must not be empty.
Figures figuresOf(std::vector<double> ms);

// Milliseconds from `start` to now.
double msSince(std::chrono::steady_clock::time_point start);

// Times run(k) for k = 0 .. runs-1.
template <typename Run>
Figures timed(int runs, Run run) {
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(runs));
    for (int k = 0; k < runs; ++k) {
        const auto start = std::chrono::steady_clock::now();
        run(k);
        ms.push_back(msSince(start));
    }
    return figuresOf(std::move(ms));
}

}  // namespace kelvora::bench
