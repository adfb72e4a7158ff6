#pragma once

#include <optional>

#include "run/setup.h"

namespace zev {

// What an install attempt starts from. An interactive attempt that goes back for another folder (files
// of the package are already in the chosen one) leaves the run as it found it, so that the next attempt
// starts from the window's state and not from the lists the first one has already filled in.
struct InstallAttemptStart {
    // Only a run with a window can go back; the others keep no second copy of a large package's lists.
    std::optional<Settings> settings;
    int exitCode = 0;
};

InstallAttemptStart SaveAttemptStart(const Setup& setup);

// The settings and the exit code as they were, and nothing of the attempt's install state but the
// user's own choices in the window.
void ReturnToAttemptStart(Setup& setup, InstallAttemptStart start);

} // namespace zev
