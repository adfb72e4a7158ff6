#pragma once

#include <string>
#include <vector>

#include "run/setup.h"

namespace zev {

// The files an upgrade carries from the earlier version to the new one (<UPGRADEFILES>). They are saved
// in a temporary folder of this package, with "upgfilelist.dat" saying where each came from and where it
// goes, before the earlier version is removed, and put in place after the new version's files.

inline constexpr wchar_t kUpgradeListName[] = L"upgfilelist.dat";

// The temporary folder of an earlier run of this package that still holds saved files; empty when none.
std::wstring InterruptedUpgradeFolder(Setup& setup);

// A new temporary folder for this run's saved files; another package's folder is left alone (and
// logged). Empty when none could be made.
std::wstring MakeUpgradeFolder(Setup& setup);

// Completes the old and new paths of every entry, and prefers the user's virtualised copy of an old file.
void CompleteUpgradeEntries(Setup& setup);

// When the setup builder upgrades itself, its wizard pictures go to the user's projects folder.
void RedirectWizardImageEntries(Setup& setup);

// Copies every entry's files into `folder` and lists them. An original is removed (unless
// UPGRADELEAVEOLD) only once its copy holds the same bytes; a file that could not be saved stays where
// it is and counts in UpgradeFailures.
void SaveUpgradeFiles(Setup& setup, const std::wstring& folder,
                      const std::vector<std::wstring>& oldUninstallFiles);

enum class RestoreMode { ToNewPaths = 0, ToSources = 1 };

// Puts the saved files of `folder` in place. A saved file goes only once its copy holds the same bytes;
// when any could not be put back, the folder keeps them and a list of just those. Returns the number
// that could not be put back.
int RestoreUpgradeFiles(Setup& setup, const std::wstring& folder, RestoreMode mode);

} // namespace zev
