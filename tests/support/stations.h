#pragma once
// Other stations as real processes, the tests' one way to run them. runStations: forked children
// run one station's work each over the shared folders and write what they got, one value a line,
// into a file of their own; they start together (they wait at a gate the parent opens once all are
// forked). Station: one forked child with a pipe each way, for step-by-step hand-offs.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvora::testing {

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

// A forked process running `body`, with one pipe each way for step-by-step hand-offs. The body's
// return value is its exit code (0 = all its checks held); a body that throws exits with 99.
class Station {
  public:
    explicit Station(const std::function<int(Station&)>& body) {
        if (::pipe(toChild_) != 0 || ::pipe(toParent_) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::close(toChild_[1]);
            ::close(toParent_[0]);
            int code = 99;
            try {
                code = body(*this);
            } catch (...) {
            }
            ::_exit(code);
        }
        ::close(toChild_[0]);
        ::close(toParent_[1]);
    }
    ~Station() {
        if (pid_ > 0 && !joined_) (void)join();
    }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Parent side.
    [[nodiscard]] pid_t pid() const { return pid_; }
    void tell() { (void)!::write(toChild_[1], "x", 1); }
    bool heard() {
        char c;
        return ::read(toParent_[0], &c, 1) == 1;
    }
    int join() {
        ::close(toChild_[1]);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        joined_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    }
    // Child side.
    void report() { (void)!::write(toParent_[1], "x", 1); }
    void await() {
        char c;
        (void)!::read(toChild_[0], &c, 1);
    }

  private:
    int toChild_[2]{};
    int toParent_[2]{};
    pid_t pid_ = -1;
    bool joined_ = false;
};

}  // namespace kelvora::testing
