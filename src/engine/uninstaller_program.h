#pragma once

#include <optional>
#include <string>

#include "run/setup.h"

namespace zev {

inline constexpr wchar_t kTestUninstallerName[] = L"ZEVUninstaller.exe";
inline constexpr wchar_t kKeptSetupName[] = L"zevexec.dat";

// Extracts the uninstaller (resource 5, or "ZEVUninstaller.exe" beside the definition in test mode)
// to the temporary folder and points the reserved install entry 1 at it.
void PrepareUninstallerEntry(Setup& setup);

// The uninstaller carried as resource 5, unpacked and checked; empty when there is none, or when it is
// damaged (the reason is logged, and nothing half-right is ever written out).
std::optional<std::string> CarriedUninstaller(Setup& setup);

// Adds the setup program itself (a copy kept as "zevexec.dat" in the program folder) to the install list.
void KeepSetupProgram(Setup& setup);

// Adds the internet update module that start-up placed in the temporary folder.
void AddInternetUpdater(Setup& setup);

} // namespace zev
