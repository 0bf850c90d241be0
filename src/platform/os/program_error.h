#pragma once
// Unexpected failures: a ProgramError carries its message, the place it was raised and the program
// stack at that moment. Exceptions never cross the event loop: the application object
// (ui::Application) and guarded() catch them and hand a FailureReport to the installed error
// handler.
//
// Resuming "after the failing step" means: the handler returns, the event (or queued action) that
// failed is abandoned, and control goes back to the event loop, which waits for the next event. No
// code of the failed procedure after the throw runs again.

#include <QString>
#include <exception>
#include <functional>
#include <source_location>
#include <stdexcept>
#include <vector>

#include "program_scope.h"

namespace kelvora::os {

class ProgramError : public std::runtime_error {
  public:
    explicit ProgramError(const QString& message,
                          std::source_location where = std::source_location::current());

    [[nodiscard]] const QString& message() const noexcept { return message_; }
    [[nodiscard]] const std::source_location& where() const noexcept { return where_; }
    // The program stack when the error was raised, outermost first.
    [[nodiscard]] const std::vector<ScopeFrame>& programStack() const noexcept { return stack_; }

  private:
    QString message_;
    std::source_location where_;
    std::vector<ScopeFrame> stack_;
};

struct FailureReport {
    QString message;
    QString program;  // the innermost procedure's name; empty outside any scope
    int line = 0;     // the line that raised a ProgramError, else the innermost scope's line
    QString file;
    std::vector<ScopeFrame> stack;  // outermost first
};

using ErrorHandler = std::function<void(const FailureReport&)>;

// Installs the handler that receives every failure caught at the event loop; returns the previous
// one. Without a handler the failure is written to the log.
ErrorHandler setErrorHandler(ErrorHandler handler);

// Builds the report for a caught exception and hands it to the handler. Never throws; a handler
// that throws is logged and ignored.
void reportFailure(std::exception_ptr failure);

// Wraps an action that will run from the event loop (a queued hot key or menu action, a timer) so a
// failure inside it reaches the handler instead of escaping into Qt.
[[nodiscard]] std::function<void()> guarded(std::function<void()> action);

}  // namespace kelvora::os
