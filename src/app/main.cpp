// The program: starts the workstation's run in the folder it was started in and runs the event loop
// until the shut-down ends it.
#include <QDir>
#include <cstdlib>

#include "core/run_state.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "main_screen.h"
#include "platform/os/clock.h"
#include "platform/os/program_error.h"
#include "platform/ui/date_format.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/qt_ui.h"
#include "shop_catalog.h"

namespace {

QString logoutStatus(kelvora::core::RunState& state, const kelvora::os::Clock& clock) {
    const kelvora::dbf::WorkArea* local = state.db().area("LOCAL");
    int station = 0;
    if (local) {
        auto value = local->field("STATION_NO");
        if (value && value->type() == kelvora::dbf::ValueType::Numeric)
            station = static_cast<int>(value->number());
    }
    const QDateTime now = clock.now();
    return QStringLiteral("Logout - WorkStation %1 - ").arg(station) +
           kelvora::ui::DateFormat::fromLocale().text(now.date()) + QStringLiteral("  ") +
           kelvora::ui::DateFormat::timeText(now.time());
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace kelvora;
    os::Application app(argc, argv);
    const QString startFolder = QDir::currentPath();
    os::SystemClock clock;
    ui::HotKeys keys;
    keys.install();
    ui::QtUi ui(keys, clock);
    dbf::Session db;
    core::RunState state(ui, clock, db);
    const core::TableCatalog catalog = shop::shopCatalog();
    state.catalog = &catalog;
    state.onProgramEnd = [&db](int code) {
        (void)db.closeAll();
        std::exit(code);
    };
    state.steps.endEventLoop = [](core::RunState&) { QApplication::quit(); };

    app::MainScreen screen([&state] { return core::extproc(state); });
    ui.setMainWindow(&screen);
    screen.showMaximized();

    core::Startup startup(state, startFolder);
    try {
        if (startup.run() == core::StepOutcome::Stop) {
            (void)db.closeAll();
            return 0;
        }
    } catch (const core::ProgramEnded& ended) {
        return ended.code();
    }
    screen.setStatusText(logoutStatus(state, clock));
    return QApplication::exec();
}
