#pragma once

#include <string>

#include "run/setup.h"

namespace zev {

inline constexpr wchar_t kOverwriteBackupsFolder[] = L"OverwriteFileBackups";
inline constexpr wchar_t kSystemBackupsFolder[] = L"SystemFileBackups";
inline constexpr wchar_t kBackupIndexName[] = L"ovindex.dat";

// Copies a file about to be replaced into this run's overwrite backup folder and records it in the
// folder's index. Throws SetupError when the copy cannot be made and checked: the original must then
// stay where it is.
void BackupOverwrittenFile(Setup& setup, const std::wstring& filePath, const std::wstring& fileName);

// The same for a versioned file replaced by a newer one (system files, components).
void BackupSystemFile(Setup& setup, const std::wstring& filePath, const std::wstring& fileName, bool is64);

// For an original that a program holds open with no sharing, which cannot be copied now: Windows is
// asked to move it into this run's backup folder at its next start, and the backup is recorded as
// taken once Windows agreed. False when the move was refused. Throws SetupError when the backup folder
// or its index cannot be prepared.
bool BackupAtRestart(Setup& setup, const std::wstring& filePath, const std::wstring& fileName,
                     bool systemBackup, bool is64);

// Puts the newest system-file backup of that name back (a replaced component could not be
// registered). The backup is deleted only once the file is back and checked; false when it is not.
bool RestoreSystemFile(Setup& setup, const std::wstring& filePath, const std::wstring& fileName);

// After the file phase: closes the index files, makes them read-only and hides the backup folders.
void CloseBackupIndexes(Setup& setup);
void SealBackupFolders(Setup& setup);

// Undoes this run: installed files and created folders go, overwritten files come back, the restore
// point is removed. Every step goes on after a failure of the one before.
void RollbackInstall(Setup& setup);

} // namespace zev
