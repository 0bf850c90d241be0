#pragma once
// Runs independent pieces of work on a few threads. Each piece writes only its own results, so
// what comes out is the same as running them one after another, whatever the threads' timing.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace kelvora::dbf {

// Calls work(i) once for every i in [0, count), on up to `maxThreads` threads (the calling one
// included). The first exception by index is rethrown here once every piece has stopped.
template <class Work>
void runInParallel(size_t count, size_t maxThreads, const Work& work) {
    const size_t hardware = std::max<size_t>(1, std::thread::hardware_concurrency());
    const size_t threads = std::min({count, maxThreads, hardware});
    if (threads <= 1) {
        for (size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<size_t> next{0};
    std::vector<std::exception_ptr> failures(count);
    auto worker = [&] {
        for (size_t i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    try {
        for (size_t t = 1; t < threads; ++t)
            pool.emplace_back(worker);
    } catch (...) {
        // No more threads to be had: the ones running and this one do the rest.
    }
    worker();
    for (auto& t : pool)
        t.join();
    for (auto& f : failures)
        if (f) std::rethrow_exception(f);
}

}  // namespace kelvora::dbf
