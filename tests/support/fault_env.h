#pragma once
// An Env for tests that makes one chosen write, sync, truncate or rename fail.
//
// Every such call on a file whose name matches counts as a fault point; the Nth fails with an
// IoError as a full disk or a lost share would, and (when asked) every later one fails too, as
// after a lost connection. A first run with no failure set tells how many points an action has,
// so a test can loop over all of them. Waits between retries return at once and are added up.

#include <chrono>
#include <mutex>
#include <string>

#include "platform/dbf/env.h"

namespace kelvora::testing {

class FaultEnv : public dbf::PosixEnv {
  public:
    // Counts only files whose path contains `nameContains` (every file when empty).
    void watch(std::string nameContains);
    // The `n`th point from now fails (1 = the next one); 0 fails none.
    void failAt(int n, bool andEveryLater = false);
    // Points seen since the last failAt / watch.
    [[nodiscard]] int points() const;
    [[nodiscard]] bool failed() const;
    [[nodiscard]] std::chrono::milliseconds waited() const;

    dbf::Status writeAt(int handle, const std::string& path, uint64_t offset, const void* data,
                        size_t size) override;
    dbf::Status sync(int handle, const std::string& path) override;
    dbf::Status truncate(int handle, const std::string& path, uint64_t size) override;
    dbf::Status rename(const std::string& from, const std::string& to) override;
    dbf::Status syncFolder(const std::string& folder) override;
    void waitBeforeRetry(std::chrono::milliseconds pause) override;

  private:
    // A failure to return instead of doing the operation, or success to go ahead.
    dbf::Status point(const char* operation, const std::string& path);

    mutable std::mutex mutex_;
    std::string watched_;
    int seen_ = 0;
    int failAt_ = 0;
    bool failLater_ = false;
    bool failed_ = false;
    std::chrono::milliseconds waited_{0};
};

}  // namespace kelvora::testing
