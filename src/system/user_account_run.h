#pragma once

#include "checks/rights_rules.h"
#include "run/setup.h"

namespace zev {

// For an administrator who runs setup on behalf of the logged-on standard user: takes a copy of that
// user's token from one of the user's processes (explorers first) whose profile folder differs from the
// administrator's, checks that setup can write in it and finds the user's temporary folder. Prepared:
// steps on the user's hive and folders run as that user from now on (ImpersonationMode); NotPossible:
// no such process or folder; RevertFailed: acting as the user could not be ended.
UserAccountRun PrepareUserAccountRun(Setup& setup);

// Starts a command with the logged-on user's token, in `folder` or else the program's own folder. With
// `wait` it waits while windows keep running and keeps the exit code as the last one. False when no
// process was made (also when the run holds no token of the user).
bool RunAsLoggedOnUser(Setup& setup, const std::wstring& command, const std::wstring& folder, bool hidden,
                       bool wait);

} // namespace zev
