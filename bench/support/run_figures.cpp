/*
 * Turns run times into figures: figuresOf sorts its own copy of the times that timed() collects
 * through msSince.
 */
#include "run_figures.h"

#include <algorithm>

namespace kelvora::bench {

Figures figuresOf(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace kelvora::bench
