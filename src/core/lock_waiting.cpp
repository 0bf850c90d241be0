#include "core/lock_waiting.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <string>

#include "core/run_state.h"
#include "core/start_close.h"
#include "platform/dbf/env.h"
#include "platform/dbf/workarea.h"
#include "platform/os/close_signals.h"

namespace kelvora::core {

namespace {

// A lock another station takes for a moment is granted on the next try; one held by a form waits
// for a person: short pauses first, then a tenth of a second between tries.
constexpr auto kFirstPause = std::chrono::milliseconds(5);
constexpr auto kLongestPause = std::chrono::milliseconds(100);

bool refused(const dbf::Status& s) {
    return s.code() == dbf::ErrorCode::LockRefused;
}

}  // namespace

void waitWithWindow(RunState& state, std::string_view alias,
                    const std::function<bool()>& stillRefused, std::chrono::milliseconds limit) {
    state.ui().progress(QStringLiteral("Waiting for ") +
                        QString::fromUtf8(alias.data(), qsizetype(alias.size())) +
                        QStringLiteral(", in use at another station..."));
    auto pause = kFirstPause;
    for (auto waited = std::chrono::milliseconds(0); waited < limit;) {
        // Repaint, but let no key or click start another procedure inside the waiting one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        dbf::Env::current().waitBeforeRetry(pause);
        waited += pause;
        pause = std::min(pause * 2, kLongestPause);
        if (state.starting && os::closeRequestSignal() != 0) {
            state.ui().progress({});
            closeStartIfRequested(state);  // nothing is held or written yet: the start stops here
        }
        if (!stillRefused()) break;
    }
    state.ui().progress({});
}

namespace {

// One try; while another station holds the lock, the wait window and further tries.
template <class TryLock>
dbf::Status lockWaiting(RunState& state, dbf::WorkArea& area, const TryLock& tryLock) {
    dbf::Status locked = tryLock();
    if (refused(locked))
        waitWithWindow(state, area.alias(), [&] {
            locked = tryLock();
            return refused(locked);
        });
    return locked;
}

}  // namespace

dbf::Status lockRowWaiting(RunState& state, dbf::WorkArea& area, uint32_t recno) {
    return lockWaiting(state, area, [&] { return area.lockRecord(recno, dbf::LockWait::OneTry); });
}

dbf::Status lockRowWaiting(RunState& state, dbf::WorkArea& area) {
    return lockWaiting(state, area, [&] { return area.lockRecord(dbf::LockWait::OneTry); });
}

dbf::Status lockFileWaiting(RunState& state, dbf::WorkArea& area) {
    return lockWaiting(state, area, [&] { return area.lockFile(dbf::LockWait::OneTry); });
}

}  // namespace kelvora::core
