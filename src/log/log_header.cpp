/*
 * Writes the log's header in sections: the title and how the run was started, the package,
 * Windows, user and hardware facts, the prerequisite results, and any warnings held back. What
 * follows depends on the kind: an early failure stops there, an install adds the program
 * installation heading and its BEGIN step line, and diagnostic mode adds a block about three DLL
 * files. Prerequisite texts and held warnings are cleared once written, so only the first header
 * of a run carries them.
 */
#include <windows.h>

#include "core/text.h"
#include "log/install_log.h"
#include "log/log_text.h"
#include "platform/file_system.h"
#include "platform/hardware_info.h"
#include "platform/version_info.h"
#include "run/command_line.h"
#include "run/setup.h"

namespace zev {

namespace {

// Returns "True/<size>" when the path has attributes and "False/0" otherwise. The size stays 0 if
// the extended attribute query fails.
std::wstring FileFacts(const std::wstring& path) {
    const auto attributes = platform::FileAttributes(path);
    std::uint64_t size = 0;
    if (attributes) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExW(platform::LongPath(path).c_str(), GetFileExInfoStandard, &data))
            size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return std::wstring(attributes ? L"True" : L"False") + L"/" + std::to_wstring(size);
}

// When BYPASSADMINCHECK is set the header never calls this, so it describes only checked runs.
std::wstring AdminMark(const Setup& setup) {
    if (setup.system.IsAdmin)
        return L" (Admin)";
    return setup.system.TreatedAsNonAdmin ? L" (Admin, but treating as Non-Admin)" : L" (Non-Admin)";
}

// Any value other than 0 or 1, such as -1, is reported as unknown.
std::wstring LoggedOnMark(int isLOAdmin) {
    switch (isLOAdmin) {
    case 0:
        return L" (Non-Admin)";
    case 1:
        return L" (Admin)";
    default:
        return L" (Admin status unknown)";
    }
}

} // namespace

void WriteLogHeader(Setup& setup, LogHeaderKind kind) {
    const Settings& s = setup.settings;
    const RunState& run = setup.run;
    const Folders& f = setup.folders;
    const SystemInfo& system = setup.system;
    const bool diagnostic = IsDiagnosticMode(run.CommandLine);
    auto line = [&](const std::wstring& text) { WriteLogLine(setup, text); };

    line(L"INSTALLATION LOG FILE FOR " + s.NAME + s.VERSION);
    // The diagnostic marker appears only in the full header, not in an early failure's header.
    if (diagnostic && kind == LogHeaderKind::Install)
        line(L"***DIAGNOSTIC MODE***");
    line(L"");
    line(L"Date and time log file started: " + LogTimestamp());
    cVersion version;
    version.FileName(platform::ProgramPath());
    if (version.VersionInfoSuccess)
        line(L"Setup program run-time support (built in) version: " + version.VersionText());
    else
        line(L"Setup program run-time support version: Unknown");
    line(L"");
    if (HasSwitch(run.CommandLine, L"/IU"))
        line(HasSwitch(run.CommandLine, L"/IBS")
                 ? L"Started by the ZEV Setup Internet Update Module (with bootstrapper)"
                 : L"Started by the ZEV Setup Internet Update Module");
    if (HasSwitch(run.CommandLine, L"/PS")) {
        line(L"Run via the patch setup stub");
        line(L"");
    }
    if (HasSwitch(run.CommandLine, L"/BS"))
        line(L"Using the main setup bootstrapper");
    if (run.SilentMode == 1) {
        line(L"SILENT INSTALL!");
        line(L"");
    } else if (run.SilentMode == 2) {
        line(L"VERY SILENT INSTALL!");
        line(L"");
    }

    line(L"**PRELIMINARY INFO**");
    line(L"");
    line(s.UninstallerName.empty() ? L"Uninstall Support: DISABLED" : L"Uninstall Support: ENABLED");
    line(L"Installation Type: " + run.PackageType);
    // This line appears when the install type is Application but the package type differs from it.
    if (run.InstallType == L"Application" && run.PackageType != L"Application")
        line(L"NO VERSIONS FOUND FOR UPGRADING");
    line(L"GUI Type: " + GuiTypeText(s.GUITYPE, run.GuiStyle));
    if (!s.WIZARDLEFTIMAGE.empty())
        line(L"Wizard Left Image: " + s.WIZARDLEFTIMAGE);
    if (!s.WIZARDSMALLIMAGE.empty())
        line(L"Wizard Small Image: " + s.WIZARDSMALLIMAGE);
    line(L"Installation Source: " + run.SourceFolder);
    line(L"Installation Destination: " + f.ProgramFolder);
    line(L"");

    line(L"**WINDOWS INFO**");
    line(L"");
    const std::wstring osName = OsDisplayName(system);
    const std::wstring numbers = std::to_wstring(system.OsMajor) + L"." + std::to_wstring(system.OsMinor) +
                                 L"." + std::to_wstring(system.OsBuild);
    // With a known name the numbers go in brackets, for example "OS Version: <name> (6.1.7601
    // <CsdVersion>)". The CSD text is left out when it is blank.
    if (!osName.empty())
        line(L"OS Version: " + osName + L" (" + numbers +
             (Trim(system.CsdVersion).empty() ? L"" : L" " + system.CsdVersion) + L")");
    else
        line(L"OS Version: " + numbers + L" " + system.CsdVersion);
    line(system.Is64BitWindows ? L"Running Under 64-Bit Windows: Yes" : L"Running Under 64-Bit Windows: No");
    if (ContainsNoCase(s.NOINSTALLOS, L"ALL32BIT"))
        line(L"THIS IS A 64-BIT OS ONLY INSTALL!");
    line(L"Windows folder detected: " + f.WindowsFolder);
    if (system.Is64BitWindows) {
        line(L"System folder detected (64-bit): " + f.SystemFolder);
        line(L"System folder detected (32-bit): " + f.SysWow64Folder);
    } else {
        line(L"System folder detected: " + f.SystemFolder);
    }
    // Falls back to progpath when ProgramFilesFolder is empty, and to "None detected." when both
    // are empty.
    if (!f.ProgramFilesFolder.empty())
        line(L"Program Files folder detected: " + f.ProgramFilesFolder);
    else if (!f.progpath.empty())
        line(L"Program Files folder detected: " + f.progpath);
    else
        line(L"Program Files folder detected: None detected.");
    line(L"");

    line(L"**USER INFO**");
    line(L"");
    if (s.BYPASSADMINCHECK) {
        line(L"Running under account: Unknown (Admin & User Checks Disabled)");
    } else if (system.PlatformId == 2) {
        line(L"Running under account: " + system.ProcessUser + AdminMark(setup));
        line(L"Install started by: " + (system.LoggedOnUser.empty() ? L"Unknown" : system.LoggedOnUser) +
             LoggedOnMark(system.IsLOAdmin));
        line(setup.user.ImpersonationMode ? L"Impersonation Mode: Enabled" : L"Impersonation Mode: Disabled");
    } else {
        line(L"Running under account: N/A (Admin assumed)");
    }
    line(L"Installation Mode: " + InstallModeText(system.UsedInstallMode));
    line(L"");

    line(L"**HARDWARE INFO**");
    line(L"");
    const platform::ScreenSize screen = platform::PrimaryScreenSize();
    line(L"Video resolution: " + std::to_wstring(screen.width) + L"x" + std::to_wstring(screen.height));
    const auto depth = platform::ColorDepth();
    line(depth ? L"Video bit depth: " + std::to_wstring(*depth) : L"Video bit depth: Unknown");
    const std::vector<int> speeds = platform::ProcessorSpeeds();
    if (!speeds.empty()) {
        line(L"CPU # of processors/cores: " + std::to_wstring(speeds.size()));
        int total = 0;
        for (const int speed : speeds)
            total += speed;
        // Speeds are summed. For example, two cores at 2000 and 2400 Mhz log the first as 2000 and
        // the combined figure as 4400.
        if (speeds.size() >= 2) {
            line(L"CPU speed (first processor/core): " + std::to_wstring(speeds.front()) + L" Mhz");
            line(L"CPU speed (all combined): " + std::to_wstring(total) + L" Mhz");
        } else {
            line(L"CPU speed: " + std::to_wstring(total) + L" Mhz");
        }
    } else {
        line(L"CPU # of processors/cores: Unknown");
        line(L"CPU speed: Unknown");
    }
    const wchar_t separator = platform::LocaleDecimalSeparator();
    const std::wstring destination = diagnostic ? f.InitText1 : f.ProgramFolder;
    // The drive letter is the first character of the destination, which is InitText1 in diagnostic
    // mode and the program folder otherwise. It is 'C' when the destination is empty.
    const wchar_t letter = destination.empty() ? L'C' : destination.front();
    const auto disk = platform::DriveSpace(letter);
    line(std::wstring(L"Disk space total (") + letter + L"): " +
         (disk ? SizeText(disk->total, separator) : L"Unknown"));
    line(std::wstring(L"Disk space free (") + letter + L"): " +
         (disk ? SizeText(disk->free, separator) : L"Unknown"));
    const auto memory = platform::PhysicalMemory();
    line(L"Physical memory total: " +
         (memory ? SnapMemoryText(SizeText(memory->total, separator), separator) : L"Unknown"));
    line(L"Physical memory free: " + (memory ? SizeText(memory->available, separator) : L"Unknown"));
    line(L"");

    if (!s.CustomPrerequisites.empty()) {
        line(L"**CUSTOM PREREQUISITE CHECK RESULTS**");
        // Each result goes into the first log of the run only.
        for (Prerequisite& prerequisite : setup.checks.Prerequisites) {
            if (prerequisite.LogText.empty())
                continue;
            line(L"");
            for (const std::wstring& text :
                 Split(ReplaceAllNoCase(prerequisite.LogText, L"\r\n", L"\n"), L'\n'))
                line(text);
            prerequisite.LogText.clear();
        }
        line(L"");
    }

    // Warnings of a run without windows that came before the log was open.
    if (!run.HeldLogWarnings.empty()) {
        for (const std::wstring& warning : run.HeldLogWarnings)
            line(warning);
        line(L"");
        // The list is cleared only after it has been written, so a later header in the same run
        // does not repeat it.
        setup.run.HeldLogWarnings.clear();
    }

    if (kind == LogHeaderKind::EarlyFailure)
        return;
    // An install header ends with the BEGIN step line, whose timestamp comes from WriteStepLine.
    if (!diagnostic) {
        line(L"**PROGRAM INSTALLATION**");
        line(L"");
        WriteStepLine(setup, L" - BEGIN Program Installation");
        line(L"");
        return;
    }
    // Reached only in diagnostic mode with an Install header, and this block ends the diagnostic
    // log.
    line(L"*DLL INFORMATION*");
    line(L"GIF89.DLL in System Folder: " + FileFacts(JoinPath(f.SystemFolder, L"Gif89.dll")));
    line(L"psapi.dll in System Folder: " + FileFacts(JoinPath(f.SystemFolder, L"psapi.dll")));
    line(L"psapi.dll in Source Folder: " +
         FileFacts(JoinPath(WithoutTrailingBackslash(run.SourceFolder), L"psapi.dll")));
    line(L"");
    line(L"END DIAGNOSTIC MODE LOG FILE");
}

} // namespace zev
