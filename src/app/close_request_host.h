#pragma once
// SIGTERM and SIGHUP (the system shutting down, the session closed) reach the program through the
// close request's pipe. Nobody may be there to answer a box: the box or form on top is answered as
// Esc answers it. The start-up then stops at its next safe point; the running program closes once
// control is back in the event loop itself (no procedure running, no box up): the user is logged
// out, the tables closed, the loop ended. An open transaction is cancelled first, as Esc cancels
// it, so the rows its lines claimed are given back and no other station finds them held.

#include <QObject>
#include <QTimer>
#include <functional>

class QSocketNotifier;

namespace kelvora::core {
class RunState;
}

namespace kelvora::app {

class CloseRequestHost final : public QObject {
    Q_OBJECT
  public:
    // Listens from now on (a close request noted before is acted on as soon as the loop runs).
    CloseRequestHost(core::RunState& state, QObject* parent = nullptr);
    // The cancel of the open transaction (the main window's Esc); without it the lines stay.
    void setCancelTransaction(std::function<void()> cancel) { cancel_ = std::move(cancel); }

  private:
    void actOnRequest();

    core::RunState& state_;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> cancel_;
    QTimer again_;
    bool requested_ = false;
};

}  // namespace kelvora::app
