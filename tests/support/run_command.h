#pragma once
// Runs a fixed test command line (never built from outside input) and returns what it printed.

#include <cstdio>
#include <string>

namespace kelvora::testing {

inline std::string runCommand(const std::string& command, int& exitCode) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        exitCode = -1;
        return out;
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    exitCode = ::pclose(pipe);
    return out;
}

}  // namespace kelvora::testing
