#pragma once
// Logging in and out at this workstation: the login program, the menu's File/Login and the logins
// check that ends a run whose station log row no longer names its user.

#include <string>

namespace kelvora::core {

class RunState;
struct RunHooks;

// 0 done (also when nothing changed), -1 the station's log row can't be taken.
int login(RunState& state);
void logn(RunState& state);
void logcheck(RunState& state, const std::string& message);
// At start-up, before the login: without passwords LOCAL.user_no names the user the login will
// log in without asking.
void presetLoginUser(RunState& state);

// Fills the start-up and shut-down's login, logins check and logout steps and the Alt+L action.
void installLoginHooks(RunHooks& steps);

}  // namespace kelvora::core
