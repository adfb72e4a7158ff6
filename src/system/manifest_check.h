#pragma once

#include <string>

namespace zev {

// The requestedExecutionLevel of a program's embedded manifest; empty when it has none.
std::wstring ReadRequestedExecutionLevel(const std::wstring& programPath);

// The program part of a command line: up to and including the last of ".EXE", ".COM", ".BAT", ".PIF"
// that occurs (tested in that order).
std::wstring OpenProgramPath(const std::wstring& command);

} // namespace zev
