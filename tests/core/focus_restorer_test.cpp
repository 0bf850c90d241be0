// The focus restorer on the real windowing layer: it ends however early its window is activated,
// even while it is still being shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "core/pcdone.h"
#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/qt_ui.h"

namespace kelvora::core {
namespace {

TEST(FocusRestorer, EndsOnItsOwnWithoutAnyoneAnswering) {
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(9, 0))};
    ui::QtUi ui(keys, clock);
    dbf::Session db;
    RunState rs(ui, clock, db);
    // A restorer left running would hold the station; every loop is ended then.
    bool gaveUp = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&gaveUp] {
        gaveUp = true;
        QApplication::exit(3);
    });
    watchdog.start(5000);
    GetFocus(rs);
    EXPECT_FALSE(gaveUp);
}

}  // namespace
}  // namespace kelvora::core
