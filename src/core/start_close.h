#pragma once
// A close request (SIGTERM, SIGHUP) that comes while the start-up runs is noted and acted on at the
// start's safe points: between two steps and in its waits for another station (a table held
// exclusively elsewhere). There the start stops as a refused start stops: buffered changes are
// dropped, the areas closed, the station logged out when it had logged in, and the program ends
// with the request's exit status. No box is shown: nobody may be there to answer it.

#include <exception>

namespace kelvora::core {

class RunState;

// Thrown at a safe point of the start-up; Startup::run stops the start on it.
class StartClosed : public std::exception {
  public:
    [[nodiscard]] const char* what() const noexcept override {
        return "the start was closed by a close request";
    }
};

// A safe point: throws StartClosed while the start-up runs and a close request came.
void closeStartIfRequested(const RunState& rs);

// The exit status of a start that stopped: the close request's (128 + the signal) when one came,
// else 1 (a refused start).
[[nodiscard]] int stoppedStartStatus() noexcept;

}  // namespace kelvora::core
