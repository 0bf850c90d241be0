#pragma once
// The run hooks: where start-up, the hot keys and the shut-down call code that lives above core or
// beside it (ordering and repair, login, the library, the menu, the main window, the workstation
// setup form). Each is a function object the owning code assigns at start; one left empty does the
// least that keeps the run honest (noted at each).

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvora::core {

class RunState;

struct RunHooks {
    using Hook = std::function<void(RunState&)>;

    // The workstation setup form, with a hint or error text; returns when it is closed. Empty:
    // the form is not shown and LOCAL stays as start-up proposed it.
    std::function<void(RunState&, const QString& text)> workstationSetup;

    // Start-up steps. Empty: nothing is done (no ordering, no library cursors yet).
    Hook orderTables;      // the exclusive ordering and repair of the main tables
    Hook presetLoginUser;  // LOCAL.user_no for a login without passwords
    Hook setCentury;
    Hook frequentPostCode;
    Hook createTrxCursor;
    Hook createLcTemp;
    Hook installMenu;
    Hook restoreMenu;
    Hook startRefresh;  // other stations' changes every 5 seconds
    Hook setskipdays;
    Hook openMainWindow;  // empty: the main screen stays empty
    Hook releaseMainWindow;
    // The working set; the name of the table that failed, empty when all opened. Empty: PARAMS
    // and VEKSYS are opened when present.
    std::function<std::string(RunState&)> openDats;
    // The login: 0 done, -1 the station's log row can't be taken. Empty: nobody logs in.
    std::function<int(RunState&)> login;
    std::function<void(RunState&, const std::string& message)> logcheck;
    Hook lgout;

    // Hot-key actions. Empty: the key is bound and does nothing.
    Hook gotop, gobottom, BarcInit, barscan, debugConsole, UDPbNo, logn;
    // The main window's page refresh (after showmain).
    Hook MBrefresh;

    // The end of the event loop, the last step of the shut-down.
    Hook endEventLoop;

    // The customer's transaction report: the customer's number, 1 to view or 2 to print. Empty:
    // nothing is shown.
    std::function<void(RunState&, int vendNo, int mode)> reptrx;
    // The chart module: draws (or, when the properties say "NoShow" and "Print", prints) the chart
    // described by the two tables at the given full paths, and returns when done. Empty: no chart
    // module is installed (the reports say so).
    std::function<int(RunState&, const QString& propertiesPath, const QString& dataPath)> yorlChart;
    // The history detail view of one transaction: HISTORY is selected, on the row and filtered to
    // that transaction's rows; returns when the view is closed. Empty: nothing opens.
    Hook histDet;
    // The pawn and layaway detail views of one row (its record number in PAWN or LAYAWAY); return
    // when closed. Empty: nothing opens.
    std::function<void(RunState&, uint32_t recno)> pawnDet;
    std::function<void(RunState&, uint32_t recno)> laDet;
    // Takes one photo into the file at `path`; true when one was taken. Empty: no photo is taken.
    std::function<bool(RunState&, const QString& path)> videoget;
};

// The names of the hooks left empty, in the order they are declared.
[[nodiscard]] std::vector<std::string> emptyRunHooks(const RunHooks& hooks);

}  // namespace kelvora::core
