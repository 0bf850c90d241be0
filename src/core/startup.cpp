#include "core/startup.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include "core/error_handler.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/start_close.h"
#include "core/start_repair.h"
#include "core/startup_messages.h"
#include "core/statlog.h"
#include "core/table_access.h"
#include "core/workarea_stack.h"
#include "platform/os/hooks.h"
#include "platform/os/paths.h"
#include "platform/os/program_error.h"
#include "platform/ui/date_format.h"
#include "platform/ui/hot_keys.h"

namespace kelvora::core {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

uint32_t rowsOf(dbf::WorkArea& area) {
    auto count = area.recordCount();
    return count ? *count : 0;
}

dbf::WorkArea& localArea(RunState& state) {
    dbf::WorkArea* area = state.db().area("LOCAL");
    if (!area) throw os::ProgramError(QStringLiteral("LOCAL is not open"));
    return *area;
}

}  // namespace

Startup::Startup(RunState& state, QString startFolder)
    : state_(state), startFolder_(std::move(startFolder)) {
    screenWidth = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().width() : 0;
    };
}

// A start refused after the login leaves no user logged in at this station.
void Startup::logOutHere() {
    dbf::WorkArea* local = state_.db().area("LOCAL");
    if (local && state_.db().area("STATLOG") && numberOf(*local, "USER_NO") != 0)
        (void)runStartStep(state_, [this] { lgout(state_); });  // a failure is reported there
}

StepOutcome Startup::stop() {
    logOutHere();
    (void)state_.db().closeAll();  // a stopped start: each write failure was reported where it came
    return StepOutcome::Stop;
}

StepOutcome Startup::run() {
    const std::function<StepOutcome()> steps[] = {
        [this] { return checkScreen(); },
        [this] { return findWorkstationRecord(); },
        [this] {
            checkDateFormat();
            return StepOutcome::Continue;
        },
        [this] { return claimWorkstation(); },
        [this] { return enterDataFolder(); },
        [this] { return runUpdatePrograms(); },
        [this] { return readSystemRecord(); },
        [this] { return claimStation(); },
        [this] {
            orderTables();
            return StepOutcome::Continue;
        },
        [this] { return openWorkingSet(); },
        [this] {
            prepareLibrary();
            return StepOutcome::Continue;
        },
        [this] { return logIn(); },
        [this] {
            clearSoftLocksStep();
            return StepOutcome::Continue;
        },
        [this] {
            installHotKeys();
            return StepOutcome::Continue;
        },
        [this] {
            offerUpgradePage();
            return StepOutcome::Continue;
        },
        [this] {
            finishStart();
            return StepOutcome::Continue;
        },
        [this] {
            openMainWindow();
            return StepOutcome::Continue;
        },
    };
    // Every step under the error handler's write path: an unexpected failure (a damaged file, a
    // write refused) shows the "Program ERROR:" box naming the file and the operation, and the
    // start stops; it never escapes the program. A close request stops it between two steps or
    // in a wait, never inside a write.
    struct Starting {
        explicit Starting(RunState& rs) : rs_(rs) { rs_.starting = true; }
        ~Starting() { rs_.starting = false; }
        RunState& rs_;
    } starting(state_);
    // A start that ends the program (damage beyond repair, a repair that cannot write) logs the
    // station out first, while its tables are still open; not again when that logout ends it.
    struct LogOutAtEnd {
        LogOutAtEnd(Startup& start, RunState& rs) : rs_(rs), before_(rs.onProgramEnd) {
            rs_.onProgramEnd = [this, &start](int code) {
                // Taken out first: putting the old hook back ends this one.
                RunState& rs = rs_;
                Startup& here = start;
                const std::function<void(int)> then = before_;
                rs.onProgramEnd = then;
                here.logOutHere();
                if (then) then(code);
            };
        }
        ~LogOutAtEnd() { rs_.onProgramEnd = before_; }
        LogOutAtEnd(const LogOutAtEnd&) = delete;
        LogOutAtEnd& operator=(const LogOutAtEnd&) = delete;
        RunState& rs_;
        std::function<void(int)> before_;
    } logOutAtEnd(*this, state_);
    try {
        for (const auto& step : steps) {
            closeStartIfRequested(state_);
            StepOutcome outcome = StepOutcome::Stop;
            if (!runStartStep(state_, [&] { outcome = step(); })) return stop();
            if (outcome == StepOutcome::Stop) return StepOutcome::Stop;
        }
        closeStartIfRequested(state_);
    } catch (const StartClosed&) {
        state_.ui().progress({});
        state_.starting = false;  // the logout of stop() runs to its end
        return stop();
    }
    return StepOutcome::Continue;
}

// 1
StepOutcome Startup::checkScreen() {
    if (screenWidth() < 800) {
        state_.ui().box(msg::kScreenTooSmall, msg::kNotice);
        return StepOutcome::Stop;
    }
    return StepOutcome::Continue;
}

// 2
StepOutcome Startup::findWorkstationRecord() {
    if (!os::fileExistsCI(startFolder_, QStringLiteral("LOCAL.DBF"))) {
        state_.ui().box(msg::kIncorrectSetup, msg::kStartupError);
        return StepOutcome::Stop;
    }
    state_.declareGlobals();
    state_.localpath = os::withTrailingSeparator(QDir(startFolder_).absolutePath()).toStdString();
    state_.db().setFolders({state_.localpath});
    ui::HotKeys& keys = state_.ui().hotKeys();
    keys.bindSwallow(QKeyCombination(Qt::Key_Escape));
    keys.bindSwallow(QKeyCombination(Qt::ControlModifier, Qt::Key_W));
    return StepOutcome::Continue;
}

// 3. Dates are shown in the program's own format (the locale gives only the order; two digits
// for day and month, "/" between), so the short date always has the shape the check asks for.
void Startup::checkDateFormat() {
    const QString shortDate =
        ui::DateFormat::fromLocale().text(state_.clock().today(), ui::YearDigits::Two);
    if (shortDate.size() != 8 || shortDate.at(2) != QLatin1Char('/'))
        state_.ui().box(msg::kShortDateFormat, msg::kKelvoraNotice);
}

// 4
StepOutcome Startup::claimWorkstation() {
    dbf::Session& db = state_.db();
    const std::string local = state_.localpath + "LOCAL";
    auto exclusive = db.open(local, {.alias = "LOCAL", .exclusive = true});
    if (!exclusive) {
        if (exclusive.code() == dbf::ErrorCode::InUse) {
            state_.ui().box(msg::kAlreadyRunning, msg::kNotice);
        } else {
            state_.ui().box(
                msg::kIncorrectSetup + QStringLiteral("\r") + q(exclusive.status().message()),
                msg::kStartupError);
        }
        return StepOutcome::Stop;
    }
    check(db.close("LOCAL"));
    auto shared = db.open(local, {.alias = "LOCAL"});
    if (!shared || rowsOf(**shared) == 0) {
        state_.ui().box(msg::kIncorrectSetup, msg::kStartupError);
        return stop();
    }
    dbf::WorkArea& area = **shared;
    check(area.goTop());
    const int dbrno = std::max(1, static_cast<int>(numberOf(area, "DBRNO")));
    store(area, "DBRNO", dbf::Value::number(dbrno));
    state_.brno = std::min(dbrno, state_.brmax);
    // The last run ended without logging out: its page comes back on the row it showed.
    if (numberOf(area, "USER_NO") > 0)
        state_.brrec[static_cast<size_t>(state_.brno)] =
            static_cast<uint32_t>(numberOf(area, "RECNO"));
    return StepOutcome::Continue;
}

QString Startup::syspath() const {
    return q(textOf(localArea(state_), "SYSPATH"));
}

bool Startup::enterFolder(const QString& folder) {
    return !folder.isEmpty() && QDir::setCurrent(folder);
}

void Startup::readDataFolder() {
    state_.datapath = os::withTrailingSeparator(QDir(syspath()).absolutePath()).toStdString();
    state_.db().setFolders({state_.datapath, state_.localpath});
}

void Startup::workstationSetup(const QString& text) {
    if (state_.hooks.workstationSetup) state_.hooks.workstationSetup(state_, text);
}

// 5
StepOutcome Startup::enterDataFolder() {
    dbf::WorkArea& local = localArea(state_);
    if (syspath().isEmpty()) {
        store(local, "SYSPATH", dbf::Value::character(state_.localpath));
        const QString images =
            os::withTrailingSeparator(os::joinPath(q(state_.localpath), QStringLiteral("IMAGES")));
        store(local, "PICT_PATH", dbf::Value::character(images.toStdString()));
        workstationSetup(msg::kFirstRunHint);
    }
    if (!enterFolder(syspath())) {
        workstationSetup(msg::kInvalidServerDirectory);
        (void)enterFolder(syspath());
    }
    readDataFolder();
    if (!tableExists(state_, "MERCH")) {
        (void)enterFolder(q(state_.localpath));
        workstationSetup(msg::kInvalidServerDirectory);
        (void)enterFolder(syspath());
        readDataFolder();
        if (!tableExists(state_, "MERCH")) {
            // Said in a box, not only on stderr: a station started from a menu has no terminal.
            const QString folder = QDir::toNativeSeparators(q(state_.datapath));
            state_.ui().box(
                QDir(folder).exists()
                    ? QStringLiteral("The data folder %1 holds no MERCH table.").arg(folder)
                    : QStringLiteral("The data folder %1 does not exist.").arg(folder),
                msg::kNotice);
            return stop();
        }
    }
    return StepOutcome::Continue;
}

// 6. Update programs run from the program folder only: one found only in the shared data folder
// is left alone, since anyone who can write there could otherwise run code on every station.
StepOutcome Startup::runUpdatePrograms() {
    const QString program = q(state_.localpath);
    const QString data = q(state_.datapath);
    const bool separate = QDir(program).canonicalPath() != QDir(data).canonicalPath();
    const os::HookRunner runner(program, separate ? data : QString());
    if (auto upgrade = runner.find(QStringLiteral("upgrade32_40"))) {
        if (runner.run(QStringLiteral("upgrade32_40"), {}).resultTrue()) QFile::remove(*upgrade);
    }
    // Nothing is registered on Linux: the marker is only erased.
    if (os::fileExistsCI(program, QStringLiteral("scanner.ocx"))) {
        if (auto marker = os::findFileCI(program, QStringLiteral("reg.app")))
            QFile::remove(*marker);
    }
    if (auto update = runner.find(QStringLiteral("UPDATE40"))) {
        const os::HookResult r = runner.run(QStringLiteral("UPDATE40"), {}, {}, program);
        // Not started, crashed or no result: failed.
        const int result = r.succeeded() && r.outputs.value(u"result").isDouble()
                               ? r.outputs.value(u"result").toInt()
                               : -1;
        if (result == -1) {
            state_.ui().box(msg::kUpdateIncomplete, msg::kNotice);
            return stop();
        }
        QFile::remove(*update);
        state_.ui().box(msg::kUpdateFinished, msg::kKelvoraUpdate);
        return stop();
    }
    return StepOutcome::Continue;
}

// 7
StepOutcome Startup::readSystemRecord() {
    (void)enterFolder(q(state_.datapath));
    if (!tableExists(state_, "VEKSYS")) {
        state_.ui().box(msg::kIncorrectSetup, msg::kNotice);
        return stop();
    }
    repairingDamageOf(state_, "VEKSYS", [this] {
        UseFile(state_, "VEKSYS");
        dbf::WorkArea& veksys = *state_.db().selected();
        check(veksys.goTop());
        state_.thecompany = textOf(veksys, "COMPANY");
        EndFile(state_, "VEKSYS");
    });
    return StepOutcome::Continue;
}

// 8
StepOutcome Startup::claimStation() {
    dbf::Session& db = state_.db();
    const int selected = db.selectedNumber();
    // No other workstation runs: logins left by stopped runs are cleared. A damaged log is repaired
    // first (any other failure of this open is passed over: the shared open below reports it).
    if (auto alone = openRepairing(state_, "STATLOG", true)) {
        const bool cleared = runWritePath(state_, [&] {
            check((*alone)
                      ->replaceFor({{"USER_NO", dbf::Value::number(0)},
                                    {"TIME_DATE", dbf::Value::character("")}})
                      .status());
            check(db.close("STATLOG"));
        });
        if (!cleared) {
            (void)db.close("STATLOG");  // the failure above is the one reported
            return stop();
        }
    }
    auto opened = openRepairing(state_, "STATLOG");
    if (!opened) {
        // A missing station log is a setup fault; one the system refuses to open for writing is
        // named as such; one that is there but does not open otherwise is named with what went
        // wrong.
        const std::string why = opened.status().message();
        state_.ui().box(opened.code() == dbf::ErrorCode::NotFound ? msg::kIncorrectSetup
                        : opened.code() == dbf::ErrorCode::IoError
                            ? cannotBeWritten("STATLOG", why)
                            : QStringLiteral("STATLOG cannot be opened: ") + q(why),
                        msg::kNotice);
        return stop();
    }
    dbf::WorkArea& statlog = **opened;
    auto elsewhere = statlog.count("user_no <> 0");
    check(elsewhere.status());
    usersElsewhere_ = static_cast<int>(*elsewhere);
    const int station = static_cast<int>(numberOf(localArea(state_), "STATION_NO"));
    const uint32_t rows = rowsOf(statlog);
    if (station < 1 || station > 99 || static_cast<uint32_t>(station) > rows) {
        state_.ui().box(msg::invalidStationNumber(station), msg::kNotice);
        return stop();
    }
    if (!statlog.lockRecord(static_cast<uint32_t>(station), dbf::LockWait::OneTry).ok()) {
        state_.ui().box(msg::kStationInUse, msg::kNotice);
        return stop();
    }
    check(db.select(selected));
    if (state_.hooks.presetLoginUser)
        repairingDamageOf(state_, "USERS", [this] { state_.hooks.presetLoginUser(state_); });
    return StepOutcome::Continue;
}

}  // namespace kelvora::core
