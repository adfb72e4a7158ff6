#pragma once

namespace zev {

// How the program and the read-me are started when the install ends.
enum class LaunchMode {
    Direct = 0,             // started by setup itself
    MainBootstrapper = 1,   // handed back through "ZEVBSreturn.dat"
    UpdateBootstrapper = 2, // handed back through "ZEVIUBSreturn.dat"
    LoggedOnUserMedium = 3, // as the logged-on user at medium integrity
};

// What the choice depends on.
struct LaunchFacts {
    bool ibsSwitch = false; // "/IBS" on the command line
    bool bsSwitch = false;  // "/BS" (which "/IBS" also holds)
    bool requiresElevatedAdmin = false;
    bool treatedAsNonAdmin = false;
    bool isAdmin = false;
    int osMajor = 0;
    int enableLua = 2; // the EnableLUA policy: 0 off, 1 on, 2 unreadable
};

struct LaunchChoice {
    LaunchMode mode = LaunchMode::Direct;
    // An administrator treated as a standard user, with a program that needs an elevated
    // administrator: the definition contradicts itself, which the user is told.
    bool settingsConflict = false;
};

// A program that needs an elevated administrator runs directly from elevated setup; otherwise an
// administrator's (or an administrator treated as a standard user's) program runs at the user's normal
// integrity when UAC is on, so that it does not inherit setup's elevation.
LaunchChoice ChooseLaunchMode(const LaunchFacts& facts);

} // namespace zev
