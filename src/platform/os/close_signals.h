#pragma once
// SIGTERM and SIGHUP (the system shutting down, the session closed) ask the program to close; they
// never end it on the spot, which could leave the station logged in or a table half written. The
// handler only notes the signal and writes one byte to a pipe, all a signal handler may safely do;
// the program acts on it where that is safe: the start-up at its safe points, the event loop when
// the pipe's read end becomes readable.

namespace kelvora::os {

// Installs the handlers, once per process (later calls do nothing). False when the pipe could not
// be made (the signals then keep their default action).
bool installCloseSignals();

// The signal of the first close request since the handlers were installed; 0 while none came.
[[nodiscard]] int closeRequestSignal() noexcept;

// The pipe's read end: readable once a request came. -1 before installCloseSignals.
[[nodiscard]] int closeRequestFd() noexcept;

// The exit status of a program that ended on a close request: 128 + the signal, as a shell reports
// a program that the signal ended.
[[nodiscard]] int closeRequestExitStatus() noexcept;

}  // namespace kelvora::os
