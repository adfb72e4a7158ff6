#pragma once

#include <string>
#include <vector>

#include "run/setup.h"

namespace zev {

// The excluded-systems lists of the definition's custom prerequisites.
std::vector<std::wstring> ComponentOsLists(Setup& setup);

// Reads the definition's custom prerequisites into setup.checks.Prerequisites; a block that breaks a
// rule of the definition refuses the run with code 2.
void ReadPrerequisites(Setup& setup);

// `number` 0 evaluates every prerequisite, fills Failed and LogText, and returns false; `number` n > 0
// evaluates prerequisite n alone, writes no diagnostic text, and returns true when it failed.
bool EvaluatePrerequisites(Setup& setup, int number);

// Start-up: unless "/BYPASSCHECKS", reads and evaluates every prerequisite and, unless the command line
// is "/DIAG", handles the failed ones, with file-system redirection off for a 64-bit package on 64-bit
// Windows.
void CheckPrerequisites(Setup& setup);

inline constexpr wchar_t kCheckFailedFileName[] = L"zevsetup-ret1.dat";
inline constexpr wchar_t kCheckExtraFileName[] = L"zevsetup-ret2.dat";

} // namespace zev
