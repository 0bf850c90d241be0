#pragma once
// The start of a workstation's run, step by step in a fixed order: the screen, the program folder
// and its workstation record, one copy per workstation, the data folder, the update programs, the
// system record, the station log, ordering and opening the tables, the login, the clean-up of
// soft locks left by stopped stations, the hot keys, and the main window. A step that stops ends
// the start there with nothing else done; the caller then ends the program.
//
// Code above core is called through the run hooks in RunState::steps (see run_hooks.h).

#include <QString>
#include <functional>

namespace kelvora::core {

class RunState;

enum class StepOutcome { Continue, Stop };

class Startup {
  public:
    // `startFolder`: the folder the program was started in (the working folder at start).
    Startup(RunState& state, QString startFolder);

    // Every step in order; Continue when the event loop should run.
    StepOutcome run();

    // The steps, in order (each may be run alone by a test after the ones before it).
    StepOutcome checkScreen();
    StepOutcome findWorkstationRecord();
    void checkDateFormat();
    StepOutcome claimWorkstation();
    StepOutcome enterDataFolder();
    StepOutcome runUpdatePrograms();
    StepOutcome readSystemRecord();
    StepOutcome claimStation();
    void orderTables();
    StepOutcome openWorkingSet();
    void prepareLibrary();
    StepOutcome logIn();
    void clearSoftLocksStep();
    void installHotKeys();
    void offerUpgradePage();
    void finishStart();
    void openMainWindow();

    // The screen's width in logical pixels (default: the primary screen's).
    std::function<int()> screenWidth;
    // Whether the previous major version's workstation table exists in its install folder. Never
    // on Linux, which had no previous version; the check stays for the upgrade-page offer.
    std::function<bool()> previousVersionFound = [] { return false; };

    // Users logged in at other stations when this one claimed its row.
    [[nodiscard]] int usersElsewhere() const { return usersElsewhere_; }

  private:
    [[nodiscard]] bool enterFolder(const QString& folder);
    [[nodiscard]] QString syspath() const;
    void readDataFolder();
    void workstationSetup(const QString& text);
    StepOutcome stop();
    void logOutHere();

    RunState& state_;
    QString startFolder_;
    int usersElsewhere_ = 0;
};

}  // namespace kelvora::core
