#pragma once

#include "core/setup_error.h"
#include "run/setup.h"

namespace zev {

// An entry of the file phase failed and its error mode (or a locked file) ends the install.
struct FilePhaseFailure {
    ErrorReport error;
};

// The file phase: every install entry in order, under the version, overwrite and system-folder rules,
// each decision logged. May set ExistingFilesAbort (with SetupExitCode 35) and return; throws
// FilePhaseFailure when an entry's failure ends the install.
void CopyFiles(Setup& setup);

} // namespace zev
