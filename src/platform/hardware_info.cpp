#include "platform/hardware_info.h"

#include <windows.h>

#include "platform/registry.h"

namespace zev::platform {

std::optional<MemoryStatus> PhysicalMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return std::nullopt;
    return MemoryStatus{status.ullTotalPhys, status.ullAvailPhys};
}

std::vector<int> ProcessorSpeeds() {
    std::vector<int> speeds;
    constexpr wchar_t kProcessors[] = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor";
    for (int i = 0; i < 64; ++i) {
        const std::wstring key = std::wstring(kProcessors) + L"\\" + std::to_wstring(i);
        const auto mhz = ReadRegistryDword(HKEY_LOCAL_MACHINE, key, L"~MHz", RegistryView::View64);
        if (!mhz)
            break;
        speeds.push_back(static_cast<int>(*mhz));
    }
    return speeds;
}

std::optional<DiskSpace> DriveSpace(wchar_t driveLetter) {
    const wchar_t root[] = {driveLetter, L':', L'\\', L'\0'};
    ULARGE_INTEGER available;
    ULARGE_INTEGER total;
    ULARGE_INTEGER free;
    if (!GetDiskFreeSpaceExW(root, &available, &total, &free))
        return std::nullopt;
    return DiskSpace{total.QuadPart, free.QuadPart};
}

ScreenSize PrimaryScreenSize() {
    return ScreenSize{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

std::optional<int> ColorDepth() {
    HDC screen = GetDC(nullptr);
    if (!screen)
        return std::nullopt;
    const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    if (bits < 2)
        return std::nullopt;
    return bits;
}

wchar_t LocaleDecimalSeparator() {
    wchar_t separator[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) > 0 && separator[0] != L'\0')
        return separator[0];
    return L'.';
}

} // namespace zev::platform
