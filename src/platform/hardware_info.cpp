/*
 * Gathers facts about the machine: memory, processor speeds and architectures, drive space, screen
 * size, colour depth and the decimal separator. Each call asks the system or the registry once and
 * returns an empty result, zero or a default when the source cannot be read; nothing is kept
 * between calls.
 */
#include "platform/hardware_info.h"

#include <windows.h>

#include "core/number.h"
#include "core/text.h"
#include "platform/registry.h"

namespace zev::platform {

namespace {

int ProcessorSpeedValue(const std::wstring& text) {
    const std::wstring trimmed = Trim(text);
    // Text after 0x is read as hexadecimal, so 0x960 gives 2400. Otherwise the leading number
    // counts, and text without one gives 0.
    if (StartsWithNoCase(trimmed, L"0x")) {
        const auto hex = ParseHex(trimmed.substr(2));
        return hex ? static_cast<int>(*hex) : 0;
    }
    return ToInt32(LeadingNumber(trimmed)).value_or(0);
}

std::wstring EnvironmentText(const wchar_t* name) {
    // A call with no buffer returns the size needed, terminator included. The second call returns
    // the length without it, so the resize drops the terminator.
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

} // namespace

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
    // Processor keys are numbered from 0, the first one that cannot be read ends the list, and at
    // most 64 are read.
    for (int i = 0; i < 64; ++i) {
        const std::wstring key = std::wstring(kProcessors) + L"\\" + std::to_wstring(i);
        const auto text = ReadRegistryString(HKEY_LOCAL_MACHINE, key, L"~MHz", RegistryView::View64);
        if (!text)
            break;
        speeds.push_back(ProcessorSpeedValue(*text));
    }
    return speeds;
}

std::vector<std::wstring> ProcessorArchitectures() {
    return {EnvironmentText(L"PROCESSOR_ARCHITECTURE"), EnvironmentText(L"PROCESSOR_ARCHITEW6432")};
}

std::optional<DiskSpace> DriveSpace(wchar_t driveLetter) {
    const wchar_t root[] = {driveLetter, L':', L'\\', L'\0'};
    ULARGE_INTEGER available;
    ULARGE_INTEGER total;
    ULARGE_INTEGER free;
    if (!GetDiskFreeSpaceExW(root, &available, &total, &free))
        return std::nullopt;
    // free is the drive's whole free space; available, which can be smaller under quotas, is not
    // returned.
    return DiskSpace{total.QuadPart, free.QuadPart};
}

ScreenSize PrimaryScreenSize() {
    return ScreenSize{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

std::optional<int> ColorDepth() {
    HDC screen = GetDC(nullptr);
    if (!screen)
        return std::nullopt;
    // Bits per pixel times colour planes gives the depth, and the device context is released
    // before any return.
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
