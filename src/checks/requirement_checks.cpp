/*
 * Runs the start-up checks against the live system. Each public function gathers platform facts
 * (Windows version, processor architectures, the UAC policy, memory, screen, drive space, folder
 * writability), hands them to rule functions, and acts on the verdict. A refusal goes through
 * Refuse or EndSetup, which end the run, so code after such a call runs only when the check
 * passed. CheckAdministratorRights settles IsAdmin, ALLOWNONADMIN and the UAC state, which
 * CheckStandardUserInstall then reads, so it must come first. CheckProgramDriveSpace is the only
 * check that can report a failure and still return: it returns true.
 */
#include "checks/requirement_checks.h"

#include "checks/hardware_rules.h"
#include "checks/os_list.h"
#include "checks/prerequisite_checks.h"
#include "checks/rights_rules.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "platform/hardware_info.h"
#include "platform/process.h"
#include "platform/redirection.h"
#include "platform/shell_folders.h"
#include "platform/uac_facts.h"
#include "run/command_line.h"
#include "run/end_setup.h"
#include "run/exit_codes.h"
#include "run/notices.h"
#include "run/texts.h"
#include "system/link_scope_changes.h"
#include "system/user_account_run.h"

namespace zev {

namespace {

constexpr wchar_t kWindowsNotSupported[] = L"Your version of Windows is not supported.";
constexpr wchar_t kAdminRequired[] = L"Administrator account required to install this.";

// Text 53 is the caption shown to the user. The English constant is the reason written for a run
// without windows.
[[noreturn]] void RefuseWindowsVersion(Setup& setup) {
    Refuse(setup, kExitWindowsNotSupported, Text(setup.run, 53), kWindowsNotSupported);
}

// The notice, then a message box that tells the user to ask for a newer setup program.
[[noreturn]] void RefuseNewerWindows(Setup& setup) {
    // The caption is set before ShowNotice so that the notice carries text 53.
    setup.run.TheCaptionLine = Text(setup.run, 53);
    if (MayShowWindows(setup)) {
        ShowNotice(setup);
        ShowMessageBox(
            setup,
            L"Your Operating System is not supported by this installer version. Please check with the "
            L"provider of this program for an update.",
            L"Error");
    } else {
        // Without windows, the reason goes to the return error instead of a message box.
        WriteReturnError(setup, kWindowsNotSupported);
    }
    // The exit code is set before EndSetup, which ends the run and so never returns here.
    setup.run.SetupExitCode = kExitWindowsNotSupported;
    EndSetup(setup);
}

// True when any architecture the platform reports equals "IA64", ignoring case. It is consulted
// only when an exclusion list is set.
bool IsItanium() {
    for (const std::wstring& architecture : platform::ProcessorArchitectures()) {
        if (EqualsNoCase(architecture, L"IA64"))
            return true;
    }
    return false;
}

RequirementWording WordingOf(const Setup& setup) {
    RequirementWording wording;
    // English wording is chosen for language base 100 or 0. Texts 66 and 67 and the locale's
    // decimal separator go into the rule functions' messages.
    wording.english = setup.run.LanguageBase == 100 || setup.run.LanguageBase == 0;
    wording.mustHave = Text(setup.run, 66);
    wording.displayResolution = Text(setup.run, 67);
    wording.decimalSeparator = platform::LocaleDecimalSeparator();
    return wording;
}

// Returns -1 before major version 6. When the shell's answer failed (2), a writable Program Files
// folder counts as an administrator (1). Example: EnableLUA 1, a failed shell answer and a
// writable folder give CombineUacState(1, 1) = 4.
int UacStateOf(const Setup& setup) {
    if (setup.system.OsMajor < 6)
        return -1;
    int userIsAdmin = platform::ShellUserIsAdmin();
    if (userIsAdmin == 2) {
        const std::wstring programFiles = setup.folders.ProgramFilesFolder.empty()
                                              ? platform::SpecialFolderPath(0x26)
                                              : setup.folders.ProgramFilesFolder;
        if (!programFiles.empty() && platform::IsFolderWritable(programFiles))
            userIsAdmin = 1;
    }
    return CombineUacState(platform::EnableLuaPolicy(), userIsAdmin);
}

// Adapts platform::IsFolderWritable to WritableProbe, so that CanInstallWithoutAdmin probes the
// real file system.
class FileSystemWritable : public WritableProbe {
public:
    bool IsFolderWritable(const std::wstring& path) override { return platform::IsFolderWritable(path); }
};

} // namespace

void CheckWindowsVersion(Setup& setup) {
    const SystemInfo& system = setup.system;
    Settings& s = setup.settings;
    // /BYPASSCHECKS skips the newer-than-known check and the exclusion list, but never the refusal
    // below major version 4.
    const bool bypass = HasSwitch(setup.run.CommandLine, L"/BYPASSCHECKS");
    if (system.OsMajor < 4)
        RefuseWindowsVersion(setup);
    if (!s.NOLIMITOS && !bypass && IsNewerThanKnown(system))
        RefuseNewerWindows(setup);
    if (s.INSTALLAS64BIT) {
        // Appending ",ALL32BIT" makes the exclusion list match 32-bit systems. On 64-bit Windows,
        // redirection must both switch off and switch back. When Disable fails, Revert is not
        // called, and the run is refused.
        s.NOINSTALLOS += L",ALL32BIT";
        if (system.Is64BitWindows && !(platform::Redirection::Disable() && platform::Redirection::Revert()))
            Refuse(setup, kExitRedirection,
                   L"Error: 64-Bit file redirection not working correctly. You cannot install this program.",
                   L"64-Bit file redirection is not working correctly.");
    }
    // Component exclusions are merged in before the list is matched, so they refuse the run just
    // as the definition's own do.
    s.NOINSTALLOS = MergeOsLists(s.NOINSTALLOS, ComponentOsLists(setup));
    // An Itanium processor is refused only when the trimmed list is non-empty.
    if (!bypass && !Trim(s.NOINSTALLOS).empty() && (MatchesOsList(s.NOINSTALLOS, system) || IsItanium()))
        RefuseWindowsVersion(setup);
}

void CheckAdministratorRights(Setup& setup) {
    Settings& s = setup.settings;
    SystemInfo& system = setup.system;
    // The lambda defers PrepareUserAccountRun, so the rules call it only when an administrator
    // runs for a standard user under ADMINBYNONADMIN 1.
    const RightsRefusal refusal = ApplyAdministratorRules(
        s, system, HasSwitch(setup.run.CommandLine, L"/BYPASSADMINCHECK"),
        IsDiagnosticMode(setup.run.CommandLine), [&setup] { return PrepareUserAccountRun(setup); });
    // Each refusing case calls Refuse, which ends the run, so the cases need no break.
    switch (refusal) {
    case RightsRefusal::None:
        break;
    case RightsRefusal::Contradiction:
        Refuse(setup, kExitDefinitionError,
               L"ZEVSET.DAT ERROR: You cannot use the BYPASSADMINCHECK:1 setting if you also use the "
               L"ALLOWNONADMIN:1 setting.  If you want to allow a non-admin to install, just use the "
               L"ALLOWNONADMIN:1 setting and remove the BYPASSADMINCHECK:1 setting.");
    case RightsRefusal::AdminRequired:
        Refuse(setup, kExitAdminRequired, Text(setup.run, 64), kAdminRequired);
    case RightsRefusal::RevertFailed:
        Refuse(setup, kExitAdminRequired,
               L"ERROR: An unexpected error occurred trying to run install as an Administrator under your "
               L"Non-Admin (i.e. Standard) account.  Please re-run Setup from within an actual Administrator "
               L"account.  (Revert error: " +
                   std::to_wstring(platform::LastErrorNumber()) + L")",
               L"Administrator account required to install this. (Revert error under non-admin account)");
    }
    // The UAC state is computed after the rules and before ApplyTreatAdminAsNonAdmin, which needs
    // it. That call may clear IsAdmin and set TreatedAsNonAdmin, which DecideInstallMode turns
    // into mode 102, so the two must stay in this order.
    setup.checks.UacState = UacStateOf(setup);
    ApplyTreatAdminAsNonAdmin(s, system, setup.checks.UacState);
    DecideInstallMode(s, system);
}

void CheckHardware(Setup& setup) {
    const std::wstring& commandLine = setup.run.CommandLine;
    // A bypassed or diagnostic run skips every hardware check.
    if (HasSwitch(commandLine, L"/BYPASSCHECKS") || IsDiagnosticMode(commandLine))
        return;
    HardwareFacts facts;
    // When the platform reports no memory figure, memoryTotal keeps its default.
    if (const auto memory = platform::PhysicalMemory())
        facts.memoryTotal = memory->total;
    facts.processorSpeeds = platform::ProcessorSpeeds();
    const platform::ScreenSize screen = platform::PrimaryScreenSize();
    facts.screenWidth = screen.width;
    facts.screenHeight = screen.height;
    facts.colorDepth = platform::ColorDepth();
    // Only the first failing requirement is reported. Its code, its text and its silent reason go
    // straight to Refuse.
    if (const auto refusal = FirstHardwareFailure(setup.settings, facts, WordingOf(setup)))
        Refuse(setup, refusal->code, refusal->text, refusal->silentReason);
}

void CheckStandardUserInstall(Setup& setup) {
    SystemInfo& system = setup.system;
    Folders& f = setup.folders;
    // Applies only to a non-administrator under ALLOWNONADMIN 1, which CheckAdministratorRights
    // has already settled.
    if (setup.settings.ALLOWNONADMIN != 1 || system.IsAdmin)
        return;
    // Scope 2 is set before the verdict is asked for, and it stays set even if the run is then
    // refused.
    system.InstallScope = 2;
    StandardUserFacts facts;
    facts.needsAdminFolders = f.NeedsAdminFolders;
    facts.programFilesFolder = f.ProgramFilesFolder;
    facts.userAppDataFolder = platform::SpecialFolderPath(0x1A);
    FileSystemWritable probe;
    const StandardUserVerdict verdict =
        CanInstallWithoutAdmin(setup.settings, system, setup.run.PackageType, facts, probe);
    if (!verdict.possible)
        Refuse(setup, kExitAdminRequired, Text(setup.run, 64), kAdminRequired);
    // The chosen base folder is kept, and the shortcuts are moved to the current user's scope.
    f.StandardUserBaseFolder = verdict.baseFolder;
    SwitchLinks(setup, LinkScopeDirection::ToCurrentUser);
}

bool CheckProgramDriveSpace(Setup& setup) {
    const std::wstring& requirement = setup.settings.HD;
    const std::wstring& folder = setup.folders.ProgramFolder;
    // A missing HD requirement or an unset program folder counts as no shortage.
    if (requirement.empty() || folder.empty())
        return false;
    std::optional<std::uint64_t> free;
    // The drive is named by the folder's first character. When its space is unknown, the rule gets
    // an empty optional.
    if (const auto space = platform::DriveSpace(folder.front()))
        free = space->free;
    const auto refusal = DiskSpaceFailure(requirement, free, WordingOf(setup));
    if (!refusal)
        return false;
    RunState& run = setup.run;
    run.TheCaptionLine = refusal->text;
    if (MayShowWindows(setup))
        ShowNotice(setup);
    else
        WriteReturnError(setup, refusal->silentReason);
    // A passive or silent run ends here with the rule's code. An interactive run returns true, so
    // the caller can let the user choose another folder.
    if (run.SilentMode > 0) {
        run.SetupExitCode = refusal->code;
        EndSetup(setup);
    }
    return true;
}

} // namespace zev
