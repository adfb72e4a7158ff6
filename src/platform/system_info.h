#pragma once

#include <cstdint>
#include <string>

namespace zev {

// Facts about the running Windows, gathered once at start-up.
struct SystemInfo {
    int OsMajor = 0;
    int OsMinor = 0;
    int OsBuild = 0;
    int PlatformId = 0; // 2: NT platform
    std::wstring CsdVersion;
    int ServicePackMajor = 0;
    int ServicePackMinor = 0;
    int ProductType = 1; // 1: workstation
    bool Is64BitWindows = false;
    bool ThemesActive = false;
    bool IsAdmin = false;
    std::wstring ProcessUser;  // domain or computer, backslash, user
    std::wstring LoggedOnUser; // the interactive user, same form
    int IsLOAdmin = 2;         // the logged-on user is an administrator: 1 yes, 0 no, 2 unknown
    bool TreatedAsNonAdmin = false;
    int InstallScope = 1;    // 1 all users, 2 the current user
    int UsedInstallMode = 0; // 100 admin install, 101 standard-user install, ...
};

namespace platform {

// Reads the version record, the bitness, the account setup runs under and whether it can act as an
// administrator now. `testXp64` overrides the facts to Windows XP 64-bit.
SystemInfo GatherSystemInfo(bool testXp64);

// The interactive user and whether that account is an administrator (LoggedOnUser, IsLOAdmin), asked of
// the system's management interface: slower than the other facts, so only the setup program asks.
void FindInteractiveUser(SystemInfo& info);

// True when this build's process is a 64-bit program (the test build); file-system redirection and the
// 32-bit system folder are then mapped by this layer instead of by Windows.
constexpr bool kNative64BitProcess = sizeof(void*) == 8;

} // namespace platform
} // namespace zev
