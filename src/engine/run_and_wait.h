#pragma once

#include <string>

#include "startup/setup.h"

namespace zev {

// Starts a program and waits for it to end while window messages keep running; false when it could
// not be started. `exitCode` receives its exit code.
bool RunProgramAndWait(Setup& setup, const std::wstring& program, const std::wstring& arguments,
                       int showCommand = 1, unsigned long* exitCode = nullptr);

} // namespace zev
