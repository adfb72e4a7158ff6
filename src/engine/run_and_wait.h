#pragma once

#include <string>

#include "run/setup.h"

namespace zev {

// Starts a program and waits for it to end while window messages keep running; false when it could
// not be started. `exitCode` receives its exit code (also kept as LastExitCode); 3010 means the program
// needs a restart, which the run then asks for.
bool RunProgramAndWait(Setup& setup, const std::wstring& program, const std::wstring& arguments,
                       int showCommand = 1, unsigned long* exitCode = nullptr);

// Waits `seconds` on a waitable timer while window messages keep running.
void WaitSeconds(Setup& setup, int seconds);

} // namespace zev
