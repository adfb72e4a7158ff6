/*
 * Saves and restores the state an install attempt starts from, so an interactive run can try again
 * with another folder.
 */
#include "engine/install_attempt.h"

#include <utility>

namespace zev {

InstallAttemptStart SaveAttemptStart(const Setup& setup) {
    if (setup.run.SilentMode != 0)
        return {std::nullopt, setup.run.SetupExitCode};
    return {setup.settings, setup.run.SetupExitCode};
}

void ReturnToAttemptStart(Setup& setup, InstallAttemptStart start) {
    if (start.settings)
        setup.settings = std::move(*start.settings);
    setup.run.SetupExitCode = start.exitCode;
    InstallState fresh;
    fresh.ForceRestorePoint = setup.install.ForceRestorePoint; // Alt+F11
    setup.install = std::move(fresh);
    setup.log.LogKeepDecision = false;
    setup.log.LogOfferKeep = false;
}

} // namespace zev
