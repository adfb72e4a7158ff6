#include "engine/backups.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <tuple>

#include "core/codepage.h"
#include "core/setup_error.h"
#include "core/text.h"
#include "definition/definition.h"
#include "engine/copy_rules.h"
#include "engine/file_ops.h"
#include "engine/in_use_replacement.h"
#include "engine/registration.h"
#include "engine/restore_point.h"
#include "log/install_log_lines.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/redirection.h"

namespace zev {

namespace {

// Content is compared as well as the size when reading both files is cheap.
constexpr std::uint64_t kCompareContentUpTo = 4 * 1024 * 1024;

struct BackupKind {
    const wchar_t* folder;     // "OverwriteFileBackups" or "SystemFileBackups"
    int InstallState::*number; // this run's folder number
    platform::UniqueFile InstallState::*index;
};

constexpr BackupKind kOverwrite{kOverwriteBackupsFolder, &InstallState::OverwriteFolderNumber,
                                &InstallState::OverwriteIndex};
constexpr BackupKind kSystem{kSystemBackupsFolder, &InstallState::SystemBackupFolderNumber,
                             &InstallState::SystemIndex};

std::wstring KindRoot(const Setup& setup, const BackupKind& kind) {
    return JoinPath(setup.folders.ProgramFolder, kind.folder);
}

std::wstring RunFolder(const Setup& setup, const BackupKind& kind) {
    return JoinPath(KindRoot(setup, kind), std::to_wstring(setup.install.*kind.number));
}

bool CopyVerified(Setup& setup, const std::wstring& source, const std::wstring& target) {
    const CopyOutcome copy = CopyFileRaw(setup, source, target, false);
    if (!copy || CompareFileSizes(source, target) != 1)
        return false;
    return *copy.sourceSize > kCompareContentUpTo || SameContent(source, target);
}

void ChooseRunFolder(Setup& setup, const BackupKind& kind) {
    if (setup.install.*kind.number != 0)
        return;
    const std::wstring name = kind.folder;
    const std::wstring root = KindRoot(setup, kind);
    if (!platform::FolderExists(root)) {
        Step(setup, L" - Make " + name + L" folder");
        CreateFolderPath(setup, JoinPath(root, L"1"), false);
        setup.install.*kind.number = 1;
        Step(setup, L" - " + name + L" folder created");
        return;
    }
    int n = 1;
    while (platform::FolderExists(JoinPath(root, std::to_wstring(n))))
        ++n;
    Step(setup, L" - Make " + name + L" #" + std::to_wstring(n) + L" folder");
    CreateFolderPath(setup, JoinPath(root, std::to_wstring(n)), false);
    setup.install.*kind.number = n;
    Step(setup, L" - " + name + L" #" + std::to_wstring(n) + L" folder created");
}

void OpenIndex(Setup& setup, const BackupKind& kind) {
    platform::UniqueFile& index = setup.install.*kind.index;
    if (index)
        return;
    const std::wstring name = kind.folder;
    const std::wstring path = JoinPath(RunFolder(setup, kind), kBackupIndexName);
    if (!platform::FileExists(path)) {
        Step(setup,
             L" - Start " + name + L" index file in folder " + std::to_wstring(setup.install.*kind.number));
    } else {
        Step(setup, L" - Open " + name + L" index file for append");
        platform::SetAttributes(path, FILE_ATTRIBUTE_NORMAL);
    }
    // Read access as well: a line that does not fit the ANSI code page turns the index into UTF-8.
    index.reset(CreateFileW(platform::LongPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!index)
        platform::ThrowLastError((L"The backup index " + path + L" could not be opened").c_str());
}

void WriteIndexLine(Setup& setup, const BackupKind& kind, const std::wstring& line) {
    if (!platform::AppendTextLine(setup.install.*kind.index, line + L"\r\n"))
        platform::ThrowLastError(L"The backup index could not be written");
}

// A name in the backup folder that neither a backup nor an original moving there at the restart uses.
std::wstring FreeBackupName(const Setup& setup, const std::wstring& folder, const std::wstring& fileName) {
    const std::vector<std::wstring>& reserved = setup.install.DeferredBackups;
    return BackupName(fileName, [&](const std::wstring& candidate) {
        const std::wstring path = JoinPath(folder, candidate);
        return platform::FileExists(path) ||
               std::any_of(reserved.begin(), reserved.end(),
                           [&](const std::wstring& r) { return EqualsNoCase(r, path); });
    });
}

void Backup(Setup& setup, const BackupKind& kind, const std::wstring& filePath, const std::wstring& fileName,
            const std::wstring& indexSuffix) {
    ChooseRunFolder(setup, kind);
    OpenIndex(setup, kind);
    const std::wstring name = kind.folder;
    Step(setup, L" - Back up original file to " + name + L" folder");
    const std::wstring folder = RunFolder(setup, kind);
    const std::wstring backupName = FreeBackupName(setup, folder, fileName);
    if (backupName != fileName)
        Step(setup, L" - A file with that name already exists in the backup folder - renaming");
    if (!CopyVerified(setup, filePath, JoinPath(folder, backupName)))
        throw SetupError(57, L"The backup of " + filePath + L" could not be written");
    WriteIndexLine(setup, kind, backupName + L"<TO>" + filePath + indexSuffix);
}

void RemoveIfEmpty(const std::wstring& folder) {
    platform::SetAttributes(folder, FILE_ATTRIBUTE_NORMAL);
    platform::RemoveFolder(folder);
}

// Component entries carry their bitness and registration; the rest is the path.
struct InstalledFile {
    std::wstring path;
    bool component = false;
    bool registered = false;
    bool is64 = false;
};

InstalledFile ParseInstalledFile(std::wstring entry) {
    InstalledFile file;
    if (!IsComponentPath(entry)) {
        file.path = entry;
        return file;
    }
    file.component = true;
    for (const auto& [tag, flag, value] :
         {std::tuple{L"<YESREG>", &file.registered, true}, std::tuple{L"<NOREG>", &file.registered, false},
          std::tuple{L"<64BIT>", &file.is64, true}, std::tuple{L"<32BIT>", &file.is64, false}}) {
        const std::size_t at = ToUpper(entry).find(tag);
        if (at != std::wstring::npos) {
            *flag = value;
            entry.erase(at, std::wcslen(tag));
        }
    }
    file.path = entry;
    return file;
}

} // namespace

void BackupOverwrittenFile(Setup& setup, const std::wstring& filePath, const std::wstring& fileName) {
    Backup(setup, kOverwrite, filePath, fileName, L"");
}

void BackupSystemFile(Setup& setup, const std::wstring& filePath, const std::wstring& fileName, bool is64) {
    Backup(setup, kSystem, filePath, fileName, is64 ? L"<64BIT>" : L"");
    ++setup.install.SystemBackupsHeld;
}

bool BackupAtRestart(Setup& setup, const std::wstring& filePath, const std::wstring& fileName,
                     bool systemBackup, bool is64) {
    const BackupKind& kind = systemBackup ? kSystem : kOverwrite;
    ChooseRunFolder(setup, kind);
    OpenIndex(setup, kind);
    Step(setup, L" - Back up original file to " + std::wstring(kind.folder) + L" folder");
    Step(setup, L" - The original file is held open with no sharing, so it moves into the backup folder at "
                L"the next restart");
    const std::wstring folder = RunFolder(setup, kind);
    const std::wstring backupName = FreeBackupName(setup, folder, fileName);
    const std::wstring backup = JoinPath(folder, backupName);
    if (const unsigned long error = ReplaceAtRestart(setup, filePath, backup); error != 0) {
        Step(setup,
             L" - ERROR: Windows did not accept the move at restart: " + platform::SystemErrorText(error));
        return false;
    }
    setup.install.RestartMoveSources.push_back(filePath);
    setup.install.DeferredBackups.push_back(backup);
    WriteIndexLine(setup, kind, backupName + L"<TO>" + filePath + (systemBackup && is64 ? L"<64BIT>" : L""));
    if (systemBackup)
        ++setup.install.SystemBackupsHeld;
    return true;
}

bool RestoreSystemFile(Setup& setup, const std::wstring& filePath, const std::wstring& fileName) {
    Step(setup, L" - Restoring file from SystemFileBackups folder to original location");
    const std::wstring folder = RunFolder(setup, kSystem);
    std::wstring backup = JoinPath(folder, fileName);
    for (int n = 1; platform::FileExists(JoinPath(folder, fileName + std::to_wstring(n))); ++n)
        backup = JoinPath(folder, fileName + std::to_wstring(n));
    if (!CopyVerified(setup, backup, filePath)) {
        Step(setup, L" - ERROR: The file could not be restored; its backup stays in " + backup);
        return false;
    }
    Step(setup, L" - Deleting file from SystemFileBackups folder");
    platform::DeleteFilePath(backup);
    if (--setup.install.SystemBackupsHeld <= 0) {
        setup.install.SystemIndex.reset();
        platform::DeleteFilePath(JoinPath(folder, kBackupIndexName));
        RemoveIfEmpty(folder);
        if (setup.install.SystemBackupFolderNumber == 1)
            RemoveIfEmpty(KindRoot(setup, kSystem));
    }
    return true;
}

void CloseBackupIndexes(Setup& setup) {
    if (setup.install.OverwriteIndex) {
        BlankLine(setup);
        Step(setup, L" - Close overwrite index file");
        setup.install.OverwriteIndex.reset();
    }
    if (setup.install.SystemIndex) {
        BlankLine(setup);
        Step(setup, L" - Close SystemFileBackups index file");
        setup.install.SystemIndex.reset();
    }
}

void SealBackupFolders(Setup& setup) {
    // Read-only indexes and hidden folders: errors only leave them visible.
    if (setup.install.OverwriteFolderNumber != 0) {
        Step(setup, L" - Make overwrite index file read-only");
        platform::SetAttributes(JoinPath(RunFolder(setup, kOverwrite), kBackupIndexName),
                                FILE_ATTRIBUTE_READONLY);
        Step(setup, L" - Make OverwriteFileBackups folder hidden");
        platform::SetAttributes(RunFolder(setup, kOverwrite), FILE_ATTRIBUTE_HIDDEN);
        platform::SetAttributes(KindRoot(setup, kOverwrite), FILE_ATTRIBUTE_HIDDEN);
    }
    if (setup.install.SystemBackupFolderNumber != 0 && setup.install.SystemBackupsHeld > 0) {
        Step(setup, L" - Make SystemFileBackups index file read-only");
        platform::SetAttributes(JoinPath(RunFolder(setup, kSystem), kBackupIndexName),
                                FILE_ATTRIBUTE_READONLY);
        Step(setup, L" - Make SystemFileBackups folder hidden");
        platform::SetAttributes(RunFolder(setup, kSystem), FILE_ATTRIBUTE_HIDDEN);
        platform::SetAttributes(KindRoot(setup, kSystem), FILE_ATTRIBUTE_HIDDEN);
    }
}

void RollbackInstall(Setup& setup) {
    InstallState& install = setup.install;
    const Folders& f = setup.folders;
    install.OverwriteIndex.reset();
    install.SystemIndex.reset();
    CancelInUseReplacements(setup);

    // 1. This run's system-file backup folder goes when it holds nothing; replaced system files stay.
    if (install.SystemBackupFolderNumber != 0) {
        RemoveIfEmpty(RunFolder(setup, kSystem));
        if (install.SystemBackupsHeld == 1)
            RemoveIfEmpty(KindRoot(setup, kSystem));
    }

    // 2. Installed files, last first; shared components only when no other program counts them.
    for (auto it = install.InstalledFiles.rbegin(); it != install.InstalledFiles.rend(); ++it) {
        const InstalledFile file = ParseInstalledFile(*it);
        if (!file.component) {
            platform::SetAttributes(file.path, FILE_ATTRIBUTE_NORMAL);
            platform::DeleteFilePath(file.path);
            continue;
        }
        std::wstring countPath = file.path;
        if (setup.system.Is64BitWindows && !file.is64 && ContainsNoCase(file.path, f.SystemFolder) &&
            !f.SysWow64Folder.empty())
            countPath = ReplaceAllNoCase(file.path, f.SystemFolder, f.SysWow64Folder);
        if (UpdateSharedDllCount(setup, countPath, file.is64, -1, false) != kSharedDllReachedZero)
            continue;
        const bool wasDisabled = platform::Redirection::IsDisabled();
        const bool wantDisabled = file.is64;
        if (setup.system.Is64BitWindows && wantDisabled != wasDisabled)
            wantDisabled ? platform::Redirection::Disable() : platform::Redirection::Revert();
        platform::SetAttributes(file.path, FILE_ATTRIBUTE_NORMAL);
        if (file.registered)
            UnregisterFile(setup, file.path, file.is64);
        platform::DeleteFilePath(file.path);
        if (setup.system.Is64BitWindows && wantDisabled != wasDisabled)
            wasDisabled ? platform::Redirection::Disable() : platform::Redirection::Revert();
    }

    // 3. Folders setup made, deepest first (only empty ones go).
    for (auto it = install.CreatedFolders.rbegin(); it != install.CreatedFolders.rend(); ++it)
        RemoveIfEmpty(*it);

    // 4. Overwritten files come back; a backup goes only once its file is back and checked.
    if (install.OverwriteFolderNumber != 0) {
        const std::wstring folder = RunFolder(setup, kOverwrite);
        const std::wstring index = JoinPath(folder, kBackupIndexName);
        platform::SetAttributes(index, FILE_ATTRIBUTE_NORMAL);
        platform::SetAttributes(folder, FILE_ATTRIBUTE_NORMAL);
        if (install.OverwriteFolderNumber == 1)
            platform::SetAttributes(KindRoot(setup, kOverwrite), FILE_ATTRIBUTE_NORMAL);
        bool allRestored = true;
        if (const auto bytes = platform::ReadFileBytes(index)) {
            for (const std::wstring& line : SplitFileText(TextFromFileBytes(*bytes))) {
                const std::wstring entry = Trim(line);
                const std::size_t to = ToUpper(entry).find(L"<TO>");
                if (to == std::wstring::npos)
                    continue;
                const std::wstring backup = JoinPath(folder, entry.substr(0, to));
                const std::wstring original = entry.substr(to + 4);
                platform::SetAttributes(original, FILE_ATTRIBUTE_NORMAL);
                if (CopyVerified(setup, backup, original))
                    platform::DeleteFilePath(backup);
                else
                    allRestored = false;
            }
        }
        if (allRestored) {
            platform::DeleteFilePath(index);
            platform::RemoveFolder(folder);
            if (install.OverwriteFolderNumber == 1)
                platform::RemoveFolder(KindRoot(setup, kOverwrite));
        }
    }

    // 5. Temporary support files.
    for (const wchar_t* name : {L"ZEVTEMP.GIF", L"ZEVAnimSupport.EXE", L"ZEVIU.EXE", L"ZEV-SetACL.exe"})
        platform::DeleteFilePath(JoinPath(f.TempFolder, name));
    if (!install.UninstallerTempCopy.empty())
        platform::DeleteFilePath(install.UninstallerTempCopy);
    if (!Trim(f.LoggedOnUserTempFolder).empty())
        platform::DeleteFilePath(JoinPath(f.LoggedOnUserTempFolder, L"ZEV-SetACL.exe"));

    // 6. A program folder that setup made for this install goes with what is directly in it.
    if (install.ProgramPathMade && !f.ProgramFolder.empty()) {
        for (const std::wstring& path : FindFiles(f.ProgramFolder, L"*.*", FindKind::Files, false, false)) {
            if (path == setup.log.InstallLogPath && setup.log.file)
                continue;
            platform::SetAttributes(path, FILE_ATTRIBUTE_NORMAL);
            platform::DeleteFilePath(path);
        }
        RemoveIfEmpty(f.ProgramFolder);
        for (const std::wstring& parent : install.ProgramFolderParents)
            RemoveIfEmpty(parent);
    }

    // 8. The restore point.
    RemoveRestorePoint(setup);
}

} // namespace zev
