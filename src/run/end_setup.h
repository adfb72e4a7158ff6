#pragma once

#include <string>

#include "run/setup.h"

namespace zev {

// The one exit: removes temporary support files, closes what is open, may show the log, and ends the
// process with SetupExitCode.
[[noreturn]] void EndSetup(Setup& setup);

// Writes the one-line reason of a silent run's failure to the return-error file in the temporary folder.
void WriteReturnError(Setup& setup, const std::wstring& text);

// Removes a return-error file that an earlier run left behind.
void DeleteStaleReturnError(Setup& setup);

inline constexpr wchar_t kReturnErrorFileName[] = L"zevreturnerror.dat";

} // namespace zev
