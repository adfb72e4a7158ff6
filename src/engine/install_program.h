#pragma once

#include <string>

#include "run/setup.h"

namespace zev {

// The install: every phase in its fixed order with BEGIN and END lines in the log. Returns when the
// install ran through (the log ends with its completion lines) or when files already in the folder
// stopped it (DoingTheInstall cleared); a failure of a phase ends the run inside with its code.
void InstallProgram(Setup& setup);

// Undoes the install so far: through the installed uninstaller once the uninstall information exists
// (it knows everything the later phases changed), by rolling the file phase back before that.
void UndoInstall(Setup& setup);

// After an install that failed for an unexpected reason: the failure block, the rollback, text 37 (or
// the silent reason), and the end of the run with `code`.
[[noreturn]] void EndAfterInstallFailure(Setup& setup, int code, long number, const std::wstring& description,
                                         const std::wstring& silentReason = L"An error occurred while trying "
                                                                            L"to install.");

} // namespace zev
