#include "platform/os/close_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace kelvora::os {

namespace {

int requestPipe[2] = {-1, -1};
volatile std::sig_atomic_t firstSignal = 0;

void onCloseSignal(int signal) {
    if (firstSignal == 0) firstSignal = signal;
    const int saved = errno;
    const char c = 'x';
    (void)!::write(requestPipe[1], &c, 1);  // non-blocking: a full pipe already says enough
    errno = saved;
}

}  // namespace

bool installCloseSignals() {
    if (requestPipe[0] >= 0) return true;
    if (::pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        requestPipe[0] = requestPipe[1] = -1;
        return false;
    }
    struct sigaction action {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    // Reads, writes and lock waits carry on where the signal found them: the request is acted on
    // between them, never in the middle of one.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    return true;
}

int closeRequestSignal() noexcept {
    return firstSignal;
}

int closeRequestFd() noexcept {
    return requestPipe[0];
}

int closeRequestExitStatus() noexcept {
    return 128 + (firstSignal != 0 ? static_cast<int>(firstSignal) : SIGTERM);
}

}  // namespace kelvora::os
