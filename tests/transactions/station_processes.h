#pragma once
// Workstations as real processes: each forked child runs one station's work over the shared
// folders and writes what it got, one value a line, into a file of its own. The children start
// together (they wait at a gate the parent opens once all are forked).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace kelvora::transactions::test {

// Runs body(station) for stations 1..n in n processes at once; the exit code of each (0: done).
// A body that throws exits with 3.
inline std::vector<int> runStations(int n, const std::function<int(int station)>& body) {
    int gate[2];
    if (::pipe(gate) != 0) return std::vector<int>(static_cast<size_t>(n), -1);
    std::vector<pid_t> children;
    for (int station = 1; station <= n; ++station) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(gate[1]);
            char c;
            (void)!::read(gate[0], &c, 1);  // returns at end of file: the gate is open
            int code = 3;
            try {
                code = body(station);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "station %d: %s\n", station, e.what());
            } catch (...) {
            }
            ::_exit(code);
        }
        children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    std::vector<int> codes;
    for (pid_t pid : children) {
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            codes.push_back(-1);
        else
            codes.push_back(WEXITSTATUS(status));
    }
    return codes;
}

inline std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace kelvora::transactions::test
