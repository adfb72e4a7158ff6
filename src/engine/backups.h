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

// The same for a versioned file replaced by a newer one (system files, components). `unregistered`:
// the install has unregistered it, so it is registered again whenever it comes back.
void BackupSystemFile(Setup& setup, const std::wstring& filePath, const std::wstring& fileName, bool is64,
                      bool unregistered);

// For an original that a program holds open with no sharing, which cannot be copied now: Windows is
// asked to move it into this run's backup folder at its next start, and the backup is recorded as
// taken once Windows agreed. False when the move was refused. Throws SetupError when the backup folder
// or its index cannot be prepared.
bool BackupAtRestart(Setup& setup, const std::wstring& filePath, const std::wstring& fileName,
                     bool systemBackup, bool is64);

// Puts the file backed up last back in place (the file meant to replace it could not be copied), with
// its registration when the install had taken it away. The backup goes only once the file is back and
// checked; false when it is not.
bool PutBackLastBackup(Setup& setup, bool systemBackup);

// The original just backed up could not be deleted because it is in use: it is replaced at the next
// restart instead, and a rollback leaves it in place.
void LastBackupReplacedAtRestart(Setup& setup, bool systemBackup);

// Puts the newest system-file backup of that file back (a replaced component could not be registered;
// the caller registers it again). The backup goes only once the file is back and checked.
bool RestoreSystemFile(Setup& setup, const std::wstring& filePath);

// After the file phase: closes the index files, makes them read-only and hides the backup folders.
void CloseBackupIndexes(Setup& setup);
void SealBackupFolders(Setup& setup);

// Undoes this run as far as it has come, each record once however often it is called: what the later
// phases recorded (registry, shortcuts), installed files and created folders, replaced files (system
// files included) put back, the temporary files, the program folder setup made, the restore point.
// Every step goes on after a failure of the one before.
void RollbackInstall(Setup& setup);

// Removes the program folder setup made (and the parents it made with it) with the files directly in
// it, except the installation log, which the failure notice may keep. Called again once the log has
// gone.
void RemoveProgramFolderMadeBySetup(Setup& setup);

} // namespace zev
