#pragma once
// The global error handler. An unexpected failure is an exception caught where the event loop
// hands out events and queued actions (ui::Application::notify, os::guarded); the failed event is
// abandoned. While the handler is armed (the main window arms it when it gets the focus) the
// "Program ERROR:" box shows where it happened: OK returns to the event loop, Cancel ends the
// program at once. ErrHandler() and every table borrow disarm it: the platform's own handling
// (the log) applies.
//
// Write paths (posting, void, merge, pack, repair) run inside runWritePath: a failure releases the
// locks and drops the buffered changes of every open area and is reported, and the operation never
// carries on to its success message.

#include <QString>
#include <functional>
#include <vector>

#include "core/run_state.h"
#include "platform/os/program_error.h"

namespace kelvora::core {

// Marks the program as ending and ends it at once (RunState::endProgram).
[[noreturn]] void endProgram(RunState& rs, int exitCode);

// The "Program:" line: the failing program, then "/" and each procedure at call depths 7 down to
// 3 that exists (stack is outermost first, depth 1 = stack[0]), leaving out key and error handler
// levels and repeats of the failing program's name.
[[nodiscard]] QString programChain(const QString& program, const std::vector<QString>& stack);

// "Line: n\rProgram: chain\rMessage: text\r", the text put on the clipboard.
[[nodiscard]] QString errorText(int line, const QString& chain, const QString& message);

// The text of a caught failure.
[[nodiscard]] QString errorText(const os::FailureReport& report);

class ErrorHandling {
  public:
    explicit ErrorHandling(RunState& rs) : rs_(rs) {}
    ErrorHandling(const ErrorHandling&) = delete;
    ErrorHandling& operator=(const ErrorHandling&) = delete;

    // Arms the global handler (the main window's focus). The object must outlive every arming: it
    // lives with the run (LibraryServices).
    void arm();
    void handle(const os::FailureReport& report);
    // The armed handler: the text on the clipboard and the OK / Cancel box.
    void errhand(int line, const QString& chain, const QString& message);

  private:
    RunState& rs_;
};

// Disarms the global handler until the main window arms it again.
void ErrHandler(RunState& rs);
[[nodiscard]] bool errorHandlerArmed();

// Runs a write path. On a failure every open area's locks are released and its buffered changes
// dropped; then the failure goes on to the armed handler, or, while it is disarmed, is reported
// here in a "Program ERROR:" box with OK alone. True when the body ran to its end.
[[nodiscard]] bool runWritePath(RunState& rs, const std::function<void()>& body);
// The same for a start-up step, whose failure always ends the start: the box is shown here, the
// armed handler (with its Cancel) is not asked. A table file the system refuses to write (there
// or in a write path inside the step) is said by name, "<TABLE> cannot be written: <message>",
// rather than in the error box.
[[nodiscard]] bool runStartStep(RunState& rs, const std::function<void()>& body);

}  // namespace kelvora::core
