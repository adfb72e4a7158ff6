/*
 * Picks how the program is started after the install from plain facts. The bootstrapper switches
 * win unless an elevated administrator is required. The medium-integrity launch is chosen only on
 * Windows 6 or later, with EnableLUA read as exactly 1.
 */
#include "system/launch_mode.h"

namespace zev {

LaunchChoice ChooseLaunchMode(const LaunchFacts& facts) {
    LaunchChoice choice;
    if (facts.ibsSwitch && !facts.requiresElevatedAdmin) {
        choice.mode = LaunchMode::UpdateBootstrapper;
        return choice;
    }
    if (facts.bsSwitch && !facts.requiresElevatedAdmin) {
        choice.mode = LaunchMode::MainBootstrapper;
        return choice;
    }
    choice.settingsConflict = facts.treatedAsNonAdmin && facts.requiresElevatedAdmin;
    if (facts.osMajor <= 5)
        return choice;
    if (facts.requiresElevatedAdmin || !(facts.isAdmin || facts.treatedAsNonAdmin))
        return choice;
    if (facts.enableLua == 1)
        choice.mode = LaunchMode::LoggedOnUserMedium;
    return choice;
}

} // namespace zev
