#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/size_figure.h"
#include "run/settings.h"

namespace zev {

// The outcome of one measured requirement. A value that could not be read never refuses.
enum class Sufficiency { NotEnough = 0, Enough = 1, Unknown = -1 };

// Memory against a RAM requirement ("512M", "2G"); the value is the snapped total.
Sufficiency CompareMemory(SizeFigure value, const std::wstring& requirement);

// Free disk space against an HD requirement; the space must be strictly greater.
Sufficiency CompareDiskFree(SizeFigure free, const std::wstring& requirement);

// The processors' speeds (MHz) against a CPU requirement ("1500M", "2.4G").
struct CpuSpeedCheck {
    Sufficiency result = Sufficiency::Unknown;
    int processorCount = 0;
    std::wstring totalText;    // "5986 Mhz"
    std::wstring firstText;    // speed of the first processor
    std::wstring requiredText; // "1500 Mhz", "2.4 Ghz"
};
CpuSpeedCheck CheckCpuSpeed(const std::vector<int>& speedsMhz, const std::wstring& requirement);

// What the computer reported; an empty value could not be read.
struct HardwareFacts {
    std::optional<std::uint64_t> memoryTotal; // bytes
    std::vector<int> processorSpeeds;         // MHz, one per processor
    int screenWidth = 0;
    int screenHeight = 0;
    std::optional<int> colorDepth;
};

// The words of the active language: English writes whole sentences; other languages text 66 ("must
// have:") and text 67 ("Display resolution") with the figures.
struct RequirementWording {
    bool english = true;
    std::wstring mustHave;
    std::wstring displayResolution;
    wchar_t decimalSeparator = L'.';
};

// A refusal of the checks: the exit code, the notice text and the reason a silent run writes.
struct CheckRefusal {
    int code = 0;
    std::wstring text;
    std::wstring silentReason;
};

// The first failed hardware requirement, in the order memory, processor speed, processor count,
// resolution, colour depth; empty when every requirement is met or could not be measured.
std::optional<CheckRefusal> FirstHardwareFailure(const Settings& settings, const HardwareFacts& facts,
                                                 const RequirementWording& wording);

// The HD requirement against the free space of the drive the user chose; empty when it is met or the
// space could not be read.
std::optional<CheckRefusal> DiskSpaceFailure(const std::wstring& requirement,
                                             std::optional<std::uint64_t> freeBytes,
                                             const RequirementWording& wording);

} // namespace zev
