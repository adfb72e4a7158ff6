#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/path_list.h"
#include "platform/handles.h"
#include "run/settings.h"

namespace zev {

// One backup of a replaced file taken in this run, as long as it is held: what it takes to put the file
// back.
struct BackupRecord {
    std::wstring backup;    // the copy in this run's backup folder
    std::wstring original;  // the replaced file
    std::wstring indexLine; // its line in the folder's index
    bool is64 = false;      // a 64-bit component (system-file backups)
    // The install unregistered the original before replacing it: it is registered again when it comes
    // back, after the file that replaced it was unregistered.
    bool unregistered = false;
    // The original is in use and is replaced only at the next restart: it was copied here but could
    // not be deleted, or, held open, it moves here at the restart (the backup's name is only reserved).
    // A rollback takes the replacement back, so the original stays and the backup, if made, goes.
    bool atRestart = false;
};

// What the install sequence knows while it runs and leaves behind for the uninstall definition.
struct InstallState {
    bool InstallInProgress = false;
    bool CancelAllowed = true;
    bool UninstallInfoWritten = false;
    bool ExistingFilesAbort = false;
    bool DoingTheInstall = false;
    bool ProgramPathMade = false; // setup created the program folder itself
    // Parents of the program folder that setup created with it, deepest first.
    std::vector<std::wstring> ProgramFolderParents;

    // Folders created by this run, sorted without regard to case (a folder precedes its subfolders).
    std::vector<std::wstring> CreatedFolders;
    // Target paths installed or kept; DLL/OCX entries carry "<32BIT>"/"<64BIT>" and "<YESREG>"/"<NOREG>".
    PathList InstalledFiles;
    int OverwrittenCount = 0;
    int InUseCount = 0;
    std::uint64_t InstalledKilobytes = 0;

    // Backups of replaced files (numbered folders below the program folder); the records list the
    // backups of this run still held, in the order they were taken.
    int OverwriteFolderNumber = 0;
    int SystemBackupFolderNumber = 0;
    std::vector<BackupRecord> OverwriteBackups;
    std::vector<BackupRecord> SystemBackups;
    platform::UniqueFile OverwriteIndex;
    platform::UniqueFile SystemIndex;

    // Restore point.
    bool RestorePointAttempted = false;
    std::int64_t RestorePointSequence = 0;

    int ProgressSteps = 0;
    unsigned long long LastMessagePump = 0; // tick count of the last time windows were let run
    unsigned long LastExitCode = 0;
    bool RestartRequired = false;
    // Replacement at restart: the sources of the moves this run asked Windows for (temporary copies, and
    // originals whose backup is taken at the restart), the files they replace, the backup places those
    // originals go to, and whether the run-once registration command has been written.
    std::vector<std::wstring> RestartMoveSources;
    std::vector<std::wstring> RestartTargets;
    std::vector<std::wstring> DeferredBackups;
    bool RestartRegistrationWritten = false;
    std::wstring UninstallerTempCopy;
    std::wstring InstalledUninstallerPath;
    // This run put the uninstaller where there was none: a rollback removes it (it is not among the
    // installed files, which the uninstall file lists).
    bool UninstallerPlaced = false;
    std::wstring UninstallDefinitionPath;
    int UninstallDefinitionNumber = 0; // n of "ZEVun<n>.dat"; 0 for "ZEVun.dat"

    // Registry statements for the uninstaller: the definition's <UNINSTALLREGISTRY> statements, then the
    // undo statement of every change, in the order the changes were made.
    std::vector<std::wstring> UninstallRegistryList;
    // Where this run's undo statements begin in that list; unset until the registry phase ran.
    std::optional<std::size_t> FirstUndoStatement;
    // Shortcut files made (or found already there) for the uninstaller to delete.
    std::vector<std::wstring> LinkFiles;
    // The shortcut files this run made itself, which a rollback deletes.
    std::vector<std::wstring> LinksMade;
    // One UNINSTALLDELETE record per task the CREATE/DELETE pass created.
    std::vector<TaskRecordItem> TaskUninstallItems;
    // Helper tasks for "<NOUAC>" links were added in this run.
    bool NoUacHelpersAdded = false;
    // A change touched HKEY_CLASSES_ROOT or made an internet shortcut: the shell is told at the end.
    bool AssociationsChanged = false;
    // Permission backups taken so far ("UninstData\zevaclrest<n>.dat" numbers them from 1).
    int PermissionBackupCount = 0;
    // Rights and permissions this run changed, held in RightsItems and AclItems (their restores) until
    // the uninstall file records them: a rollback before then puts them back.
    bool RightsChangesHeld = false;
    bool PermissionRestoresHeld = false;
    bool BuilderInstalled = false;

    // Upgrades and patches.
    // The old version's registry statements, kept for this version's uninstaller (UPGRADELEAVEOLDREGISTRY).
    std::vector<std::wstring> OldRegistryStatements;
    // The earlier version's overwrite-backup folder numbers, comma-separated.
    std::wstring OldOverwriteFolderNumbers;
    // The folder this run saved carried files in; empty until it saved any.
    std::wstring UpgradeTempFolder;
    // Carried files that could not be saved or put back: their folder and list stay for a later try.
    int UpgradeFailures = 0;
    // The patched program's uninstall file that this patch added its own uninstall command to.
    std::wstring AddedAutorunUninstallTo;
    bool ForceRestorePoint = false; // Alt+F11

    // The install journal in the program folder: open from the start of the sequence until the uninstall
    // file holds the records, or a rollback undid them.
    platform::UniqueFile Journal;
    std::wstring JournalPath;
};

} // namespace zev
