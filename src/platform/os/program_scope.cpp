#include "program_scope.h"

#include <exception>

namespace kelvora::os {

namespace {
thread_local std::vector<ScopeFrame> tlStack;
thread_local std::vector<ScopeFrame> tlTrail;
thread_local bool tlTrailTaken = true;  // true: no picture is pending
}  // namespace

ProgramScope::ProgramScope(std::string_view name, std::source_location where)
    : uncaughtAtEntry_(std::uncaught_exceptions()) {
    tlStack.push_back({name, where});
    tlTrail.clear();
    tlTrailTaken = true;
}

ProgramScope::~ProgramScope() {
    // The innermost scope left by an exception records the stack; the outer ones find it recorded.
    if (std::uncaught_exceptions() > uncaughtAtEntry_ && tlTrailTaken) {
        tlTrail = tlStack;
        tlTrailTaken = false;
    }
    tlStack.pop_back();
}

std::vector<ScopeFrame> ProgramScope::stack() {
    return tlStack;
}

std::size_t ProgramScope::depth() {
    return tlStack.size();
}

std::vector<ScopeFrame> ProgramScope::takeFailureTrail() {
    std::vector<ScopeFrame> trail;
    if (!tlTrailTaken) trail.swap(tlTrail);
    tlTrailTaken = true;
    return trail;
}

}  // namespace kelvora::os
