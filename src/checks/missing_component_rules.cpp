/*
 * Turns a failed prerequisite into the MissingRequirement members that the missing-component
 * window and the downloader read, and makes the small decisions and texts around it.
 * PrepareRequirement first asks BitnessStop for a stop. It then copies the prerequisite's fields,
 * swaps service tokens for addresses under facts.serviceAddress, picks the plain or 64-bit
 * downloader name and moves the download mode to 2 where no downloader can serve. It also rewrites
 * the prerequisite's own downloader names, so the caller's list changes. ChooseRunFile makes the
 * same choice for included installer commands, which RunCommands splits at "<RUN>". WindowMode,
 * NeedsElevation and AdjustForNoElevation decide from the system and account state how the
 * requirement is offered.
 */
#include "checks/missing_component_rules.h"

#include "core/text.h"

namespace zev {

namespace {

// Case-insensitive: the value is upper-cased before the search, so the token counts in any case
// and anywhere in the value.
bool HasToken(const std::wstring& value) {
    return ToUpper(value).find(kServiceToken) != std::wstring::npos;
}

// Only these flags get bitness stops, the version-based downloader name, the separate list file
// and the exit-code choice between plain and 64-bit names below.
bool IsBitnessFlag(const Prerequisite& p) {
    return p.SpecialFlag == 2 || p.SpecialFlag == 3;
}

// The version that goes into the downloader name, and whether a second service-pack download must
// follow the base one.
struct AccessVersion {
    std::wstring version;
    bool servicePackFollowUp = false;
};

// Starts from the "/VERSION:" option of the first check program and lets a non-blank reported
// version override it. Example: a check command "check.exe /version:2013 /q" gives "2013". A
// reported "2010sp1b" gives "2010" with a follow-up, so the downloader later gets a second "/DL:".
AccessVersion AccessVersionOf(const Prerequisite& p, const std::wstring& reported) {
    AccessVersion result;
    if (!p.CheckPrograms.empty()) {
        const std::wstring upper = ToUpper(p.CheckPrograms[0]);
        const std::size_t at = upper.find(L"/VERSION:");
        if (at != std::wstring::npos) {
            // Nine is the length of "/VERSION:", so start is the first character after the colon.
            const std::size_t start = at + 9;
            // Without a later "/" the rest of the command is the version.
            result.version = Trim(upper.substr(start, upper.find(L'/', start) - start));
        }
    }
    // Trimmed and upper-cased first, so the two special spellings match whatever their case or
    // surrounding blanks.
    const std::wstring given = ToUpper(Trim(reported));
    if (!given.empty()) {
        result.version = given;
        if (given == L"2010SP1A") {
            result.version = L"2010SP1";
        } else if (given == L"2010SP1B") {
            result.version = L"2010";
            result.servicePackFollowUp = true;
        }
    }
    return result;
}

// Example: " ACCESS2013 " gives "reqaccess2013", to which callers add ".html" or "-64.html".
std::wstring PageName(const std::wstring& downloaderName) {
    return L"req" + ToLower(Trim(downloaderName));
}

} // namespace

// Only prerequisites with flag 2 or 3 map their first check's exit code to a stop. Codes 2 and 3
// give None here, because PrepareRequirement handles them by choosing a downloader name.
RequirementStop BitnessStop(const Prerequisite& p) {
    if (!IsBitnessFlag(p))
        return RequirementStop::None;
    switch (p.FirstCheckExitCode) {
    case 1:
        return RequirementStop::Needs32Bit;
    case 4:
        return RequirementStop::Needs64Bit;
    case 5:
        return RequirementStop::ServicePack;
    default:
        return RequirementStop::None;
    }
}

// Order matters. Bitness stops are tested before action 0, so a flag-2 or flag-3 prerequisite
// stops even with action 0. Later steps overwrite RequirementDownload, and the last one wins:
// action 4 always ends as download 4, unless step 8 has already returned Missing.
RequirementStop PrepareRequirement(Prerequisite& p, int number, const RequirementFacts& facts,
                                   MissingRequirement& r) {
    if (const RequirementStop stop = BitnessStop(p); stop != RequirementStop::None)
        return stop;
    if (p.Action == 0)
        return RequirementStop::None;
    // 1.
    r.RequirementProgram = p.Name;
    // The download mode starts as the action and is changed by steps 6, 7, 8 and 11.
    r.RequirementDownload = p.Action;
    r.RequirementLongerWait = p.DownloaderLongerWait;
    r.RequirementWebpage = p.WebPage;
    r.RequirementWebpage64 = p.WebPage64;
    // 2. The runtime of the version the check program named.
    AccessVersion access;
    if (IsBitnessFlag(p)) {
        // With neither a "/VERSION:" option nor a reported version, the version is empty and the
        // names become plain "ACCESS" and "ACCESS-64".
        access = AccessVersionOf(p, facts.accessVersion);
        // The names are written back into the prerequisite, so a later call sees the resolved name
        // and no longer finds the token.
        if (HasToken(p.DownloaderName))
            p.DownloaderName = L"ACCESS" + access.version;
        if (HasToken(p.DownloaderName64))
            p.DownloaderName64 = L"ACCESS" + access.version + L"-64";
    }
    // 3.
    r.RequirementIUFile = p.DownloaderFile;
    // Bitness prerequisites use their own list file on the service. All others share
    // reqlinks2.dat, the file the installer prerequisite built below also uses.
    if (HasToken(p.DownloaderFile))
        r.RequirementIUFile = facts.serviceAddress + (IsBitnessFlag(p) ? L"reqlinks3.dat" : L"reqlinks2.dat");
    // 4.
    if (HasToken(p.WebPage) && !p.DownloaderName.empty())
        r.RequirementWebpage = facts.serviceAddress + PageName(p.DownloaderName) + L".html";
    // The 64-bit page prefers the 64-bit downloader name and otherwise derives "-64.html" from the
    // plain one.
    if (HasToken(p.WebPage64)) {
        if (!p.DownloaderName64.empty())
            r.RequirementWebpage64 = facts.serviceAddress + PageName(p.DownloaderName64) + L".html";
        else if (!p.DownloaderName.empty())
            r.RequirementWebpage64 = facts.serviceAddress + PageName(p.DownloaderName) + L"-64.html";
    }
    // 5.
    r.RequirementIUName =
        facts.is64BitWindows && !p.DownloaderName64.empty() ? p.DownloaderName64 : p.DownloaderName;
    // This 1-based position lets the stops and the re-evaluation find the prerequisite again in
    // the list.
    r.RequirementNumber = number;
    // 6.
    if (facts.is64BitWindows && !p.WebPage64.empty() && p.DownloaderName64.empty())
        r.RequirementDownload = 2;
    // 7.
    if (!facts.isAdmin && facts.allowNonAdmin && facts.osMajor < 6)
        r.RequirementDownload = 2;
    // 8.
    if (p.DownloaderName.empty() || p.DownloaderFile.empty()) {
        // A prerequisite the downloader cannot fetch falls back to its web page. Without a page,
        // only action 4, which brings its own installers, goes on; every other action stops as
        // Missing.
        if (!p.WebPage.empty())
            r.RequirementDownload = 2;
        else if (p.Action != 4)
            return RequirementStop::Missing;
    }
    // 10.
    if (IsBitnessFlag(p)) {
        // Exit code 2 forces the plain name even on 64-bit Windows and drops the 64-bit page,
        // while 3 forces the 64-bit name. The follow-up adds a second "/DL:", so
        // DownloaderArguments then adds "/RMODE".
        if (p.FirstCheckExitCode == 2 && !p.DownloaderName.empty()) {
            r.RequirementIUName = p.DownloaderName;
            r.RequirementWebpage64.clear();
            if (access.servicePackFollowUp)
                r.RequirementIUName += L" /DL:ACCESS2010SP1";
        } else if (p.FirstCheckExitCode == 3 && !p.DownloaderName64.empty()) {
            r.RequirementIUName = p.DownloaderName64;
            if (access.servicePackFollowUp)
                r.RequirementIUName += L" /DL:ACCESS2010SP1-64";
        }
    }
    // 11.
    if (p.Action == 4)
        r.RequirementDownload = 4;
    return RequirementStop::None;
}

// Runs only for special flag 1 on major version 5. The name enters the prerequisite's Requires at
// most once, so a second call returns empty. A new prerequisite is returned only when no entry in
// the whole list has that name.
std::optional<Prerequisite> WindowsInstallerRequirement(Prerequisite& p, const std::vector<Prerequisite>& all,
                                                        const RequirementFacts& facts) {
    constexpr wchar_t kName[] = L"Windows Installer 3.0";
    if (p.SpecialFlag != 1 || facts.osMajor != 5)
        return std::nullopt;
    for (const std::wstring& entry : p.Requires) {
        if (ToUpper(entry) == L"WINDOWS INSTALLER 3.0")
            return std::nullopt;
    }
    // The list holds at most 18 entries; the first empty place takes the name.
    bool placed = false;
    for (std::wstring& entry : p.Requires) {
        if (entry.empty()) {
            entry = kName;
            placed = true;
            break;
        }
    }
    // With no empty place and 18 entries already, neither the name nor the new prerequisite is
    // added.
    if (!placed) {
        if (p.Requires.size() >= 18)
            return std::nullopt;
        p.Requires.push_back(kName);
    }
    for (const Prerequisite& other : all) {
        if (EqualsNoCase(other.Name, kName))
            return std::nullopt;
    }
    Prerequisite installer;
    installer.Name = kName;
    // The new prerequisite counts as present when msi.dll in the system folder passes the ">=3.0"
    // file test. It is offered with action 3 and downloader name MSI31 from the shared list file.
    installer.FileTests.push_back(facts.systemFolder + L"\\msi.dll>=3.0");
    installer.Action = 3;
    installer.DownloaderName = L"MSI31";
    installer.DownloaderFile = facts.serviceAddress + L"reqlinks2.dat";
    return installer;
}

// For bitness prerequisites the first check's exit code decides, as in PrepareRequirement. Other
// prerequisites take the 64-bit file on 64-bit Windows. A chosen 64-bit file is also copied into
// RunFile, because RunPreinstallPrograms reads RunFile.
void ChooseRunFile(Prerequisite& p, bool is64BitWindows, MissingRequirement& r) {
    // A prerequisite without an installer for this computer must not inherit the previous one's.
    r.RequirementRunFile.clear();
    if (IsBitnessFlag(p)) {
        if (p.FirstCheckExitCode == 2 && !p.RunFile.empty()) {
            r.RequirementRunFile = p.RunFile;
            p.RunFile64.clear();
        } else if (p.FirstCheckExitCode == 3) {
            if (!p.RunFile64.empty()) {
                r.RequirementRunFile = p.RunFile64;
                p.RunFile = p.RunFile64;
            } else if (!p.RunFile.empty()) {
                r.RequirementRunFile = p.RunFile;
            }
        }
        // Any exit code other than 2 or 3 leaves the run file empty.
        return;
    }
    if (is64BitWindows && !p.RunFile64.empty()) {
        r.RequirementRunFile = p.RunFile64;
        p.RunFile = p.RunFile64;
    } else if (!p.RunFile.empty()) {
        r.RequirementRunFile = p.RunFile;
    }
}

// Mode 3 needs both a connection and the downloader file, or it falls back to 2. Mode 1 becomes 3
// only on a "LAN" connection with the downloader present, and 2 otherwise. Example: download 1,
// online over another connection type, downloader present, gives 2.
int WindowMode(int download, bool online, const std::wstring& connectionType, bool downloaderPresent) {
    if (download == 3 && (!online || !downloaderPresent))
        return 2;
    if (download == 1)
        return downloaderPresent && online && connectionType == L"LAN" ? 3 : 2;
    return download;
}

bool NeedsElevation(int osMajor, bool isAdmin, int uacState) {
    return osMajor >= 6 && (!isAdmin || uacState == 0 || uacState == 3 || uacState == 6);
}

// True, the stop, only for a standard user on major version 6 or later with UAC state 0, whose
// download mode would need an install (not 0 or 2), and with no web page. With a page the mode
// turns to 2 and false lets the caller go on.
bool AdjustForNoElevation(int osMajor, bool isAdmin, int uacState, MissingRequirement& r) {
    if (osMajor <= 5 || isAdmin || uacState != 0 || r.RequirementDownload == 0 || r.RequirementDownload == 2)
        return false;
    if (r.RequirementWebpage.empty())
        return true;
    r.RequirementDownload = 2;
    return false;
}

// Example: list "L" with names "A /DL:B" gives "/URL:L /RMODE /DL:A /DL:B"; a single name "A"
// gives "/URL:L /DL:A".
std::wstring DownloaderArguments(const std::wstring& listAddress, const std::wstring& names) {
    const bool several = names.find(L"/DL:") != std::wstring::npos;
    return L"/URL:" + listAddress + (several ? L" /RMODE /DL:" : L" /DL:") + names;
}

std::vector<std::wstring> RunCommands(const std::wstring& runFile) {
    std::vector<std::wstring> commands;
    std::size_t start = 0;
    const std::wstring upper = ToUpper(runFile);
    for (;;) {
        const std::size_t at = upper.find(L"<RUN>", start);
        // When no separator is left, npos as the length takes the rest of the string.
        const std::wstring command = Trim(runFile.substr(start, at == std::wstring::npos ? at : at - start));
        if (!command.empty())
            commands.push_back(command);
        if (at == std::wstring::npos)
            break;
        start = at + 5;
    }
    return commands;
}

// The 64-bit page wins only on 64-bit Windows and only when it is set. Otherwise the plain page is
// used, which may be empty.
std::wstring RequirementPage(const MissingRequirement& r, bool is64BitWindows) {
    if (is64BitWindows && !r.RequirementWebpage64.empty())
        return r.RequirementWebpage64;
    return r.RequirementWebpage;
}

// The log line used after the window or after a failed install attempt. MissingLogText below is
// the line of the plain Missing stop.
std::wstring NotInstalledText(const std::wstring& name) {
    return L"A required component, " + name +
           L", does not exist on the machine and was not installed. Therefore program installation cannot "
           L"proceed and will now end.";
}

std::wstring MissingLogText(const std::wstring& name) {
    return L"A required component, " + name +
           L", does not exist on the machine. Therefore program installation cannot proceed and will now "
           L"end.";
}

std::wstring MissingSilentReason(const std::wstring& name) {
    return name + L" is required but has not been installed on this system.";
}

// Each stop yields a notice, a silent-run reason and a log line. The service-pack stop has an
// empty notice, so no notice is shown for it. None and Missing give all three empty.
BitnessStopTexts BitnessTexts(RequirementStop stop, const std::wstring& name) {
    switch (stop) {
    case RequirementStop::Needs32Bit:
        return {
            L"This program requires 32-bit " + name +
                L". You have 64-bit versions of Microsoft Office product(s) or the Access Runtime "
                L"installed.  This program requires the 32-bit version of Office or the Access Runtime. By "
                L"Microsoft design, 32-bit versions cannot co-exist with 64-bit versions of these products. "
                L"Microsoft generally recommends that most users not install 64-bit Office products "
                L"because of these compatibility issues. You will need to uninstall 64-bit Office/Access "
                L"Runtime in order to proceed.",
            L"32-bit " + name +
                L" is required, but a 64-bit version of Office or Acccess Runtime is installed.",
            L"This program requires 32-bit " + name +
                L". A 64-bit version of MS Office or the Access Runtime is installed. This program requires "
                L"the 32-bit version of Office or the Access Runtime. Program installation cannot proceed "
                L"and will now end."};
    case RequirementStop::Needs64Bit:
        return {
            L"This program requires 64-bit " + name +
                L". You have 32-bit versions of Microsoft Office product(s) or the Access Runtime "
                L"installed. This program requires the 64-bit version of Office or the Access Runtime. By "
                L"Microsoft design, 64-bit versions cannot co-exist with 32-bit versions of these products. "
                L"You will need to uninstall 32-bit Office and/or Access Runtime in order to proceed.",
            L"64-bit " + name +
                L" is required, but a 32-bit version of Office or Acccess Runtime is installed.",
            L"This program requires 64-bit " + name +
                L". A 32-bit version of MS Office or the Access Runtime is installed. This program requires "
                L"the 64-bit version of Office or the Access Runtime. Program installation cannot proceed "
                L"and will now end."};
    case RequirementStop::ServicePack:
        return {
            L"", L"A Microsoft Office Service Pack is required to install.",
            L"A Microsoft Office Service Pack is required to install. Program installation cannot proceed "
            L"and will now end."};
    default:
        return {};
    }
}

} // namespace zev
