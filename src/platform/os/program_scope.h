#pragma once
// The stack of program-level procedures now running on this thread. Every such procedure opens a
// ProgramScope with its name; the error handler takes its "Program:" and "Line:" lines from it and
// the debug console lists the names.

#include <cstddef>
#include <source_location>
#include <string_view>
#include <vector>

namespace kelvora::os {

struct ScopeFrame {
    std::string_view name;  // the procedure's name (a string literal: it outlives the frame)
    std::source_location where;
};

class ProgramScope {
  public:
    explicit ProgramScope(std::string_view name,
                          std::source_location where = std::source_location::current());
    ~ProgramScope();
    ProgramScope(const ProgramScope&) = delete;
    ProgramScope& operator=(const ProgramScope&) = delete;

    // Outermost first.
    [[nodiscard]] static std::vector<ScopeFrame> stack();
    [[nodiscard]] static std::size_t depth();

    // The stack as it stood where the last exception left the innermost scope, then forgotten.
    // An exception unwinds the scopes before anyone catches it; this keeps the picture of where it
    // happened for the handler. Opening a new scope forgets an old picture nobody took.
    [[nodiscard]] static std::vector<ScopeFrame> takeFailureTrail();

  private:
    int uncaughtAtEntry_;
};

}  // namespace kelvora::os
