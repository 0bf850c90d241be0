#pragma once
// Raised while work that must not be interleaved with the shared-table refresh runs (posting,
// packing, reports): the refresh waits until every guard is down. Guards nest; UI thread only.

namespace kelvora::ui {

class BusyGuard {
  public:
    BusyGuard() noexcept { ++depth_; }
    ~BusyGuard() { --depth_; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

    [[nodiscard]] static bool active() noexcept { return depth_ > 0; }

  private:
    static inline int depth_ = 0;
};

}  // namespace kelvora::ui
