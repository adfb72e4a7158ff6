#pragma once

namespace zev {

// The exit codes a caller sees. Every run ends through EndSetup with one of these.
enum ExitCode : int {
    kExitSuccess = 0,
    kExitDefinitionMissing = 1,
    kExitDefinitionError = 2,
    kExitCopyFailed = 3,
    kExitSpecialFolders = 4,
    kExitProgramFolders = 5,
    kExitLogNotCreated = 6,
    kExitProcessesNotEnded = 7,
    kExitOldUninstallInfoUnreadable = 8,
    kExitOldVersionNotRemoved = 9,
    kExitOldUninstallerStopped = 10,
    kExitPatchSettingsUnchangeable = 11,
    kExitAlreadyInstalled = 12,
    kExitOldRegistryUnreadable = 13,
    kExitDiskSpace = 14,
    kExitRedirection = 15,
    kExitPrerequisiteError = 16,
    kExitComponentMissing = 17,
    kExitComponentInstallFailed = 18,
    kExitComponentInstallerNotStarted = 19,
    kExitNothingToUpgrade = 20,
    kExitLaunchError = 21,
    kExitCancelled = 22,
    kExitPatchFailed = 23,
    kExitPatchAlreadyInstalled = 24,
    kExitNothingToPatch = 25,
    kExitDisclaimerUnreadable = 26,
    kExitVersionInFolder = 27,
    kExitUnexpectedError = 28,
    kExitWindowsNotSupported = 29,
    kExitAdminRequired = 30,
    kExitMemory = 31,
    kExitProcessor = 32,
    kExitResolution = 33,
    kExitColourDepth = 34,
    kExitFilesExist = 35,
    kExitRestartSuppressed = 3010,
};

} // namespace zev
