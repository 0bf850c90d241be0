/*
 * Measures elapsed seconds from construction on the steady clock, so a change to the system time
 * cannot distort a result.
 */
#pragma once
#include <chrono>

namespace kelvora::bench {

class Stopwatch {
  public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    [[nodiscard]] double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace kelvora::bench
