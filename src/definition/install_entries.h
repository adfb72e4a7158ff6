#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "run/settings.h"

namespace zev {

struct InstallEntriesResult {
    InstallEntryList entries;
    int uninstallerEntryIndex = 0;
    // 251: a wildcard entry for the system folder; 255: no entry at all.
    int definitionError = 0;
};

// The <INSTALL> lines (between the tags) as entries: sources relative to `initCurrentDir`, targets
// completed with the source's name or pattern, entry 1 reserved for the uninstaller when there is one.
InstallEntriesResult ParseInstallEntries(std::span<const std::wstring> lines,
                                         const std::wstring& uninstallerName,
                                         const std::wstring& initCurrentDir,
                                         const std::wstring& systemFolder);

// The <UPGRADEFILES> lines as old and new paths; error 251 as above.
InstallEntriesResult ParseUpgradeEntries(std::span<const std::wstring> lines,
                                         const std::wstring& systemFolder,
                                         std::vector<UpgradeEntry>& entries);

// True when an entry line puts several files (a "*." pattern) into a system folder.
bool IsSystemFolderWildcard(const std::wstring& line, const std::wstring& systemFolder);

} // namespace zev
