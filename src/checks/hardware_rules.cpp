/*
 * Judges whether the machine meets the hardware requirements and builds the refusal messages.
 * Requirements are text with a unit letter, read by LeadingExactNumber into ten-thousandths.
 * Measured sizes arrive as SizeFigure in hundredths of their unit, so both are compared in
 * ten-thousandths. CompareMemory and CompareDiskFree share CompareInUnits, and CheckCpuSpeed sums
 * processor speeds. FirstHardwareFailure checks memory, CPU speed, core count, resolution and
 * colour depth in that order and returns the first refusal; DiskSpaceFailure checks a drive on its
 * own.
 */
#include "checks/hardware_rules.h"

#include "core/number.h"
#include "run/exit_codes.h"

namespace zev {

namespace {

bool Has(const std::wstring& text, wchar_t letter) {
    return text.find(letter) != std::wstring::npos;
}

// A value in ten-thousandths of its unit, as the exact numbers of requirements are kept.
std::uint64_t TenThousandths(SizeFigure figure) {
    // Example: 1.50 in a SizeFigure is 150 hundredths, which becomes 15000.
    return figure.hundredths * 100;
}

// An M requirement against a value in G: the requirement in G rounded to one decimal (halves to the even
// neighbour, as every rounding of this program), in hundredths.
std::uint64_t MegabytesAsGigabyteHundredths(ExactNumber megabytes) {
    // Example: 1550M is 15,500,000 ten-thousandths, so 15 tenths with a rest of exactly 500,000.
    // Because 15 is odd, it rounds up to 16 tenths, returned as 160 hundredths (1.6G). 1450M stays
    // at 14 tenths (1.4G).
    constexpr std::uint64_t kTenth = 1'000'000; // 100M in ten-thousandths
    std::uint64_t tenths = megabytes.tenThousandths / kTenth;
    const std::uint64_t rest = megabytes.tenThousandths % kTenth;
    // A set cut flag means digits beyond the kept ones were dropped, so an apparent exact half is
    // really above half and rounds up.
    if (rest > kTenth / 2 || (rest == kTenth / 2 && (megabytes.cut || tenths % 2 == 1)))
        ++tenths;
    return tenths * 10;
}

bool BelowThousand(ExactNumber number) {
    // 1000 units is 10,000,000 ten-thousandths.
    return number.tenThousandths < 1000 * 10000ull;
}

Sufficiency FromBool(bool enough) {
    return enough ? Sufficiency::Enough : Sufficiency::NotEnough;
}

// A value of at least a megabyte against a requirement; `strict` asks for more than the requirement.
Sufficiency CompareInUnits(SizeFigure value, const std::wstring& requirement, bool strict) {
    // Any K or B anywhere in the requirement counts as met.
    if (Has(requirement, L'K') || Has(requirement, L'B'))
        return Sufficiency::Enough;
    const ExactNumber required = LeadingExactNumber(requirement);
    const auto enough = [strict](std::uint64_t have, ExactNumber need) {
        return FromBool(strict ? IsGreater(have, need) : IsAtLeast(have, need));
    };
    // An M requirement against a value in M compares directly. Against a value in G, a requirement
    // under 1000 is taken as met, and a larger one is rounded to tenths of G first.
    if (Has(requirement, L'M')) {
        if (value.unit != L'G')
            return enough(TenThousandths(value), required);
        if (BelowThousand(required))
            return Sufficiency::Enough;
        const std::uint64_t need = MegabytesAsGigabyteHundredths(required);
        return FromBool(strict ? value.hundredths > need : value.hundredths >= need);
    }
    if (Has(requirement, L'G'))
        return value.unit == L'M' ? Sufficiency::NotEnough : enough(TenThousandths(value), required);
    // A requirement with none of the unit letters is never met.
    return Sufficiency::NotEnough;
}

std::wstring Number(long long value) {
    return std::to_wstring(value);
}

} // namespace

Sufficiency CompareMemory(SizeFigure value, const std::wstring& requirement) {
    // A zero or sub-megabyte memory figure gives Unknown, which FirstHardwareFailure does not
    // refuse.
    if (value.hundredths == 0 || value.unit == L'K' || value.unit == L'B')
        return Sufficiency::Unknown;
    return CompareInUnits(value, requirement, false);
}

Sufficiency CompareDiskFree(SizeFigure free, const std::wstring& requirement) {
    // Free space under a megabyte always refuses. Otherwise the free space must exceed the
    // requirement: free 2.00G against "2G" gives 20000 against 20000, which is not enough.
    if (free.unit == L'K' || free.unit == L'B')
        return Sufficiency::NotEnough;
    return CompareInUnits(free, requirement, true);
}

CpuSpeedCheck CheckCpuSpeed(const std::vector<int>& speedsMhz, const std::wstring& requirement) {
    CpuSpeedCheck check;
    // processorCount counts every entry, but only positive speeds add to the total.
    check.processorCount = static_cast<int>(speedsMhz.size());
    std::uint64_t total = 0;
    for (const int speed : speedsMhz)
        total += speed > 0 ? static_cast<std::uint64_t>(speed) : 0;
    if (!speedsMhz.empty())
        check.firstText = Number(speedsMhz.front()) + L" Mhz";
    // With no positive speed, the result keeps its constructed value and requiredText stays empty.
    if (total == 0)
        return check;
    check.totalText = std::to_wstring(total) + L" Mhz";
    const std::size_t m = requirement.find(L'M');
    const std::size_t g = requirement.find(L'G');
    if (m != std::wstring::npos) {
        const std::wstring number = requirement.substr(0, m);
        check.requiredText = number + L" Mhz";
        // The text before M is read as megahertz. Example: four cores at 800 give a total of 3200,
        // which becomes 32,000,000 ten-thousandths, against "2000M" at 20,000,000: enough.
        check.result = FromBool(IsAtLeast(total * 10000, LeadingExactNumber(number)));
    } else if (g != std::wstring::npos) {
        const std::wstring number = requirement.substr(0, g);
        check.requiredText = number + L" Ghz";
        ExactNumber required = LeadingExactNumber(number);
        // Gigahertz to megahertz: the kept digits move three places; a cut tail stays a cut tail.
        required.tenThousandths *= 1000;
        check.result = FromBool(IsAtLeast(total * 10000, required));
    }
    return check;
}

std::optional<CheckRefusal> FirstHardwareFailure(const Settings& s, const HardwareFacts& facts,
                                                 const RequirementWording& wording) {
    // Unknown total memory, or no RAM requirement, skips this check.
    if (!s.RAM.empty() && facts.memoryTotal) {
        const SizeFigure total = SnapMemory(SizeFigureOf(*facts.memoryTotal));
        if (CompareMemory(total, s.RAM) == Sufficiency::NotEnough) {
            const std::wstring totalText = SizeFigureText(total, wording.decimalSeparator);
            // The same sentence serves both texts. "Y" + substr(1) turns its leading "your" into
            // "Your" for the second one.
            const std::wstring sentence = L"your computer must have " + s.RAM +
                                          L"B of memory (RAM). Your computer only has " + totalText +
                                          L"B of memory.";
            return CheckRefusal{kExitMemory,
                                wording.english ? L"Error: To install this program, " + sentence
                                                : wording.mustHave + L" " + s.RAM + L"B RAM (memory).",
                                L"Not enough memory (RAM). Y" + sentence.substr(1)};
        }
    }
    // Run with "1M" when no CPU requirement is set, so that processorCount is still filled for the
    // core-count check below.
    const CpuSpeedCheck cpu = CheckCpuSpeed(facts.processorSpeeds, s.CPU.empty() ? L"1M" : s.CPU);
    if (!s.CPU.empty() && cpu.result == Sufficiency::NotEnough) {
        const std::wstring sentence =
            L"your computer's CPU speed (total of all processors/cores) must be at least " +
            cpu.requiredText + L". Your computer's CPU speed is " + cpu.totalText + L".";
        return CheckRefusal{kExitProcessor,
                            wording.english ? L"Error: To install this program, " + sentence
                                            : wording.mustHave + L" " + cpu.requiredText + L" CPU.",
                            L"Not enough CPU speed. Y" + sentence.substr(1)};
    }
    // Skipped when either count is zero or less, so an unknown core count never refuses.
    if (s.CPUCOUNT > 0 && cpu.processorCount > 0 && cpu.processorCount < s.CPUCOUNT) {
        const std::wstring count = Number(s.CPUCOUNT);
        const std::wstring found = Number(cpu.processorCount);
        return CheckRefusal{kExitProcessor,
                            L"Error: To install this program, you must have at least " + count +
                                L" CPU cores/processors. You only have " + found + L".",
                            L"Not enough CPU cores/processors. You must have at least " + count +
                                L". You only have " + found + L"."};
    }
    const std::wstring required = Number(s.VideoWidth) + L"x" + Number(s.VideoHeight);
    // Only a positive VideoWidth turns the check on, but both width and height are then compared.
    if (s.VideoWidth > 0 && (facts.screenWidth < s.VideoWidth || facts.screenHeight < s.VideoHeight)) {
        const std::wstring sentence = L"must have a display resolution of at least " + required +
                                      L". Your computer's display resolution is " +
                                      Number(facts.screenWidth) + L"x" + Number(facts.screenHeight) + L".";
        return CheckRefusal{kExitResolution,
                            wording.english
                                ? L"Error: To install this program, your computer " + sentence
                                : wording.mustHave + L" " + required + L" " + wording.displayResolution,
                            L"Display resolution inadequate. Your computer " + sentence};
    }
    if (s.VIDEOBIT > 0 && facts.colorDepth && *facts.colorDepth > 0 && *facts.colorDepth < s.VIDEOBIT) {
        const std::wstring sentence = L"must have a display resolution with at least " + Number(s.VIDEOBIT) +
                                      L" bits. Your computer's display resolution only has " +
                                      Number(*facts.colorDepth) + L" bits.";
        return CheckRefusal{kExitColourDepth,
                            wording.english ? L"Error: To install this program, your computer " + sentence
                                            : wording.mustHave + L" " + required + L"x" + Number(s.VIDEOBIT) +
                                                  L" " + wording.displayResolution,
                            L"Display color depth inadequate. Your computer " + sentence};
    }
    return std::nullopt;
}

std::optional<CheckRefusal> DiskSpaceFailure(const std::wstring& requirement,
                                             std::optional<std::uint64_t> freeBytes,
                                             const RequirementWording& wording) {
    // No requirement or unknown free space gives no refusal.
    if (requirement.empty() || !freeBytes)
        return std::nullopt;
    const SizeFigure free = SizeFigureOf(*freeBytes);
    // Only NotEnough refuses. CompareDiskFree refuses sub-megabyte free space and otherwise asks
    // for strictly more than the requirement.
    if (CompareDiskFree(free, requirement) != Sufficiency::NotEnough)
        return std::nullopt;
    const std::wstring freeText = SizeFigureText(free, wording.decimalSeparator);
    return CheckRefusal{
        kExitDiskSpace,
        wording.english
            ? L"Error: The drive you selected does not have enough disk space to install this program. This "
              L"program requires " +
                  requirement + L"B of space.  The drive you selected has " + freeText +
                  L"B of space. Please select a different drive."
            : wording.mustHave + L" " + requirement + L"B HD disk space.",
        L"Not enough disk space to install. " + requirement +
            L"B of space is required, but your default drive only has " + freeText + L"B of space."};
}

} // namespace zev
