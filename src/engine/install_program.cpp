/*
 * Runs the whole install in a fixed order of numbered phases and undoes it when one fails.
 * InstallProgram builds a Sequence over the shared Setup and calls Run. Run opens the log, puts
 * the chosen folder into the lists and recovers an interrupted run. It then handles preinstall
 * programs, the upgrade, files, links, registry, permissions, the uninstall entry and file, tasks
 * and run programs. A failure goes through EndAfterInstallFailure, which logs it and calls
 * UndoInstall. That runs the installed uninstaller once the uninstall file exists and the run
 * succeeds, else RollbackInstall. Setup then ends with the given exit code.
 */
#include "engine/install_program.h"

#include <windows.h>

#include <shlobj.h>

#include "checks/missing_components.h"
#include "core/setup_error.h"
#include "core/text.h"
#include "engine/backups.h"
#include "engine/copy_files.h"
#include "engine/in_use_replacement.h"
#include "engine/program_folder.h"
#include "engine/progress.h"
#include "engine/restore_point.h"
#include "engine/run_and_wait.h"
#include "engine/running_processes.h"
#include "engine/security_passes.h"
#include "engine/task_passes.h"
#include "engine/uninstaller_program.h"
#include "engine/upgrade.h"
#include "log/install_log.h"
#include "log/install_log_lines.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/redirection.h"
#include "platform/registry.h"
#include "run/command_line.h"
#include "run/end_setup.h"
#include "run/exit_codes.h"
#include "run/notices.h"
#include "run/registry_views.h"
#include "run/texts.h"
#include "system/file_associations.h"
#include "system/install_journal_file.h"
#include "system/install_phases.h"
#include "system/manifest_check.h"
#include "system/run_programs.h"
#include "system/trusted_locations.h"

namespace zev {

namespace {

// Its presence in the 32-bit view of HKLM sets BuilderInstalled, which makes RestorePoint skip
// unless /SRY or the forced restore point says otherwise.
constexpr wchar_t kBuilderKey[] = L"SOFTWARE\\ZEV Setup";

class Sequence {
public:
    // Holds references into the one Setup, so every phase reads and changes the same settings and
    // run state.
    explicit Sequence(Setup& setup) : setup_(setup), s_(setup.settings), run_(setup.run) {}
    void Run();

private:
    // Only a 64-bit install on 64-bit Windows switches redirection. Otherwise Disable and Enable
    // do nothing and log nothing.
    bool SwitchesRedirection() const { return s_.INSTALLAS64BIT && setup_.system.Is64BitWindows; }
    void DisableRedirection(const wchar_t* line = L" - DISABLE 64-BIT File Redirection");
    void EnableRedirection();
    void RestorePoint();
    void RegistryPhase();
    void OpenProgramLevel();
    void EndRestorePointPhase();
    [[noreturn]] void ProgramFolderFailed();

    Setup& setup_;
    Settings& s_;
    RunState& run_;
};

void Sequence::DisableRedirection(const wchar_t* line) {
    if (!SwitchesRedirection())
        return;
    Step(setup_, line);
    // A failure to switch is logged and the install goes on.
    Step(setup_, platform::Redirection::Disable()
                     ? L" - 64-BIT File Redirection disabled"
                     : L" - ERROR: Redirection NOT disabled - this is going to be a "
                       L"serious problem...");
}

void Sequence::EnableRedirection() {
    if (!SwitchesRedirection())
        return;
    Step(setup_, L" - RE-ENABLE 64-BIT File Redirection");
    Step(setup_, platform::Redirection::Revert() ? L" - 64-BIT File Redirection re-enabled"
                                                 : L" - ERROR: Redirection NOT re-enabled - this could cause "
                                                   L"problems...");
}

void Sequence::RestorePoint() {
    const SystemInfo& system = setup_.system;
    // Later tests override earlier ones. The setting comes first, then the builder or /SRN, then
    // /SRY or the forced point, and last the version check. Windows 2000 (5.0) with /SRY is still
    // skipped.
    bool skip = s_.NOSYSTEMRESTORE;
    if (setup_.install.BuilderInstalled || HasSwitch(run_.CommandLine, L"/SRN"))
        skip = true;
    if (HasSwitch(run_.CommandLine, L"/SRY") || setup_.install.ForceRestorePoint)
        skip = false;
    if (system.OsMajor < 5 || (system.OsMajor == 5 && system.OsMinor == 0))
        skip = true;
    if (skip) {
        ProgressStep(setup_);
        return;
    }
    const std::wstring description = s_.NAME + s_.VERSION + L" Install";
    Step(setup_, L" - Create Restore Point: " + description);
    if (s_.SHOWPROGRESSBAR) {
        ProgressStep(setup_);
        Sleep(300);
        platform::PumpWindowMessages();
    }
    if (BeginRestorePoint(setup_, description)) {
        Step(setup_, L" - Restore Point created successfully");
        // Windows 8 is version 6.2, so any 6.x from 6.2 up and any later major version get the
        // note.
        const bool windows8 = system.OsMajor > 6 || (system.OsMajor == 6 && system.OsMinor >= 2);
        if (windows8)
            Step(setup_,
                 L" - Note: On Windows 8 or greater OS's, a restore point might not actually have been "
                 L"created despite what it says above if a restore point had already been created on the "
                 L"system within the previous 24 hours. This is 'by design' functionality of these OS's.");
    } else {
        Step(setup_, L" - Restore Point creation failed (okay for non-Admins)");
    }
}

void Sequence::RegistryPhase() {
    // The 64-bit view needs all three conditions: a 64-bit install, 64-bit registry processing and
    // 64-bit Windows.
    if (s_.INSTALLAS64BIT && s_.PROCESSREGISTRYAS64BIT && setup_.system.Is64BitWindows)
        RegistryView64(setup_);
    else
        RegistryView32(setup_);
    Step(setup_, L" - BEGIN Processing Registry");
    Step(setup_, setup_.run.CurrentRegistryView == RegistryView::View64
                     ? L" - Processing Registry as 64-Bit"
                     : L" - Processing Registry as 32-Bit");
    ProcessRegistry(setup_);
    Step(setup_, L" - END Processing Registry");
    BlankLine(setup_);
    SelectRegistryView(setup_);
}

void Sequence::OpenProgramLevel() {
    Step(setup_, L" - BEGIN OpenProgram requestedExecutionLevel Processing");
    // Without an OPENPROGRAM the level stays empty, so the missing-level warning is logged as
    // well.
    const std::wstring level =
        s_.OPENPROGRAM.empty() ? L"" : ReadRequestedExecutionLevel(OpenProgramPath(s_.OPENPROGRAM));
    if (!level.empty()) {
        Step(setup_, L" - OpenProgram's detected requestedExecutionLevel: " + level);
    } else {
        Step(setup_, L" - OpenProgram's detected requestedExecutionLevel: None detected");
        BlankLine(setup_);
        Step(
            setup_,
            L" - WARNING: The lack of a requestedExecutionLevel in a manifest signifies that your program "
            L"may "
            L"not be fully Windows Vista/7 aware and thus may not operate as expected on Vista/7 (or greater "
            L"OS). It should install fine, but you may want to make sure your program operates as you expect "
            L"it to on these OS's.");
        BlankLine(setup_);
    }
    // A manifest that asks for admin or highestAvailable, in any letter case, turns on
    // REQUIRESELEVATEDADMIN. This step never turns it off.
    if (!s_.REQUIRESELEVATEDADMIN &&
        (EqualsNoCase(level, L"requireAdministrator") || EqualsNoCase(level, L"highestAvailable"))) {
        s_.REQUIRESELEVATEDADMIN = true;
        Step(setup_,
             L" - Because the requestedExecutionLevel specifies needing admin or highestavailable, the "
             L"program has been changed to be run as an elevated admin");
    }
    Step(setup_, L" - END OpenProgram requestedExecutionLevel Processing");
    BlankLine(setup_);
}

void Sequence::EndRestorePointPhase() {
    // Nothing is finalized unless a restore point was attempted.
    if (!setup_.install.RestorePointAttempted)
        return;
    Step(setup_, L" - Finalize Restore Point: " + s_.NAME + s_.VERSION + L" Install");
    if (EndRestorePoint(setup_)) {
        Step(setup_, L" - Restore Point finalization succeeded");
        const SystemInfo& system = setup_.system;
        if (system.OsMajor > 6 || (system.OsMajor == 6 && system.OsMinor >= 2))
            Step(setup_,
                 L" - Note: On Windows 8 or greater OS's, a restore point might not actually have been "
                 L"created despite what it says above if a restore point had already been created on the "
                 L"system within the previous 24 hours. This is 'by design' functionality of these OS's.");
    } else {
        Step(setup_, L" - Restore Point finalization failed (okay for non-Admins)");
    }
    BlankLine(setup_);
}

void Sequence::ProgramFolderFailed() {
    // The error comes from the current exception, so this must run inside the catch of
    // InsertProgramFolder. The log is closed before Refuse ends the run.
    const ErrorReport error = CurrentError();
    WriteCriticalErrorBlock(setup_, error.number, error.description);
    CloseInstallLog(setup_);
    Refuse(setup_, kExitProgramFolders,
           L"Setup error: An error occurred while working with the folders on your computer (programpaths "
           L"error). "
           L"Setup has been aborted.",
           L"An error occurred while working with the folders on your computer (programpaths error).");
}

void Sequence::Run() {
    InstallState& install = setup_.install;
    // 1. The classic window and the windowless runs show no progress bar.
    install.InstallInProgress = true;
    // The progress bar is turned off before anything shows it, for runs without the wizard window.
    if (!run_.WizardLoaded)
        s_.SHOWPROGRESSBAR = false;
    install.CancelAllowed = true;
    install.UninstallInfoWritten = false;

    // 2.
    OpenInstallLog(setup_);
    WriteLogHeader(setup_, LogHeaderKind::Install);

    // 3. File types become registry statements, carried out with the definition's own.
    AppendAssociationStatements(s_.FileAssociations, setup_.system.IsAdmin, s_.Registry);

    // 4. The chosen folder goes into every list.
    Step(setup_, L" - BEGIN inserting the user chosen program path into the ZEVset.dat file");
    try {
        // Any exception here ends setup before the recovery step and before any file is touched.
        InsertProgramFolder(s_, setup_.folders.ProgramFolder, setup_.folders.SystemFolder);
    } catch (...) {
        ProgramFolderFailed();
    }
    Step(setup_, L" - END inserting the user chosen program path into the ZEVset.dat file");
    BlankLine(setup_);

    // A run of this package that was killed is undone before this one changes anything.
    if (!RecoverInterruptedInstall(setup_))
        EndAfterInstallFailure(setup_, kExitCopyFailed, 57,
                               L"An unfinished install of this package could not be rolled back");

    // 5 to 7: the running-process check of patches and upgrades sees the real file system.
    DisableRedirection();
    // Only patch installs, upgrades included, check running processes.
    if (run_.InstallType == L"Patch")
        CheckRunningProcesses(setup_);
    EnableRedirection();

    // 8, 9.
    RegistryView32(setup_);
    // Read in the 32-bit view just before RestorePoint uses it; the view is reset right after.
    install.BuilderInstalled =
        platform::RegistryKeyExists(HKEY_LOCAL_MACHINE, kBuilderKey, RegistryView::View32);
    SelectRegistryView(setup_);
    RestorePoint();

    // 10, 11.
    DisableRedirection();
    ProgressStep(setup_);
    RunPreinstallPrograms(setup_);

    // 12.
    if (setup_.checks.AccessTrustedLocationWanted) {
        // One call per listed version key.
        for (const wchar_t* version : {L"12.0", L"14.0", L"15.0", L"16.0", L"17.0", L"18.0"})
            AddAccessTrustedLocations(setup_, version);
        BlankLine(setup_);
        Step(setup_, L" - Added Access Trusted Location info for all versions from 2007 and greater to be "
                     L"installed during Registry operations later.");
        BlankLine(setup_);
    }

    // 13 to 20. An upgrade saves the files it carries and removes the earlier version.
    RecoverInterruptedUpgrade(setup_);
    // Mutually exclusive: installing as a patch is an upgrade for a full package and a patch
    // proper only for a patch package.
    const bool upgrade = run_.InstallType == L"Patch" && run_.PackageType != L"Patch";
    const bool patchPackage = run_.InstallType == L"Patch" && run_.PackageType == L"Patch";
    if (upgrade)
        PreinstallUpgrade(setup_);
    else
        ProgressStep(setup_);

    // From the first folder or file of this install on, every change is journaled until the uninstall
    // file holds it (an upgrade's earlier version is gone by now, and its carried files have their own
    // list).
    OpenInstallJournal(setup_);

    // 21 to 23: the uninstaller, the kept setup program and the update module join the install list. A
    // patch shares the patched program's uninstaller.
    if (patchPackage && !s_.UninstallerName.empty() && !run_.Old.OldUninstallerPath.empty())
        s_.UninstallerName = platform::NameOf(run_.Old.OldUninstallerPath);
    if (!s_.UninstallerName.empty())
        PrepareUninstallerEntry(setup_);
    if (run_.PackageType != L"Patch")
        KeepSetupProgram(setup_);
    AddInternetUpdater(setup_);

    // 24, 25. The files.
    ProgressStep(setup_);
    Step(setup_, L" - BEGIN Copying Files");
    // Only FilePhaseFailure is caught here. It ends setup through the failure path with the
    // entry's own error; other exceptions pass on.
    try {
        CopyFiles(setup_);
    } catch (const FilePhaseFailure& failure) {
        EndAfterInstallFailure(setup_, kExitCopyFailed, failure.error.number, failure.error.description);
    }
    // The registry view and redirection are restored before the abort check, so the early return
    // leaves both as they were.
    SelectRegistryView(setup_);
    EnableRedirection();
    if (install.ExistingFilesAbort) {
        // Cleared before returning so a later attempt in this run does not see it. The exit code
        // was already set by CopyFiles.
        install.ExistingFilesAbort = false;
        // The files found there stopped the install before it changed anything (or it was rolled back):
        // nothing is left to undo, and the folder keeps only what it held.
        EndInstallJournal(setup_);
        if (setup_.ui.closeInstallingMessage)
            setup_.ui.closeInstallingMessage();
        CloseInstallLog(setup_);
        // An interactive run throws away the log of an attempt that changed nothing; a silent run
        // keeps it.
        if (run_.SilentMode == 0)
            DiscardInstallLog(setup_);
        if (!install.UninstallerTempCopy.empty())
            platform::DeleteFilePath(install.UninstallerTempCopy);
        install.DoingTheInstall = false;
        install.InstallInProgress = false;
        return;
    }

    // 26.
    Step(setup_, L" - END Copying Files");
    BlankLine(setup_);
    DisableRedirection(L" - DISABLE 64-BIT File Redirection (again)");
    ProgressStep(setup_);

    // 27.
    if (upgrade)
        PostcopyUpgrade(setup_);

    // 28.
    Step(setup_, L" - BEGIN Getting the Uninstall File Path");
    DetermineUninstallFilePath(setup_);
    Step(setup_, L" - END Getting the Uninstall File Path");
    BlankLine(setup_);

    // 29.
    if (patchPackage)
        SpecialPatchProcessing(setup_);

    // 30.
    ProgressStep(setup_);
    // Cancel is refused from here until the uninstall file is written. Rights, tasks, links,
    // registry and the uninstall entry change in between.
    install.CancelAllowed = false;

    // 31 to 33. User rights, the patch's uninstall link, then the scheduled tasks made or removed before
    // the links point at them.
    ModifyRightsPass(setup_);
    if (patchPackage && !s_.UninstallerName.empty())
        AddPatchUninstallLink(setup_);
    TaskCreateDeletePhase(setup_);

    // 34. Shortcuts.
    Step(setup_, L" - BEGIN Processing Links");
    ProcessLinks(setup_);
    BlankLine(setup_);
    Step(setup_, L" - END Processing Links");
    BlankLine(setup_);
    platform::PumpWindowMessages();

    // 35. Registry.
    RegistryPhase();

    // 36. Security permissions.
    SecurityPermissionsPass(setup_);
    platform::PumpWindowMessages();

    // 37. The entry in the list of installed programs.
    Step(setup_, L" - BEGIN Putting Uninstall info in Add/Remove Programs");
    RegisterForUninstall(setup_);
    Step(setup_, L" - END Putting Uninstall info in Add/Remove Programs");
    BlankLine(setup_);

    // 38.
    OpenProgramLevel();

    // 39.
    Step(setup_, L" - BEGIN Writing Uninstall Info File");
    WriteUninstallFile(setup_);
    // The journal ends as soon as the uninstall file is written, because that file now holds every
    // change.
    EndInstallJournal(setup_);
    Step(setup_, L" - END Writing Uninstall Info File");
    BlankLine(setup_);
    ProgressStep(setup_);
    install.CancelAllowed = true;
    // From here on UndoInstall can hand the undo to the installed uninstaller.
    install.UninstallInfoWritten = true;

    // 40. Tasks run now, once the uninstaller knows about everything.
    TaskRunPass(setup_);

    // 41.
    Step(setup_, L" - BEGIN Processing Run Program items");
    RunPrograms(setup_);
    Step(setup_, L" - END Processing Run Program items");
    BlankLine(setup_);

    // 42.
    UpdatePatchRecords(setup_);

    // 43, 44.
    EndRestorePointPhase();
    Step(setup_, L" - END Program Installation");
    BlankLine(setup_);
    WriteLogLine(setup_, L"**PROGRAM INSTALLATION COMPLETE!**");
    // The shell is told about changed associations when forced or when this install changed some.
    if (s_.FORCESHELLUPDATE || install.AssociationsChanged)
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    ProgressStep(setup_);
    install.InstallInProgress = false;
}

} // namespace

void InstallProgram(Setup& setup) {
    Sequence(setup).Run();
}

void UndoInstall(Setup& setup) {
    // Restart hand-overs are taken back first, so nothing of the undone install waits for the next
    // start.
    CancelInUseReplacements(setup);
    // Carried files not yet in their new places go back where they came from before anything else.
    ReverseUpgradeCopy(setup);
    InstallState& install = setup.install;
    if (install.UninstallInfoWritten && !install.InstalledUninstallerPath.empty() &&
        !install.UninstallDefinitionPath.empty() && platform::FileExists(install.InstalledUninstallerPath)) {
        // Example: the quoted definition path followed by " /AUTO".
        const std::wstring arguments = platform::QuotedPath(install.UninstallDefinitionPath) + L" /AUTO";
        if (RunProgramAndWait(setup, install.InstalledUninstallerPath, arguments, SW_SHOWNORMAL)) {
            // The uninstaller has undone every record: none may be undone a second time.
            install.InstalledFiles.clear();
            install.CreatedFolders.clear();
            install.OverwriteBackups.clear();
            install.SystemBackups.clear();
            install.FirstUndoStatement.reset();
            install.LinksMade.clear();
            install.RightsChangesHeld = false;
            install.PermissionRestoresHeld = false;
            install.TaskUninstallItems.clear();
            install.UninstallerPlaced = false;
            return;
        }
    }
    // Reached when the uninstall file is not yet written, a path is missing, or the uninstaller
    // did not run successfully.
    RollbackInstall(setup);
}

void EndAfterInstallFailure(Setup& setup, int code, long number, const std::wstring& description,
                            const std::wstring& silentReason) {
    RunState& run = setup.run;
    // The overwrite and system indexes are dropped before the undo begins.
    setup.install.OverwriteIndex.reset();
    setup.install.SystemIndex.reset();
    if (!setup.log.InstallLogPath.empty()) {
        // The error goes into the log and the log is closed before the undo starts.
        WriteCriticalErrorBlock(setup, number, description);
        CloseInstallLog(setup);
    }
    // Silent mode 2 skips closing the installing message.
    if (run.SilentMode != 2 && setup.ui.closeInstallingMessage)
        setup.ui.closeInstallingMessage();
    UndoInstall(setup);
    run.TheCaptionLine = Text(run, 37);
    // The keep-log box is offered only for a log the rollback cannot reach otherwise: the read-only copy
    // in the program folder.
    const bool logInProgramFolder =
        !setup.log.InstallLogPath.empty() &&
        EqualsNoCase(platform::FolderOf(setup.log.InstallLogPath), setup.folders.ProgramFolder);
    setup.log.LogOfferKeep = true;
    if (MayShowWindows(setup)) {
        const NoticeResult answer = ShowNotice(setup, logInProgramFolder);
        // Only a log in the program folder can be deleted. An unticked box deletes it, a ticked
        // one keeps it, and a log elsewhere is always kept.
        setup.log.LogKeepDecision = logInProgramFolder && !answer.keepLogTicked;
    } else {
        WriteReturnError(setup, silentReason);
    }
    setup.log.LogOfferKeep = false;
    if (setup.log.LogKeepDecision) {
        // Set to normal first, since the copy in the program folder is read-only.
        platform::SetAttributes(setup.log.InstallLogPath, FILE_ATTRIBUTE_NORMAL);
        platform::DeleteFilePath(setup.log.InstallLogPath);
        // The rollback left the log alone while the answer was pending; a program folder setup made goes
        // now that the log is gone.
        RemoveProgramFolderMadeBySetup(setup);
    }
    // The exit code is set only after the undo and the log decision, just before EndSetup.
    run.SetupExitCode = code;
    EndSetup(setup);
}

} // namespace zev
