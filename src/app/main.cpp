// The program: starts the workstation's run in the folder it was started in and runs the event loop
// until the shut-down ends it.
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

#include "app/close_request_host.h"
#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/menu_host.h"
#include "app/run_wiring.h"
#include "core/error_handler.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/shutdown.h"
#include "core/start_close.h"
#include "core/startup.h"
#include "core/statlog.h"
#include "platform/os/clock.h"
#include "platform/os/close_signals.h"
#include "platform/os/program_error.h"
#include "platform/ui/application.h"
#include "platform/ui/help_window.h"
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
    return kelvora::core::loggedOutText(station, clock.now());
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace kelvora;
    // From the first moment a close request is noted, never an end on the spot: the start-up
    // stops at its next safe point, the running program through the event loop.
    (void)os::installCloseSignals();
    ui::Application app(argc, argv);
    const QString startFolder = QDir::currentPath();
    os::SystemClock clock;
    ui::HotKeys keys;
    keys.install();
    ui::QtUi ui(keys, clock);
    // F1 and the forms' help buttons show the pages of the program folder's help/ folder.
    ui::HelpService help(startFolder + QStringLiteral("/help"));
    ui.setHelpViewer(&help);
    dbf::Session db;
    core::RunState state(ui, clock, db);
    const core::TableCatalog catalog = shop::shopCatalog();
    state.catalog = &catalog;
    state.onProgramEnd = [&db](int code) {
        (void)db.closeAll();
        std::exit(code);
    };
    // The library's services live for the whole run; they fill the start-up steps they own.
    core::LibraryServices library(state);
    app::wireCoreHooks(state, library);

    app::MainScreen screen([&state] { return core::extproc(state); });
    state.showStatusLine = [&screen](const QString& text) { screen.setStatusText(text); };
    state.writeScreen = [&screen](int row, int column, const QString& text) {
        screen.writescreen(row, column, text);
    };
    app::MainWindowHost mainWindow(state, screen, library.errors);
    // The menu bar, installed by start-up after the login and removed by the shut-down.
    app::MenuHost menuBar(state, screen);
    app::attachScreen(ui, screen);
    // Without a window manager (a bare X server) "maximised" means nothing: fill the screen first.
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screen.setGeometry(primary->availableGeometry());
    screen.showMaximized();

    // From here on SIGTERM and SIGHUP answer the boxes up and end the run where it is safe.
    app::CloseRequestHost closeRequests(state);
    closeRequests.setCancelTransaction([&mainWindow] { mainWindow.cancelTransaction(); });
    core::Startup startup(state, startFolder);
    try {
        if (startup.run() == core::StepOutcome::Stop) {
            (void)db.closeAll();
            // The program did not start: its message was shown, or a close request stopped it.
            return core::stoppedStartStatus();
        }
    } catch (const core::ProgramEnded& ended) {
        return ended.code();
    }
    // The global keys are bound by now; the bar-code key becomes the reader's capture so no key
    // typed right after the "+" slips past the scan.
    if (keys.isBound(QKeyCombination(Qt::Key_Plus))) library.barcode.install();
    if (state.maccess == 0) screen.setStatusText(logoutStatus(state, clock));
    return QApplication::exec();
}
