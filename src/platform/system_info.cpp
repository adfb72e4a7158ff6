/*
 * Fills SystemInfo in two steps. GatherSystemInfo reads the version, bitness, theme state and the
 * process account. FindInteractiveUser adds the logged-on user separately and relies on OsMajor,
 * OsMinor and IsAdmin, so GatherSystemInfo must fill the record first. Questions about accounts go
 * through a WindowsIdentityProbe made for each call.
 */
#include "platform/system_info.h"

#include <windows.h>

#include <uxtheme.h>

#include "platform/identity.h"

namespace zev::platform {

namespace {

// A 64-bit process always runs on 64-bit Windows; a 32-bit one asks IsWow64Process, looked up at
// run time so that a kernel32 without it answers false.
bool RunsOn64BitWindows() {
    if constexpr (kNative64BitProcess) {
        return true;
    } else {
        using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
        const auto isWow64 = reinterpret_cast<IsWow64ProcessFn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process")));
        BOOL wow64 = FALSE;
        return isWow64 != nullptr && isWow64(GetCurrentProcess(), &wow64) && wow64;
    }
}

bool ThemesAreActive() {
    using IsThemeActiveFn = BOOL(WINAPI*)();
    // The library is loaded only for this question and freed afterwards; a system without
    // uxtheme.dll counts as having no active themes.
    HMODULE uxtheme = LoadLibraryW(L"uxtheme.dll");
    if (!uxtheme)
        return false;
    const auto isThemeActive =
        reinterpret_cast<IsThemeActiveFn>(reinterpret_cast<void*>(GetProcAddress(uxtheme, "IsThemeActive")));
    const bool active = isThemeActive != nullptr && isThemeActive();
    FreeLibrary(uxtheme);
    return active;
}

} // namespace

SystemInfo GatherSystemInfo(bool testXp64) {
    SystemInfo info;
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The manifest decides which version this call reports; that is the version packages expect.
    const bool extended = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version)) != FALSE;
#pragma GCC diagnostic pop
    if (extended) {
        info.OsMajor = static_cast<int>(version.dwMajorVersion);
        info.OsMinor = static_cast<int>(version.dwMinorVersion);
        info.OsBuild = static_cast<int>(version.dwBuildNumber);
        info.PlatformId = static_cast<int>(version.dwPlatformId);
        info.CsdVersion = version.szCSDVersion;
        if (info.OsMajor == 4 && info.OsMinor == 10 && version.dwBuildNumber == 0x045A0BB8)
            info.OsMinor = 90;
        // On the non-NT platform with major version 4, a build above 5000 keeps only its low 16
        // bits.
        if (info.PlatformId != VER_PLATFORM_WIN32_NT && info.OsMajor == 4 && info.OsBuild > 5000)
            info.OsBuild &= 0xFFFF;
        // The service pack and product type are taken only for major versions above 4; earlier
        // systems keep the defaults 0, 0 and 1 (workstation).
        if (info.OsMajor > 4) {
            info.ServicePackMajor = version.wServicePackMajor;
            info.ServicePackMinor = version.wServicePackMinor;
            info.ProductType = version.wProductType;
        }
    }
    info.Is64BitWindows = RunsOn64BitWindows();
    info.ThemesActive = ThemesAreActive();
    WindowsIdentityProbe identity;
    info.ProcessUser = FindProcessUser(identity);
    info.IsAdmin = CountsAsAdministrator(identity.AdministratorsGroup());
    // Applied last so it overrides what was read; only the version and bitness change, while the
    // user and administrator facts stay real.
    if (testXp64) {
        info.OsMajor = 5;
        info.OsMinor = 1;
        info.Is64BitWindows = true;
    }
    return info;
}

void FindInteractiveUser(SystemInfo& info) {
    WindowsIdentityProbe identity;
    bool found = false;
    info.LoggedOnUser = FindLoggedOnUser(identity, found);
    if (!found) {
        // No logged-on user was found, so whether that user is an administrator stays unknown (2).
        info.IsLOAdmin = 2;
    } else if (info.LoggedOnUser.empty()) {
        // Windows 2000 names nobody for an administrator's own console session.
        info.IsLOAdmin = info.OsMajor == 5 && info.OsMinor == 0 && info.IsAdmin ? 0 : 2;
    } else {
        info.IsLOAdmin = TestLoggedOnUserAdmin(identity, info.LoggedOnUser);
    }
}

} // namespace zev::platform
