#pragma once
// An Env that ends the process at a chosen write, sync, truncate or rename, as a kill or a
// power cut would: nothing after that point reaches the files. For forked stations; the parent
// counts the points of an action first with stopAt(0).

#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/dbf/env.h"

namespace kelvora::testing {

class StopEnv : public dbf::PosixEnv {
  public:
    static constexpr int kStoppedCode = 250;

    // Counts only files whose path contains one of `anyOf` (every file when empty).
    void watch(std::vector<std::string> anyOf) { watched_ = std::move(anyOf); }
    // The `n`th point from now ends the process (1 = the next one); 0 ends none.
    void stopAt(int n) {
        seen_ = 0;
        stopAt_ = n;
    }
    [[nodiscard]] int points() const { return seen_; }

    dbf::Status writeAt(int handle, const std::string& path, uint64_t offset, const void* data,
                        size_t size) override {
        point(path);
        return PosixEnv::writeAt(handle, path, offset, data, size);
    }
    dbf::Status sync(int handle, const std::string& path) override {
        point(path);
        return PosixEnv::sync(handle, path);
    }
    dbf::Status truncate(int handle, const std::string& path, uint64_t size) override {
        point(path);
        return PosixEnv::truncate(handle, path, size);
    }
    dbf::Status rename(const std::string& from, const std::string& to) override {
        point(from);
        return PosixEnv::rename(from, to);
    }
    dbf::Status remove(const std::string& path) override {
        point(path);
        return PosixEnv::remove(path);
    }

  private:
    void point(const std::string& path) {
        bool counted = watched_.empty();
        for (const std::string& part : watched_)
            counted = counted || path.find(part) != std::string::npos;
        if (counted && ++seen_ == stopAt_) ::_exit(kStoppedCode);
    }

    std::vector<std::string> watched_;

    std::atomic<int> seen_{0};
    int stopAt_ = 0;
};

}  // namespace kelvora::testing
