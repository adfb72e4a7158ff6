/*
 * Formats the facts of an install as text for the install log: the log file name, step timestamps,
 * sizes, the Windows name, the install mode, the window style and plain numbers. Each function
 * only builds a string from its arguments. The size functions parse and reprint through the size
 * figure helpers using one decimal separator. LogFolderCandidates only orders folders for a caller
 * that tries them in turn.
 */
#include "log/log_text.h"

#include <cmath>
#include <cstdio>

#include "core/size_figure.h"
#include "core/text.h"
#include "definition/setting_value.h"

namespace zev {

std::wstring InstallLogFileName(std::wstring_view programName) {
    return L"Install Log-" + CleanProgramName(programName) + L".txt";
}

std::wstring JoinLogTimestamp(std::wstring_view date, std::wstring_view time, bool midnight) {
    if (midnight)
        return std::wstring(date);
    return std::wstring(date) + L" " + std::wstring(time);
}

std::wstring SizeText(std::uint64_t bytes, wchar_t decimalSeparator) {
    return SizeFigureText(SizeFigureOf(bytes), decimalSeparator);
}

std::wstring SnapMemoryText(const std::wstring& sizeText, wchar_t decimalSeparator) {
    const auto figure = ReadSizeText(sizeText, decimalSeparator);
    // Text that ReadSizeText cannot parse comes back unchanged, so an unexpected size form still
    // reaches the log.
    return figure ? SizeFigureText(SnapMemory(*figure), decimalSeparator) : sizeText;
}

std::wstring OsDisplayName(const SystemInfo& s) {
    std::wstring name;
    const bool workstation = s.ProductType == 1;
    // A platform id other than 2 with major version 4 takes this branch, which adds no service
    // pack text. Minor versions other than 0, 10 and 90 give an empty name. The letter is trimmed
    // first, so " B " gives "Windows 95 B", and any letter but C or B gives " A".
    if (s.PlatformId != 2 && s.OsMajor == 4) {
        if (s.OsMinor == 0) {
            name = L"Windows 95";
            const std::wstring sp = Trim(s.CsdVersion);
            name += sp == L"C" ? L" C" : (sp == L"B" ? L" B" : L" A");
        } else if (s.OsMinor == 10) {
            name = Trim(s.CsdVersion) == L"A" ? L"Windows 98 SE" : L"Windows 98";
        } else if (s.OsMinor == 90) {
            name = L"Windows ME";
        }
        return name;
    }
    if (s.OsMajor == 3 && s.OsMinor == 51)
        name = L"Windows NT 3.51";
    else if (s.OsMajor == 4)
        name = L"Windows NT 4.0";
    else if (s.OsMajor == 5 && s.OsMinor == 0)
        name = L"Windows 2000";
    else if (s.OsMajor == 5 && s.OsMinor == 1)
        name = L"Windows XP";
    else if (s.OsMajor == 5 && s.OsMinor == 2)
        name = workstation ? L"Windows XP" : L"Windows Server 2003";
    else if (s.OsMajor == 6 && s.OsMinor == 0)
        name = workstation ? L"Windows Vista" : L"Windows Server 2008";
    else if (s.OsMajor == 6 && s.OsMinor == 1)
        name = workstation ? L"Windows 7" : L"Windows Server 2008 R2";
    else if (s.OsMajor == 6 && s.OsMinor == 2)
        name = workstation ? L"Windows 8" : L"Windows Server 2012";
    else if (s.OsMajor == 6 && s.OsMinor == 3)
        name = workstation ? L"Windows 8.1" : L"Windows Server 2012 R2";
    // Unknown versions return empty here, before any service pack text is added.
    if (name.empty())
        return name;
    if (s.OsMajor == 4) {
        // Major version 4 reads the pack from the CSD text rather than from the numeric fields.
        // "Service Pack 6" is matched case-insensitively, its 13-character prefix is skipped, and
        // the result is "Windows NT 4.0 SP6"; text without the phrase gives " RTM".
        const std::size_t at = ToUpper(s.CsdVersion).find(L"SERVICE PACK ");
        return at == std::wstring::npos ? name + L" RTM" : name + L" SP" + Trim(s.CsdVersion.substr(at + 13));
    }
    if (s.ServicePackMajor == 0)
        return name + L" RTM";
    name += L" SP" + std::to_wstring(s.ServicePackMajor);
    if (s.ServicePackMinor != 0)
        name += L"." + std::to_wstring(s.ServicePackMinor);
    return name;
}

std::vector<std::wstring> LogFolderCandidates(const std::wstring& sourceFolder,
                                              const std::wstring& tempFolder,
                                              const std::wstring& programFolder,
                                              const std::wstring& windowsFolder) {
    const std::wstring source = WithoutTrailingBackslash(sourceFolder);
    const bool insideTemp = !tempFolder.empty() && ContainsNoCase(source, tempFolder);
    std::vector<std::wstring> candidates;
    // Containment is a case-insensitive substring test, and an empty temporary folder never
    // matches. Empty entries are skipped but duplicates are kept, so a source inside the temporary
    // folder lists that folder both first and third.
    for (const std::wstring& folder :
         {insideTemp || source.empty() ? tempFolder : source, programFolder, tempFolder, windowsFolder}) {
        if (!folder.empty())
            candidates.push_back(folder);
    }
    return candidates;
}

std::wstring GuiTypeText(const std::wstring& guiTypeSetting, const std::wstring& guiStyle) {
    // The match is exact and case-sensitive; any other spelling yields the style in effect.
    if (guiTypeSetting == L"WIZARD4" || guiTypeSetting == L"WIZARD5" || guiTypeSetting == L"WIZARD6")
        return guiTypeSetting;
    return guiStyle;
}

std::wstring InstallModeText(int mode) {
    switch (mode) {
    case 1:
        return L"Admin install by non-admin; non-admin profile used";
    case 2:
        return L"Admin install by non-admin; admin/provided profile used";
    case 3:
        return L"Admin install by non-admin; shortcuts for all users";
    case 100:
        return L"Admin/Normal install";
    case 101:
        return L"NON-ADMIN INSTALL";
    case 102:
        return L"NON-ADMIN INSTALL (admin treated as non-admin)";
    default:
        return L"Install not allowed (if you see this, there's a bug!)";
    }
}

std::wstring PlainNumber(double value) {
    // Whole values below 1e15 in magnitude print without a point, so 110.0 gives "110". Fractions
    // and larger values use 15 significant digits, so 1.5 gives "1.5" and 1e20 gives "1e+20".
    if (std::fabs(value) < 1e15 && value == std::floor(value)) {
        wchar_t buffer[64];
        std::swprintf(buffer, 64, L"%.0f", value);
        return buffer;
    }
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%.15g", value);
    return buffer;
}

} // namespace zev
