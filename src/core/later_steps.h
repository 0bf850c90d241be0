#pragma once
// The places where start-up, the hot keys and the shut-down call the parts of the program built
// elsewhere (ordering and repair, login, the library, the menu, the main window, the workstation
// setup form). Each is a function object the owning code assigns at start; one left empty does the
// least that keeps the run honest (noted at each).

#include <QString>
#include <functional>
#include <string>

namespace kelvora::core {

class RunState;

struct LaterSteps {
    using Step = std::function<void(RunState&)>;

    // The workstation setup form, with a hint or error text; returns when it is closed. Empty:
    // the form is not shown and LOCAL stays as start-up proposed it.
    std::function<void(RunState&, const QString& text)> workstationSetup;

    // Start-up steps. Empty: nothing is done (no ordering, no library cursors yet).
    Step orderTables;      // the exclusive ordering and repair of the main tables
    Step presetLoginUser;  // LOCAL.user_no for a login without passwords
    Step setCentury;
    Step frequentPostCode;
    Step createTrxCursor;
    Step createLcTemp;
    Step installMenu;
    Step restoreMenu;
    Step startRefresh;  // other stations' changes every 5 seconds
    Step setskipdays;
    Step openMainWindow;  // empty: the main screen stays empty
    Step releaseMainWindow;
    // The working set; the name of the table that failed, empty when all opened. Empty: PARAMS
    // and VEKSYS are opened when present.
    std::function<std::string(RunState&)> openDats;
    // The login: 0 done, -1 the station's log row can't be taken. Empty: nobody logs in.
    std::function<int(RunState&)> login;
    std::function<void(RunState&, const std::string& message)> logcheck;
    Step lgout;

    // Hot-key actions. Empty: the key is bound and does nothing.
    Step gotop, gobottom, BarcInit, barscan, debugConsole, UDPbNo, logn;
    // The main window's page refresh (after showmain).
    Step MBrefresh;

    // The end of the event loop, the last step of the shut-down.
    Step endEventLoop;

    // The customer's transaction report: the customer's number, 1 to view or 2 to print. Empty:
    // nothing is shown.
    std::function<void(RunState&, int vendNo, int mode)> reptrx;
    // Takes one photo into the file at `path`; true when one was taken. Empty: no photo is taken.
    std::function<bool(RunState&, const QString& path)> videoget;
};

}  // namespace kelvora::core
