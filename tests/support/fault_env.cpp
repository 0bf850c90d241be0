/*
 * Puts a counting gate, point(), in front of the write, flush, truncate and rename calls of
 * PosixEnv. When the gate returns an error the real operation is skipped, so a failed call changes
 * nothing on disk. The mutex covers the counters only and is released before the real operation
 * starts.
 */
#include "support/fault_env.h"

namespace kelvora::testing {

void FaultEnv::watch(std::string nameContains) {
    std::lock_guard lock(mutex_);
    watched_ = std::move(nameContains);
    // Restarts the count but leaves a failure set by failAt in force, now counted from here.
    seen_ = 0;
}

void FaultEnv::failAt(int n, bool andEveryLater) {
    std::lock_guard lock(mutex_);
    seen_ = 0;
    failAt_ = n;
    failLater_ = andEveryLater;
    failed_ = false;
}

int FaultEnv::points() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

bool FaultEnv::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

std::chrono::milliseconds FaultEnv::waited() const {
    std::lock_guard lock(mutex_);
    return waited_;
}

dbf::Status FaultEnv::point(const char* operation, const std::string& path) {
    std::lock_guard lock(mutex_);
    if (!watched_.empty() && path.find(watched_) == std::string::npos) return {};
    ++seen_;
    // With failAt_ at 3, points 1 and 2 pass and 3 fails; 4 passes unless failLater_ is set. The
    // test for failAt_ > 0 keeps 0 from failing everything when failLater_ is set.
    const bool fail = failAt_ > 0 && (seen_ == failAt_ || (failLater_ && seen_ > failAt_));
    if (!fail) return {};
    failed_ = true;
    return {dbf::ErrorCode::IoError,
            std::string("Cannot ") + operation + " " + path + ": No space left on device"};
}

dbf::Status FaultEnv::writeAt(int handle, const std::string& path, uint64_t offset,
                              const void* data, size_t size) {
    if (auto s = point("write", path); !s) return s;
    return PosixEnv::writeAt(handle, path, offset, data, size);
}

dbf::Status FaultEnv::sync(int handle, const std::string& path) {
    if (auto s = point("flush", path); !s) return s;
    return PosixEnv::sync(handle, path);
}

dbf::Status FaultEnv::truncate(int handle, const std::string& path, uint64_t size) {
    if (auto s = point("truncate", path); !s) return s;
    return PosixEnv::truncate(handle, path, size);
}

dbf::Status FaultEnv::rename(const std::string& from, const std::string& to) {
    // Matched by the target name, so a temporary file renamed over a watched file counts.
    if (auto s = point("rename", to); !s) return s;
    return PosixEnv::rename(from, to);
}

dbf::Status FaultEnv::syncFolder(const std::string& folder) {
    if (auto s = point("flush folder", folder + "/"); !s) return s;
    return PosixEnv::syncFolder(folder);
}

void FaultEnv::waitBeforeRetry(std::chrono::milliseconds pause) {
    std::lock_guard lock(mutex_);
    // Neither watch nor failAt resets this total.
    waited_ += pause;
}

}  // namespace kelvora::testing
