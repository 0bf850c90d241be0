#pragma once
// SIGTERM and SIGHUP (the system shutting down, the session closed) reach the program through the
// close request's pipe. Nobody may be there to answer a box: the box or form on top is answered as
// Esc answers it. The start-up then stops at its next safe point; the running program closes once
// control is back in the event loop itself (no procedure running, no box up): the user is logged
// out, the tables closed, the loop ended.

#include <QObject>
#include <QTimer>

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

  private:
    void actOnRequest();

    core::RunState& state_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer again_;
    bool requested_ = false;
};

}  // namespace kelvora::app
