#pragma once

#include <string>

#include "run/setup.h"
#include "system/link_location.h"

namespace zev {

// The phases of the install that write outside the file system, in the order the install calls them.
// Each writes its own log lines between the BEGIN and END lines of the install sequence.

// Chooses the uninstall definition file's name: "ZEVun.dat", or "ZEVun<n>.dat" for the smallest n whose
// file does not exist yet.
void DetermineUninstallFilePath(Setup& setup);
// A patch's link to its uninstaller, in "Installed Updates" below the patched program's Programs
// folder; none when that folder is in neither Programs menu (or PATCHNOUNINSTALLLINK).
void AddPatchUninstallLink(Setup& setup);
// Creates the shortcuts of <LINKS>.
void ProcessLinks(Setup& setup);
// The special folder of a location keyword as the install's user sees it; an all-users folder the
// system lacks falls back to the current user's, and the last resort lies under the Windows folder.
std::wstring LinkKeywordFolder(Setup& setup, const LinkKeyword& keyword);
// Carries out the registry statements (DeleteValue, DeleteKey, CreateKey, SetKeyValue passes) and
// records an undo statement for every change.
void ProcessRegistry(Setup& setup);
// Lists the program in the system's list of installed programs (machine-wide or for the current user).
void RegisterForUninstall(Setup& setup);
// Writes the uninstall definition file (hidden and read-only); an existing file is never overwritten.
// Throws SetupError when it cannot be written.
void WriteUninstallFile(Setup& setup);

} // namespace zev
