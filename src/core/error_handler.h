#pragma once
// The global error handler. An unexpected failure is an exception caught where the event loop
// hands out events and queued actions (os::Application::notify, os::guarded); the failed event is
// abandoned. While the handler is armed (by the main window's focus) the "Program ERROR:" box
// shows where it happened: OK returns to the event loop, Cancel ends the program at once. While it
// is disarmed (ErrHandler(), every table borrow) the failure is reported with OK alone.
//
// Write paths (posting, void, merge, pack, repair) run inside runWritePath, so a failure releases
// the locks and drops the buffered changes of every open area before it is reported; the
// operation never carries on to its success message.

#include <QString>
#include <functional>
#include <string_view>
#include <vector>

#include "core/run_state.h"
#include "platform/os/program_error.h"

namespace kelvora::core {

// Ends the program at once through rs.endProgramHook when set (tests); otherwise the open tables
// are closed and the process ends without any further handler or logout.
void endProgram(RunState& rs, int exitCode);

// The "Program:" line: the failing program, then "/" and each procedure at call depths 7 down to
// 3 that exists (stack is outermost first, depth 1 = stack[0]), leaving out key and error handler
// levels and repeats of the failing program's name.
[[nodiscard]] QString programChain(const QString& program, const std::vector<QString>& stack);

// "Line: n\rProgram: chain\rMessage: text\r", the text put on the clipboard.
[[nodiscard]] QString errorText(int line, const QString& chain, const QString& message);

// Disarms the global handler until the main window arms it again.
void ErrHandler(RunState& rs);
void armErrorHandler(RunState& rs);

// The handler of the failures caught at the event loop.
class ErrorHandling {
  public:
    explicit ErrorHandling(RunState& rs) : rs_(rs) {}

    // Installs handle() as the platform's error handler (the previous one comes back on
    // destruction).
    void install();
    ~ErrorHandling();
    ErrorHandling(const ErrorHandling&) = delete;
    ErrorHandling& operator=(const ErrorHandling&) = delete;

    void handle(const os::FailureReport& report);
    // The armed handler itself.
    void errhand(int line, const QString& chain, const QString& message);

  private:
    RunState& rs_;
    os::ErrorHandler previous_;
    bool installed_ = false;
};

// Runs a write path; on an exception every open area's locks are released and its buffered
// changes dropped, then the exception goes on to the event loop's handler.
void runWritePath(RunState& rs, const std::function<void()>& body);

}  // namespace kelvora::core
