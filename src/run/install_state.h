#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/handles.h"

namespace zev {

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
    std::vector<std::wstring> InstalledFiles;
    int OverwrittenCount = 0;
    int InUseCount = 0;
    std::uint64_t InstalledKilobytes = 0;

    // Backups of replaced files (numbered folders below the program folder).
    int OverwriteFolderNumber = 0;
    int SystemBackupFolderNumber = 0;
    int SystemBackupsHeld = 0;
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
    std::wstring UninstallDefinitionPath;
    int UninstallDefinitionNumber = 0; // n of "ZEVun<n>.dat"; 0 for "ZEVun.dat"

    // Registry statements for the uninstaller: the definition's <UNINSTALLREGISTRY> statements, then the
    // undo statement of every change, in the order the changes were made.
    std::vector<std::wstring> UninstallRegistryList;
    // Shortcut files made (or found already there) for the uninstaller to delete.
    std::vector<std::wstring> LinkFiles;
    // A change touched HKEY_CLASSES_ROOT or made an internet shortcut: the shell is told at the end.
    bool AssociationsChanged = false;
    bool BuilderInstalled = false;
    bool ForceRestorePoint = false; // Alt+F11
};

} // namespace zev
