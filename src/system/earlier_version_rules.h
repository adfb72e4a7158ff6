#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/registry_root.h"

namespace zev {

// Where an earlier installation's registration is looked for, in order: a machine-wide install (scope 1)
// looks under HKEY_LOCAL_MACHINE and then HKEY_CURRENT_USER; a current-user install (scope 2) under
// HKEY_CURRENT_USER, or under HKEY_LOCAL_MACHINE when asked for the other root.
std::vector<RegistryRoot> EarlierVersionRoots(int installScope, bool otherRoot);

// Where this very version's registration counts as installed: both roots for a machine-wide install,
// HKEY_CURRENT_USER for a current-user one.
std::vector<RegistryRoot> AlreadyInstalledRoots(int installScope);

// A registration counts only when its folder and uninstall definition file are there and the file is one
// of ours ("ZEVUN" in its path).
bool IsUsableEarlierInstall(bool folderExists, bool fileExists, std::wstring_view definitionFile);

// The limit in seconds of the wait for the old uninstaller's last instance, by the size of its uninstall
// definition file: a larger file takes longer to undo.
int OldUninstallerWaitLimit(unsigned long long definitionFileBytes);

} // namespace zev
