/*
 * Reads local time from Qt; monotonicMs() counts from a timer started once, on its first call.
 */
#include "clock.h"

#include <QElapsedTimer>

namespace kelvora::os {

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

qint64 SystemClock::monotonicMs() const {
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

}  // namespace kelvora::os
