#pragma once
// A small shop in a temporary folder for the login tests: USERS, STATLOG (99 rows), LOCAL and the
// repair catalogue REBUILD, and one run (session, scripted Ui, clock) over them. Other processes
// get the folder through the environment and make their own run over it.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"

namespace kelvora::shoptest {

struct UserSpec {
    int userNo = 0;
    std::string name;
    int access = 4;
    std::string password;  // stored as given (plain text of older data, or empty)
    bool deleted = false;
};

// Creates the shop tables in `folder`; the password field has `passwordWidth` characters.
void makeShopTables(const std::string& folder, const std::vector<UserSpec>& users,
                    int passwordWidth = 127, int station = 3);

// One workstation's run over a shop folder: LOCAL and STATLOG open as start-up leaves them.
class ShopRun {
  public:
    // Workstation 1 or 2: each has its own LOCAL (in station1/ or station2/ of the folder).
    explicit ShopRun(const std::string& folder, int workstation = 1);
    ~ShopRun();
    core::RunState& state() { return *state_; }
    ui::ScriptedUi& ui() { return ui_; }
    dbf::Session& db() { return db_; }
    void setStation(int station);

    // The user number in the STATLOG row, read afresh.
    int statlogUser(int station);
    int localUser();

  private:
    ui::HotKeys keys_;
    os::TestClock clock_;
    ui::ScriptedUi ui_;
    dbf::Session db_;
    std::unique_ptr<core::RunState> state_;
};

// Re-runs this test program as another station: the named role test with the shop folder and
// arguments in the environment. Returns the started process.
std::unique_ptr<QProcess> startRole(const std::string& role, const std::string& folder,
                                    const std::string& argument = {});
// The role and folder a child run was started with (empty in the parent).
std::string roleFolder();
std::string roleArgument();

}  // namespace kelvora::shoptest
