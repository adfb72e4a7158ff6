#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zev::platform {

struct MemoryStatus {
    std::uint64_t total = 0;
    std::uint64_t available = 0;
};
std::optional<MemoryStatus> PhysicalMemory();

// Speed in MHz of each processor the registry describes, up to the first one it does not ("~MHz" as a
// number, or as text, hexadecimal after "0x").
std::vector<int> ProcessorSpeeds();

// The processor architecture the environment names for this process and, under WOW64, for the system
// ("PROCESSOR_ARCHITECTURE", "PROCESSOR_ARCHITEW6432"); empty when not set.
std::vector<std::wstring> ProcessorArchitectures();

struct DiskSpace {
    std::uint64_t total = 0;
    std::uint64_t free = 0;
};
std::optional<DiskSpace> DriveSpace(wchar_t driveLetter);

struct ScreenSize {
    int width = 0;
    int height = 0;
};
ScreenSize PrimaryScreenSize();
// Bits per pixel of the desktop; empty when below 2 or unknown.
std::optional<int> ColorDepth();

// The decimal separator of the user's locale.
wchar_t LocaleDecimalSeparator();

} // namespace zev::platform
