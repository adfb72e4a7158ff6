/*
 * Pure rules for finding an earlier installation: which registry roots to search, whether a found
 * registration is usable, and how long to wait for the old uninstaller.
 */
#include "system/earlier_version_rules.h"

#include "core/text.h"

namespace zev {

std::vector<RegistryRoot> EarlierVersionRoots(int installScope, bool otherRoot) {
    if (installScope == 2)
        return {otherRoot ? RegistryRoot::LocalMachine : RegistryRoot::CurrentUser};
    return {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser};
}

std::vector<RegistryRoot> AlreadyInstalledRoots(int installScope) {
    if (installScope == 2)
        return {RegistryRoot::CurrentUser};
    return {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser};
}

bool IsUsableEarlierInstall(bool folderExists, bool fileExists, std::wstring_view definitionFile) {
    return folderExists && fileExists && ToUpper(definitionFile).find(L"ZEVUN") != std::wstring::npos;
}

// Sizes from 70000 up are checked from the top down, and smaller sizes from the bottom up. So
// 80000 bytes gives 140, 12000 gives 90, and 20000 falls through to 120.
int OldUninstallerWaitLimit(unsigned long long bytes) {
    if (bytes >= 300000)
        return 300;
    if (bytes >= 150000)
        return 200;
    if (bytes >= 100000)
        return 160;
    if (bytes >= 70000)
        return 140;
    if (bytes <= 5000)
        return 50;
    if (bytes <= 10000)
        return 65;
    if (bytes <= 15000)
        return 90;
    return 120;
}

} // namespace zev
