#pragma once
// Captures what reaches the error handler (os::setErrorHandler) for the lifetime of the object.

#include <vector>

#include "platform/os/program_error.h"

namespace kelvora::testing {

class CapturedFailures {
  public:
    CapturedFailures()
        : previous_(
              os::setErrorHandler([this](const os::FailureReport& r) { reports.push_back(r); })) {}
    ~CapturedFailures() { os::setErrorHandler(previous_); }
    CapturedFailures(const CapturedFailures&) = delete;
    CapturedFailures& operator=(const CapturedFailures&) = delete;
    std::vector<os::FailureReport> reports;

  private:
    os::ErrorHandler previous_;
};

}  // namespace kelvora::testing
