#include "app/close_request_host.h"

#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

#include "core/error_handler.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/statlog.h"
#include "platform/os/close_signals.h"
#include "platform/ui/application.h"
#include "platform/ui/busy_guard.h"

namespace kelvora::app {

CloseRequestHost::CloseRequestHost(core::RunState& state, QObject* parent)
    : QObject(parent), state_(state) {
    again_.setSingleShot(true);
    again_.setInterval(100);
    connect(&again_, &QTimer::timeout, this, &CloseRequestHost::actOnRequest);
    const int requests = os::closeRequestFd();
    if (requests < 0) return;
    notifier_ = new QSocketNotifier(requests, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this, requests] {
        char c;
        while (::read(requests, &c, 1) == 1) {
        }
        requested_ = true;
        actOnRequest();
    });
}

void CloseRequestHost::actOnRequest() {
    if (!requested_) return;
    // The box or form on top is answered as Esc answers it (Cancel, or the box's escape button):
    // what it was asking for is not done, and the code that asked goes on to where it can stop.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        again_.start();
        return;
    }
    // The start-up stops at its next safe point by itself; boxes it shows meanwhile are answered.
    // A running procedure (a posting, a wait) is not cut short: the close waits for its end.
    if (state_.starting || ui::Application::handlingDepth() > 1 || ui::BusyGuard::active()) {
        again_.start();
        return;
    }
    requested_ = false;
    if (notifier_) notifier_->setEnabled(false);
    if (state_.trx.items > 0 && cancel_) (void)core::runStartStep(state_, [this] { cancel_(); });
    const dbf::WorkArea* local = state_.db().area("LOCAL");
    if (local && state_.db().area("STATLOG") && core::numberOf(*local, "USER_NO") != 0)
        (void)core::runStartStep(state_, [this] { core::lgout(state_); });
    (void)state_.db().closeAll();  // a failed logout was reported above
    QApplication::exit(0);
}

}  // namespace kelvora::app
