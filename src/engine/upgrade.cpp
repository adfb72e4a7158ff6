// The upgrade and patch steps of the install sequence.
#include "engine/upgrade.h"

#include <algorithm>

#include "core/text.h"
#include "engine/file_ops.h"
#include "engine/install_program.h"
#include "engine/patch_record_rules.h"
#include "engine/patch_records.h"
#include "engine/progress.h"
#include "engine/run_and_wait.h"
#include "engine/upgrade_files.h"
#include "log/install_log.h"
#include "log/install_log_lines.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "run/end_setup.h"
#include "run/exit_codes.h"
#include "run/notices.h"
#include "system/earlier_version.h"
#include "system/earlier_version_rules.h"
#include "system/old_uninstall_files.h"
#include "system/patched_program.h"
#include "system/uninstall_file_reader.h"
#include "system/uninstall_registration_text.h"

namespace zev {

namespace {

// Name of the named mutex the old uninstaller holds while it runs; WaitForOldUninstaller polls it
// with NamedMutexFree.
constexpr wchar_t kUninstallLock[] = L"ZEVUNINSTALL";

// Every notice in this file goes through TheCaptionLine, which ShowNotice reads; the text is left
// there after the call.
void Notice(Setup& setup, const std::wstring& text) {
    setup.run.TheCaptionLine = text;
    ShowNotice(setup);
}

// The saved files go back where they came from, after the user was told what is happening.
void ReverseBeforeEnd(Setup& setup) {
    const std::wstring& folder = setup.install.UpgradeTempFolder;
    // UpgradeTempFolder is set in this file only once the temporary folder exists, so an empty
    // value means nothing was saved and no reversal notice is shown.
    if (folder.empty())
        return;
    Notice(
        setup,
        L"Because the upgrade failed in the middle of the upgrade procedure, when you click OK below, this "
        L"program is going to try to reverse some of the changes already made to ensure there is no loss "
        L"of your data. After clicking OK, it may take anywhere from a few seconds to several minutes for "
        L"this to complete and it may appear that nothing is happening, but please continue waiting!");
    Step(setup, L" - Now attempting to put back the upgraded files from the temp folder back to the original "
                L"locations.");
    // Its failure count is not used: the run ends whatever the outcome.
    RestoreUpgradeFiles(setup, folder, RestoreMode::ToSources);
    Notice(setup, L"The attempted upgrade reversal has completed. When you click OK, Setup will end.");
}

[[noreturn]] void EndUpgrade(Setup& setup, int code, const std::wstring& logLine, const std::wstring& text,
                             const std::wstring& silentReason) {
    // Fixed order: log line, notice, reversal, silent-mode error, then the log closes, so the
    // reversal's own steps still reach the log before EndSetup ends the run.
    Step(setup, logLine);
    Notice(setup, text);
    ReverseBeforeEnd(setup);
    // silentReason is used only when SilentMode is 2; other modes get just the log line and the
    // notice.
    if (setup.run.SilentMode == 2)
        WriteReturnError(setup, silentReason);
    CloseInstallLog(setup);
    setup.run.SetupExitCode = code;
    EndSetup(setup);
}

// Waits for the last instance of the old uninstaller (it may hand its work on to a copy of itself) to
// let go of the uninstall lock; false after the limit.
bool WaitForOldUninstaller(Setup& setup, unsigned long long definitionBytes) {
    // Example with a limit of 3: one second, then pass 1 waits a second and checks the lock, pass
    // 2 the same, and pass 3 waits and returns false unchecked; about four seconds and two checks
    // in all.
    const int limit = OldUninstallerWaitLimit(definitionBytes);
    WaitSeconds(setup, 1);
    for (int pass = 1;; ++pass) {
        WaitSeconds(setup, 1);
        // The limit pass returns before checking, so a lock freed in that last second still counts
        // as a timeout.
        if (pass == limit)
            return false;
        if (platform::NamedMutexFree(kUninstallLock))
            return true;
    }
}

void CarryInstalledPatches(Setup& setup) {
    Settings& s = setup.settings;
    const std::wstring records = JoinPath(setup.run.Old.OldFolder, kPatchRecordName);
    // Each name from SETINSTALLEDPATCHIFEXIST that the old folder's patch record lists is appended
    // to SETINSTALLEDPATCH, which UpdatePatchRecords later writes into the new folder's record;
    // this reads the old folder and runs ahead of RemoveOldVersion.
    for (const std::wstring& name : PatchNames(s.SETINSTALLEDPATCHIFEXIST)) {
        if (HasPatchRecord(records, name))
            s.SETINSTALLEDPATCH += (Trim(s.SETINSTALLEDPATCH).empty() ? L"" : L",") + name;
    }
}

void SaveCarriedFiles(Setup& setup, const std::vector<std::wstring>& oldUninstallFiles) {
    Step(setup, L" - Insert old version/new version paths into the upgrade files if not specified");
    CompleteUpgradeEntries(setup);
    Step(setup, L" - Make temporary upgrade location");
    const std::wstring folder = MakeUpgradeFolder(setup);
    // A folder that cannot be made counts as a failure, so the check below ends the run before the
    // old version is touched.
    if (folder.empty()) {
        ++setup.install.UpgradeFailures;
        Step(setup, L" - ERROR: The temporary upgrade location could not be made");
    } else {
        Step(setup, L" - Temporary location made in: " + folder);
        Step(setup, L" - Copy files listed in Upgrade section to the temporary location");
        // Set before the copy starts, so a partial save is still put back by ReverseBeforeEnd when
        // the run ends below.
        setup.install.UpgradeTempFolder = folder;
        SaveUpgradeFiles(setup, folder, oldUninstallFiles);
    }
    // Failures counted by SaveUpgradeFiles and the folder failure above both land here; any count
    // above zero stops the upgrade while the old version is still installed.
    if (setup.install.UpgradeFailures > 0)
        EndUpgrade(
            setup, kExitOldVersionNotRemoved,
            L" - CRITICAL ERROR: Files listed in the Upgrade section could not be saved - the OLD version "
            L"will NOT be removed.",
            L"Error: Files of the OLD version that are to be kept could not be saved, so the OLD version "
            L"was not removed.  The upgrade has failed.  The installation log names the files and the "
            L"reason.",
            L"Files of the OLD version that are to be kept could not be saved.");
    // The progress step is taken here on success and in PreinstallUpgrade when nothing is saved,
    // so both paths advance progress once.
    ProgressStep(setup);
}

void RemoveOldVersion(Setup& setup, bool removeOldFolder) {
    const Settings& s = setup.settings;
    const OldVersion& old = setup.run.Old;
    // Leaving the old version skips its uninstaller, the wait and the folder removal entirely.
    if (s.UPGRADELEAVEOLD) {
        Step(setup, L" - The OLD version will NOT be removed");
        return;
    }
    std::wstring arguments;
    if (s.UPGRADELEAVEOLDREGISTRY) {
        Step(setup,
             L" - The OLD version WILL be removed but the UNINSTALLREGISTRY section of the old program "
             L"will not be processed on removal");
        Step(setup, L" - Now getting the REGISTRY statements for the OLD version to be put in the "
                    L"UNINSTALLREGISTRY section of the NEW version instead");
        // The old registry lines are taken over before the old uninstaller runs, and this path
        // adds /NR to the arguments; the other path passes only /AUTO /NS.
        if (const auto error = TakeOverOldRegistry(setup, old.OldUninstallFile))
            EndAfterInstallFailure(setup, kExitOldRegistryUnreadable, error->number, error->description,
                                   L"An error occurred while getting the old version's registry lines.");
        arguments = L" /AUTO /NS /NR";
    } else {
        Step(setup,
             L" - The OLD version WILL be removed AND the uninstallregistry section of the old program "
             L"WILL be processed on removal");
        arguments = L" /AUTO /NS";
    }
    // Measured before the uninstaller runs and used for the wait limit; a missing file counts as 0
    // bytes.
    const unsigned long long size = FileSize(old.OldUninstallFile).value_or(0);
    Step(setup, L" - Running the OLD version's uninstaller: " + Quoted(old.OldUninstallerPath) + L" " +
                    Quoted(old.OldUninstallFile) + arguments);
    unsigned long code = 0;
    const bool started =
        RunProgramAndWait(setup, old.OldUninstallerPath, Quoted(old.OldUninstallFile) + arguments, 1, &code);
    // Only exit code 2 counts as a failed uninstall; any other code from a started uninstaller is
    // taken as success.
    if (!started || code == 2)
        EndUpgrade(
            setup, kExitOldVersionNotRemoved,
            L" - CRITICAL ERROR: The OLD version could NOT be removed - the uninstall either could not be "
            L"started or it failed!",
            L"Error: The OLD version of the program WAS FOUND, but could NOT be removed.  The upgrade has "
            L"failed.  You may wish to try removing the old version manually and then re-run this setup "
            L"program.",
            L"The OLD version of the program WAS FOUND, but could NOT be removed.");
    // The uninstaller returning is not enough: the run continues only after the lock is free, and
    // a timeout ends it with kExitOldUninstallerStopped.
    if (!WaitForOldUninstaller(setup, size))
        EndUpgrade(
            setup, kExitOldUninstallerStopped,
            L" - CRITICAL ERROR: The OLD version could NOT be removed - the uninstall process seems to be "
            L"taking a long time and the uninstaller may have experienced a crash.",
            L"Error: The OLD version of the program WAS FOUND, but could NOT be removed because the old "
            L"version's uninstaller appears to have crashed.  The upgrade has failed.  You may wish to "
            L"try removing the old version manually and then re-run this setup program.",
            L"The OLD version of the program WAS FOUND, but could NOT be removed due to an uninstaller "
            L"crash.");
    Step(setup, L" - The OLD version was removed");
    // removeOldFolder was decided from the old uninstall file before that file's uninstaller ran.
    if (removeOldFolder)
        platform::RemoveFolder(old.OldFolder); // only an empty folder goes
}

// The earlier version's backups of files it overwrote: its uninstaller left them for the new version,
// which now owns those files. Every error is ignored.
void RemoveOldOverwriteBackups(Setup& setup) {
    const std::wstring& oldFolder = setup.run.Old.OldFolder;
    const std::wstring backups = JoinPath(oldFolder, L"OverwriteFileBackups");
    // OldOverwriteFolderNumbers comes from the old uninstall files collected in PreinstallUpgrade.
    for (const std::wstring& number : PatchNames(setup.install.OldOverwriteFolderNumbers)) {
        const std::wstring folder = JoinPath(backups, number);
        const bool digits =
            std::all_of(number.begin(), number.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
        // A name with any non-digit character, such as "..", is skipped, as is a numbered folder
        // that does not exist.
        if (!digits || !platform::FolderExists(folder))
            continue;
        BlankLine(setup);
        Step(setup, L" - Old version affected OverwriteFileBackups folder found left-behind: " + folder);
        const std::vector<std::wstring> files = FindFiles(folder, L"*.*", FindKind::Files, true, false);
        if (!files.empty())
            Step(setup,
                 L" - Removing all files in affected OverwriteFileBackups folder and then removing the "
                 L"folder");
        // Attributes are cleared first so read-only files can be deleted; files go in reverse of
        // the order found.
        for (auto it = files.rbegin(); it != files.rend(); ++it) {
            platform::ClearAttributes(*it);
            platform::DeleteFilePath(*it);
        }
        // The numbered folder is removed only if the deletions above emptied it.
        platform::ClearAttributes(folder);
        platform::RemoveFolder(folder);
    }
    // The parent goes only when no file or subfolder at all is left in it.
    if (platform::FolderExists(backups) &&
        FindFiles(backups, L"*.*", FindKind::FilesAndFolders, true, false).empty()) {
        Step(setup,
             L" - There are no more OverwriteFileBackups subfolders, so attemping removal of parent OFB "
             L"folder");
        BlankLine(setup);
        platform::ClearAttributes(backups);
        platform::RemoveFolder(backups);
    }
    // Last comes the old program folder itself, which stays if anything is left in it.
    platform::ClearAttributes(oldFolder);
    platform::RemoveFolder(oldFolder);
}

} // namespace

void RecoverInterruptedUpgrade(Setup& setup) {
    // A non-empty folder means an earlier upgrade stopped with saved files still in the temporary
    // folder.
    const std::wstring folder = InterruptedUpgradeFolder(setup);
    if (folder.empty())
        return;
    BlankLine(setup);
    Step(setup, L" - ERROR: Files from a previous upgrade installation were found in the temp folder.");
    Notice(setup, L"Important: A previous upgrade installation failed but left behind some important data in "
                  L"an intermediate state.  When you click OK, Setup is going to try to restore that data to "
                  L"its original location. This may take anywhere from a few seconds to several minutes - "
                  L"please be patient!");
    Step(setup, L" - Now attempting to put the upgraded files from the temp folder back to their original "
                L"locations.");
    // The returned failure count is not used; Setup goes on either way.
    RestoreUpgradeFiles(setup, folder, RestoreMode::ToSources);
    // Unlike Notice, the caption is set first and shown only after the continuing lines are
    // logged.
    setup.run.TheCaptionLine =
        L"The attempted upgrade reversal has completed. When you click OK, Setup will continue.";
    BlankLine(setup);
    Step(setup, L" - Now continuing with Setup.");
    ShowNotice(setup);
}

void PreinstallUpgrade(Setup& setup) {
    const OldVersion& old = setup.run.Old;
    Step(setup, L" - BEGIN Preinstall Upgrade Processing");
    // 15.
    RedirectWizardImageEntries(setup);
    bool removeOldFolder = false;
    if (!setup.settings.UPGRADELEAVEOLD) {
        // Unless the old version is left in place, its uninstall file must be readable; otherwise
        // the log is closed and the run is refused before any file is saved.
        if (!platform::ReadFileBytes(old.OldUninstallFile)) {
            Step(setup, L" - CRITICAL ERROR: The OLD version's uninstall information could not be accessed.");
            CloseInstallLog(setup);
            Refuse(
                setup, kExitOldUninstallInfoUnreadable,
                L"Error: The OLD version's uninstall information could not be accessed.  The upgrade has "
                L"failed.  You may wish to try backing up all your important data relating to this program "
                L"and then try removing the old version manually. Then re-run this setup program.",
                L"The OLD version's uninstall information could not be accessed.");
        }
        // Decided here from the old uninstall file's lines and applied in RemoveOldVersion after
        // that uninstaller has run.
        removeOldFolder = RemovesProgramFolder(FileLines(old.OldUninstallFile));
    }
    // 16.
    CarryInstalledPatches(setup);
    // The old files list feeds the carried-file save, and its size goes to
    // CollectOldCreatedFolders.
    const OldUninstallFiles oldFiles = CollectOldUninstallFiles(setup, old.OldUninstallFile);
    setup.install.OldOverwriteFolderNumbers = oldFiles.overwriteFolderNumbers;
    if (!setup.settings.UpgradeEntries.empty())
        SaveCarriedFiles(setup, oldFiles.files);
    else
        ProgressStep(setup); // 20: no copy was made
    // 17.
    RemoveOldVersion(setup, removeOldFolder);
    // 18.
    if (EqualsNoCase(setup.folders.ProgramFolder, old.OldFolder)) {
        Step(setup, L" - Since the 2 folders are the same, attempt re-creating the folder (just in case...)");
        platform::CreateFolder(setup.folders.ProgramFolder);
    }
    // 19.
    CollectOldCreatedFolders(setup, oldFiles.files.size());
    Step(setup, L" - END Preinstall Upgrade Processing");
    BlankLine(setup);
}

void PostcopyUpgrade(Setup& setup) {
    Step(setup, L" - BEGIN Postcopy Upgrade Processing");
    const std::wstring& folder = setup.install.UpgradeTempFolder;
    if (!folder.empty()) {
        Step(setup, L" - Copy files listed in Upgrade section from temporary location to the NEW location");
        // ToNewPaths puts the saved files at their new paths; its failures add to UpgradeFailures.
        setup.install.UpgradeFailures += RestoreUpgradeFiles(setup, folder, RestoreMode::ToNewPaths);
        // Backups of overwritten files are cleared only when files were carried, since this sits
        // inside the temporary-folder check.
        if (setup.settings.UPGRADEREMOVEOFB)
            RemoveOldOverwriteBackups(setup);
    }
    const std::wstring& program = setup.run.Old.ExternalUpgradeProgram;
    if (!Trim(program).empty()) {
        Step(setup, L" - An external upgrade program was specified for upgrading FROM the version found");
        Step(setup,
             L" - Adding external upgrade program to the beginning of the RUNPROGRAM list for execution "
             L"at the end of installation");
        const std::wstring path = program.find(L':') != std::wstring::npos || program.starts_with(L"\\\\")
                                      ? program
                                      : JoinPath(setup.folders.ProgramFolder, program);
        auto& entries = setup.settings.RunProgramEntries;
        // Inserted quoted at the front, ahead of every RUNPROGRAM entry from the definition.
        entries.insert(entries.begin(), RunProgramEntry{Quoted(path), true});
    }
    Step(setup, L" - END Postcopy Upgrade Processing");
    BlankLine(setup);
}

void SpecialPatchProcessing(Setup& setup) {
    Step(setup, L" - BEGIN Special Patch Processing");
    // The patch is linked into the old version's uninstall file; any error ends the run with
    // kExitPatchSettingsUnchangeable.
    if (const auto error = LinkPatchToProgram(setup, setup.run.Old.OldUninstallFile))
        EndAfterInstallFailure(setup, kExitPatchSettingsUnchangeable, error->number, error->description,
                               L"Could not modify the uninstall settings file for the program to patch.");
    Step(setup, L" - END Special Patch Processing");
    BlankLine(setup);
}

void UpdatePatchRecords(Setup& setup) {
    const Settings& s = setup.settings;
    const std::wstring file = JoinPath(setup.folders.ProgramFolder, kPatchRecordName);
    // This package's own NAME and VERSION are recorded only when both install and package type are
    // exactly "Patch".
    if (setup.run.InstallType == L"Patch" && setup.run.PackageType == L"Patch")
        AddPatchRecord(file, s.NAME, s.VERSION);
    for (const std::wstring& name : PatchNames(s.SETINSTALLEDPATCH)) {
        // Carried names are recorded with an empty version and only when absent, so a repeated run
        // adds no second line for them.
        if (!HasPatchRecord(file, name))
            AddPatchRecord(file, name, L"");
    }
}

bool PatchAlreadyApplied(Setup& setup) {
    const Settings& s = setup.settings;
    // A registration for this version answers yes at once, whatever the format flag says.
    if (IsThisVersionRegistered(setup))
        return true;
    const std::wstring& oldFolder = setup.run.Old.OldFolder;
    // The older-format check needs PATCH5XFORMATFLAG and a known old folder, and looks up NAME and
    // VERSION joined and trimmed, e.g. "Fix" and "2" give "Fix2".
    return s.PATCH5XFORMATFLAG && !oldFolder.empty() &&
           HasPatchRecord(JoinPath(oldFolder, kPatchRecordName), Trim(s.NAME + s.VERSION));
}

void ReverseUpgradeCopy(Setup& setup) {
    const std::wstring& folder = setup.install.UpgradeTempFolder;
    // Without the kUpgradeListName file in the temporary folder nothing is restored, even when the
    // folder is set.
    if (!folder.empty() && platform::FileExists(JoinPath(folder, kUpgradeListName)))
        RestoreUpgradeFiles(setup, folder, RestoreMode::ToSources);
}

} // namespace zev
