#pragma once
// An Env that ends the process at a chosen write, sync, truncate or rename, as a kill or a
// power cut would: nothing after that point reaches the files. For forked stations; the parent
// counts the points of an action first with stopAt(0).

#include <unistd.h>

#include <atomic>

#include "platform/dbf/env.h"

namespace kelvora::testing {

class StopEnv : public dbf::PosixEnv {
  public:
    static constexpr int kStoppedCode = 250;

    // The `n`th point from now ends the process (1 = the next one); 0 ends none.
    void stopAt(int n) {
        seen_ = 0;
        stopAt_ = n;
    }
    [[nodiscard]] int points() const { return seen_; }

    dbf::Status writeAt(int handle, const std::string& path, uint64_t offset, const void* data,
                        size_t size) override {
        point();
        return PosixEnv::writeAt(handle, path, offset, data, size);
    }
    dbf::Status sync(int handle, const std::string& path) override {
        point();
        return PosixEnv::sync(handle, path);
    }
    dbf::Status truncate(int handle, const std::string& path, uint64_t size) override {
        point();
        return PosixEnv::truncate(handle, path, size);
    }
    dbf::Status rename(const std::string& from, const std::string& to) override {
        point();
        return PosixEnv::rename(from, to);
    }
    dbf::Status remove(const std::string& path) override {
        point();
        return PosixEnv::remove(path);
    }

  private:
    void point() {
        if (++seen_ == stopAt_) ::_exit(kStoppedCode);
    }

    std::atomic<int> seen_{0};
    int stopAt_ = 0;
};

}  // namespace kelvora::testing
