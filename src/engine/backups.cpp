/*
 * Keeps copies of files the install replaces so that a failure can put them back. Overwrite
 * backups and system backups each get a numbered run folder under the program folder, with an
 * index file in it. BackupKind's member pointers let one set of helpers reach the matching folder
 * number, open index and record list in InstallState. Backup copies and verifies a file, appends
 * an index line, journals the change and then records it; PutBack reverses one record, and
 * SettleRunFolder rewrites or removes the index afterwards. RollbackInstall undoes a run in a
 * fixed order that ends with the journal, the program folder and the restore point.
 */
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
#include "system/install_journal_file.h"
#include "system/rollback_changes.h"

namespace zev {

namespace {

// Content is compared as well as the size when reading both files is cheap.
constexpr std::uint64_t kCompareContentUpTo = 4 * 1024 * 1024;

// Describes one backup kind by member pointers into InstallState, so every helper below serves
// both kinds. A folder number of 0 means no run folder has been chosen yet.
struct BackupKind {
    const wchar_t* folder;     // "OverwriteFileBackups" or "SystemFileBackups"
    int InstallState::*number; // this run's folder number
    platform::UniqueFile InstallState::*index;
    std::vector<BackupRecord> InstallState::*records;
    // Only system backups tag a 64-bit original with <64BIT> in the index line, and only they
    // renew registration when PutBackAll puts them back.
    bool system;
};

constexpr BackupKind kOverwrite{kOverwriteBackupsFolder, &InstallState::OverwriteFolderNumber,
                                &InstallState::OverwriteIndex, &InstallState::OverwriteBackups, false};
constexpr BackupKind kSystem{kSystemBackupsFolder, &InstallState::SystemBackupFolderNumber,
                             &InstallState::SystemIndex, &InstallState::SystemBackups, true};

std::wstring KindRoot(const Setup& setup, const BackupKind& kind) {
    return JoinPath(setup.folders.ProgramFolder, kind.folder);
}

std::wstring RunFolder(const Setup& setup, const BackupKind& kind) {
    return JoinPath(KindRoot(setup, kind), std::to_wstring(setup.install.*kind.number));
}

// Both kinds use the same index name; for example, with run number 3 the system index is <program
// folder>\SystemFileBackups\3\ovindex.dat.
std::wstring IndexPath(const Setup& setup, const BackupKind& kind) {
    return JoinPath(RunFolder(setup, kind), kBackupIndexName);
}

// A copy counts only when CopyFileRaw succeeded and CompareFileSizes returns 1. Files of up to 4
// MiB are also compared by content; larger ones rely on the size check alone.
bool CopyVerified(Setup& setup, const std::wstring& source, const std::wstring& target) {
    const CopyOutcome copy = CopyFileRaw(setup, source, target, false);
    if (!copy || CompareFileSizes(source, target) != 1)
        return false;
    return *copy.sourceSize > kCompareContentUpTo || SameContent(source, target);
}

// Attributes are cleared first because sealed folders are hidden. The removal's result is ignored,
// so a folder that cannot go simply stays.
void RemoveIfEmpty(const std::wstring& folder) {
    platform::SetAttributes(folder, FILE_ATTRIBUTE_NORMAL);
    platform::RemoveFolder(folder);
}

// Redirection as a component of that bitness needs it (off for a 64-bit one) for as long as this lives.
class ComponentView {
public:
    // Switches only on 64-bit Windows, and only when the current state differs from what the
    // bitness wants. A 64-bit component wants redirection disabled, so when is64 already equals
    // IsDisabled() nothing happens.
    ComponentView(bool is64BitWindows, bool is64)
        : switched_(is64BitWindows && is64 != platform::Redirection::IsDisabled()), disable_(is64) {
        if (switched_)
            Switch(disable_);
    }
    ComponentView(const ComponentView&) = delete;
    ComponentView& operator=(const ComponentView&) = delete;
    // Switches back only if the constructor switched, so a view made in an already matching state
    // leaves redirection alone.
    ~ComponentView() {
        if (switched_)
            Switch(!disable_);
    }

private:
    static void Switch(bool disable) {
        disable ? platform::Redirection::Disable() : platform::Redirection::Revert();
    }
    bool switched_;
    bool disable_;
};

// Picks the run folder number once per run and kind; later calls return at once because the number
// is no longer 0. A missing root gives 1; otherwise the first unused number is taken, so with
// folders 1 and 2 present it makes folder 3.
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

// Opens the kind's index once per run. A new index is journaled before it is created, so a killed
// run can remove it. An existing one, such as an index SettleRunFolder rewrote, first loses its
// read-only attribute.
void OpenIndex(Setup& setup, const BackupKind& kind) {
    platform::UniqueFile& index = setup.install.*kind.index;
    if (index)
        return;
    const std::wstring name = kind.folder;
    const std::wstring path = IndexPath(setup, kind);
    if (!platform::FileExists(path)) {
        JournalChange(setup, JournalKind::Index, path);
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

// A write failure throws; Backup catches it and deletes the copy it just made.
void WriteIndexLine(Setup& setup, const BackupKind& kind, const std::wstring& line) {
    if (!platform::AppendTextLine(setup.install.*kind.index, line + L"\r\n"))
        platform::ThrowLastError(L"The backup index could not be written");
}

// A name in the backup folder that neither a backup nor an original moving there at the restart uses.
std::wstring FreeBackupName(const Setup& setup, const std::wstring& folder, const std::wstring& fileName) {
    // DeferredBackups holds targets of restart moves that have not happened yet. Such a name is
    // free on disk now but taken after the restart, so it counts as used. The comparison ignores
    // case.
    const std::vector<std::wstring>& reserved = setup.install.DeferredBackups;
    // BackupName gets a predicate that tells it whether a candidate name is taken.
    return BackupName(fileName, [&](const std::wstring& candidate) {
        const std::wstring path = JoinPath(folder, candidate);
        return platform::FileExists(path) ||
               std::any_of(reserved.begin(), reserved.end(),
                           [&](const std::wstring& r) { return EqualsNoCase(r, path); });
    });
}

// After a backup went: the index lists the backups still held; a run folder that holds none goes, and
// the root with it when this run made the root.
void SettleRunFolder(Setup& setup, const BackupKind& kind) {
    InstallState& install = setup.install;
    if (install.*kind.number == 0)
        return;
    (install.*kind.index).reset();
    const std::wstring index = IndexPath(setup, kind);
    platform::SetAttributes(index, FILE_ATTRIBUTE_NORMAL);
    const std::vector<BackupRecord>& records = install.*kind.records;
    // The index is rebuilt from the records rather than edited, so the lines of backups already
    // put back disappear. For example, three records with one put back leave a two-line index.
    if (!records.empty()) {
        std::wstring text;
        for (const BackupRecord& record : records)
            text += record.indexLine + L"\r\n";
        platform::WriteFileBytes(index, TextFileBytes(text));
        return;
    }
    platform::DeleteFilePath(index);
    RemoveIfEmpty(RunFolder(setup, kind));
    // Number 1 is what ChooseRunFolder gives when it had to make the root.
    if (install.*kind.number == 1)
        RemoveIfEmpty(KindRoot(setup, kind));
    // Back to 0, so the next backup of this kind chooses and makes a run folder again.
    install.*kind.number = 0;
}

void Backup(Setup& setup, const BackupKind& kind, const std::wstring& filePath, const std::wstring& fileName,
            bool is64, bool unregistered) {
    // The steps run in this order: folder, index, a free name, a verified copy, the index line,
    // the journal record, then the in-memory record.
    ChooseRunFolder(setup, kind);
    OpenIndex(setup, kind);
    const std::wstring name = kind.folder;
    Step(setup, L" - Back up original file to " + name + L" folder");
    const std::wstring folder = RunFolder(setup, kind);
    const std::wstring backupName = FreeBackupName(setup, folder, fileName);
    if (backupName != fileName)
        Step(setup, L" - A file with that name already exists in the backup folder - renaming");
    const std::wstring backup = JoinPath(folder, backupName);
    // An unverified copy is deleted and the folder settled, so no empty run folder is left behind.
    // SetupError 57 tells the caller that the original must stay.
    if (!CopyVerified(setup, filePath, backup)) {
        platform::DeleteFilePath(backup);
        SettleRunFolder(setup, kind);
        throw SetupError(57, L"The backup of " + filePath + L" could not be written");
    }
    // The line reads name<TO>original, with <64BIT> added for a 64-bit system backup. For example,
    // backup X.DLL of C:\App\X.DLL gives X.DLL<TO>C:\App\X.DLL.
    const std::wstring line = backupName + L"<TO>" + filePath + (kind.system && is64 ? L"<64BIT>" : L"");
    try {
        WriteIndexLine(setup, kind, line);
        // On the disk before the original may go: a killed run's next run puts it back from there.
        JournalChange(setup, JournalKind::Backup, backup, filePath, true);
    } catch (...) {
        // The copy goes when its line or journal record fails, so no unrecorded backup is kept.
        platform::DeleteFilePath(backup);
        throw;
    }
    (setup.install.*kind.records).push_back({backup, filePath, line, is64, unregistered});
}

// Copies a held backup back over its file and lets the backup go once the file is back and checked.
// `renewRegistration`: the file in place is unregistered first and the one put back registered again,
// when the install had unregistered the original.
bool PutBack(Setup& setup, const BackupKind& kind, std::size_t at, bool renewRegistration) {
    std::vector<BackupRecord>& records = setup.install.*kind.records;
    // Copied rather than referenced, because the erase below would leave a reference dangling
    // while registration still needs the record.
    const BackupRecord record = records[at];
    // Redirection is switched only for system backups on 64-bit Windows, for as long as the copy
    // and the re-registration run.
    const ComponentView view(kind.system && setup.system.Is64BitWindows, record.is64);
    const bool registration = renewRegistration && record.unregistered;
    if (registration)
        UnregisterFile(setup, record.original, record.is64); // fails harmlessly when nothing is there
    platform::SetAttributes(record.original, FILE_ATTRIBUTE_NORMAL);
    // On failure both the backup file and its record stay, so a later rollback can try again.
    if (!CopyVerified(setup, record.backup, record.original))
        return false;
    // The record goes only after the file is back and checked; SettleRunFolder then drops its line
    // from the index.
    platform::DeleteFilePath(record.backup);
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(at));
    SettleRunFolder(setup, kind);
    // Registration comes after the copy, so it acts on the file that was put back.
    if (registration)
        RegisterFile(setup, record.original, record.is64);
    return true;
}

// Every held backup of this run back in place, last first; what cannot be put back stays held.
void PutBackAll(Setup& setup, const BackupKind& kind) {
    InstallState& install = setup.install;
    // Number 0 means this run made no backups of this kind.
    if (install.*kind.number == 0)
        return;
    // Sealed folders are read-only and hidden.
    platform::SetAttributes(IndexPath(setup, kind), FILE_ATTRIBUTE_NORMAL);
    platform::SetAttributes(RunFolder(setup, kind), FILE_ATTRIBUTE_NORMAL);
    // The root is made visible only when this run made it (number 1); SealBackupFolders had hidden
    // it.
    if (install.*kind.number == 1)
        platform::SetAttributes(KindRoot(setup, kind), FILE_ATTRIBUTE_NORMAL);
    std::vector<BackupRecord>& records = install.*kind.records;
    // The replacements at the restart were taken back: those originals never left.
    std::erase_if(records, [](const BackupRecord& record) {
        if (record.atRestart)
            platform::DeleteFilePath(record.backup);
        return record.atRestart;
    });
    // Last first: when one original was backed up twice, its oldest copy is put back last and ends
    // up in place. Failures stay in the records.
    for (std::size_t at = records.size(); at > 0; --at)
        PutBack(setup, kind, at - 1, kind.system);
    SettleRunFolder(setup, kind);
}

// Component entries carry their bitness and registration; the rest is the path.
struct InstalledFile {
    std::wstring path;
    // Only paths that IsComponentPath accepts carry tags, as written by the copy phase, e.g.
    // C:\App\X.DLL<64BIT><YESREG>.
    bool component = false;
    bool registered = false;
    bool is64 = false;
};

// Each tag is searched case-insensitively and its first occurrence is cut out.
// C:\X.DLL<64BIT><YESREG> becomes path C:\X.DLL with is64 and registered set; a missing tag leaves
// the false default.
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

void RemoveInstalledFile(Setup& setup, const InstalledFile& file) {
    const Folders& f = setup.folders;
    if (!file.component) {
        platform::SetAttributes(file.path, FILE_ATTRIBUTE_NORMAL);
        platform::DeleteFilePath(file.path);
        return;
    }
    // A shared component goes only when no other program counts it any more.
    std::wstring countPath = file.path;
    // On 64-bit Windows, a 32-bit component listed under the system folder has its count kept
    // under SysWow64, e.g. <system folder>\X.DLL becomes <SysWow64 folder>\X.DLL.
    if (setup.system.Is64BitWindows && !file.is64 && ContainsNoCase(file.path, f.SystemFolder) &&
        !f.SysWow64Folder.empty())
        countPath = ReplaceAllNoCase(file.path, f.SystemFolder, f.SysWow64Folder);
    // The count drops by one. Any result other than reaching zero means another program still
    // counts the file, so it stays.
    if (UpdateSharedDllCount(setup, countPath, file.is64, -1, false) != kSharedDllReachedZero)
        return;
    // The view covers both unregistration and deletion, so they see the folder of the file's
    // bitness.
    const ComponentView view(setup.system.Is64BitWindows, file.is64);
    platform::SetAttributes(file.path, FILE_ATTRIBUTE_NORMAL);
    if (file.registered)
        UnregisterFile(setup, file.path, file.is64);
    platform::DeleteFilePath(file.path);
}

} // namespace

void BackupOverwrittenFile(Setup& setup, const std::wstring& filePath, const std::wstring& fileName) {
    Backup(setup, kOverwrite, filePath, fileName, false, false);
}

void BackupSystemFile(Setup& setup, const std::wstring& filePath, const std::wstring& fileName, bool is64,
                      bool unregistered) {
    Backup(setup, kSystem, filePath, fileName, is64, unregistered);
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
    // Nothing is copied now. The target name is reserved through DeferredBackups, so later backups
    // in this folder pick another name.
    if (const unsigned long error = ReplaceAtRestart(setup, filePath, backup); error != 0) {
        Step(setup,
             L" - ERROR: Windows did not accept the move at restart: " + platform::SystemErrorText(error));
        return false;
    }
    setup.install.RestartMoveSources.push_back(filePath);
    setup.install.DeferredBackups.push_back(backup);
    const std::wstring line = backupName + L"<TO>" + filePath + (systemBackup && is64 ? L"<64BIT>" : L"");
    WriteIndexLine(setup, kind, line);
    (setup.install.*kind.records).push_back({backup, filePath, line, is64, false, true});
    return true;
}

// Trusts the newest record, so it must follow the backup of that same original with no backup of
// this kind in between.
void LastBackupReplacedAtRestart(Setup& setup, bool systemBackup) {
    std::vector<BackupRecord>& records =
        systemBackup ? setup.install.SystemBackups : setup.install.OverwriteBackups;
    if (!records.empty())
        records.back().atRestart = true;
}

bool PutBackLastBackup(Setup& setup, bool systemBackup) {
    const BackupKind& kind = systemBackup ? kSystem : kOverwrite;
    const std::vector<BackupRecord>& records = setup.install.*kind.records;
    // A record marked atRestart is never put back here; the original it names has not left its
    // place.
    return !records.empty() && !records.back().atRestart && PutBack(setup, kind, records.size() - 1, true);
}

bool RestoreSystemFile(Setup& setup, const std::wstring& filePath) {
    Step(setup, L" - Restoring file from SystemFileBackups folder to original location");
    const std::vector<BackupRecord>& records = setup.install.SystemBackups;
    std::size_t at = records.size();
    // Searches from the newest record and skips restart records and other paths; the path
    // comparison ignores case.
    while (at > 0 && (records[at - 1].atRestart || !EqualsNoCase(records[at - 1].original, filePath)))
        --at;
    if (at == 0) {
        Step(setup, L" - ERROR: No backup of the file was found");
        return false;
    }
    const std::wstring backup = records[at - 1].backup;
    // renewRegistration is false because the caller registers the file itself.
    if (!PutBack(setup, kSystem, at - 1, false)) {
        Step(setup, L" - ERROR: The file could not be restored; its backup stays in " + backup);
        return false;
    }
    Step(setup, L" - Deleting file from SystemFileBackups folder");
    return true;
}

void CloseBackupIndexes(Setup& setup) {
    // Only the handles that are open are closed and logged.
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
        // Run only for kinds that have a run folder; errors only leave the folders visible.
        platform::SetAttributes(IndexPath(setup, kOverwrite), FILE_ATTRIBUTE_READONLY);
        Step(setup, L" - Make OverwriteFileBackups folder hidden");
        platform::SetAttributes(RunFolder(setup, kOverwrite), FILE_ATTRIBUTE_HIDDEN);
        platform::SetAttributes(KindRoot(setup, kOverwrite), FILE_ATTRIBUTE_HIDDEN);
    }
    if (setup.install.SystemBackupFolderNumber != 0) {
        Step(setup, L" - Make SystemFileBackups index file read-only");
        platform::SetAttributes(IndexPath(setup, kSystem), FILE_ATTRIBUTE_READONLY);
        Step(setup, L" - Make SystemFileBackups folder hidden");
        platform::SetAttributes(RunFolder(setup, kSystem), FILE_ATTRIBUTE_HIDDEN);
        platform::SetAttributes(KindRoot(setup, kSystem), FILE_ATTRIBUTE_HIDDEN);
    }
}

void RollbackInstall(Setup& setup) {
    InstallState& install = setup.install;
    const Folders& f = setup.folders;
    // The handles are closed first, so putting backups back can rewrite or delete the indexes.
    install.OverwriteIndex.reset();
    install.SystemIndex.reset();
    CancelInUseReplacements(setup);

    // What the phases after the files recorded: registry changes (the entry in the list of installed
    // programs among them) and shortcuts.
    RollbackSystemChanges(setup);

    // Installed files, last first, each taken off the list as it is undone; the uninstaller with them.
    if (install.UninstallerPlaced) {
        platform::SetAttributes(install.InstalledUninstallerPath, FILE_ATTRIBUTE_NORMAL);
        platform::DeleteFilePath(install.InstalledUninstallerPath);
        install.UninstallerPlaced = false;
    }
    // Each entry is popped before it is removed, so a repeated call never undoes the same file
    // twice.
    while (!install.InstalledFiles.empty()) {
        const InstalledFile file = ParseInstalledFile(install.InstalledFiles.back());
        install.InstalledFiles.pop_back();
        RemoveInstalledFile(setup, file);
    }

    // System files this run replaced come back, registered as they were; then the run's backup folder
    // goes.
    PutBackAll(setup, kSystem);

    // Folders setup made, deepest first (only empty ones go).
    for (auto it = install.CreatedFolders.rbegin(); it != install.CreatedFolders.rend(); ++it)
        RemoveIfEmpty(*it);
    // Cleared so a repeated rollback does not walk the same folders again.
    install.CreatedFolders.clear();

    // Overwritten files come back.
    PutBackAll(setup, kOverwrite);

    // Temporary support files.
    for (const wchar_t* name : {L"ZEVTEMP.GIF", L"ZEVAnimSupport.EXE", L"ZEVIU.EXE", L"ZEV-SetACL.exe"})
        platform::DeleteFilePath(JoinPath(f.TempFolder, name));
    if (!install.UninstallerTempCopy.empty())
        platform::DeleteFilePath(install.UninstallerTempCopy);
    // The logged-on user's temp folder is only touched when it is set and not blank.
    if (!Trim(f.LoggedOnUserTempFolder).empty())
        platform::DeleteFilePath(JoinPath(f.LoggedOnUserTempFolder, L"ZEV-SetACL.exe"));

    // Everything it recorded is undone.
    EndInstallJournal(setup);
    // This comes after the journal ends, so it removes what is left once every recorded change is
    // undone.
    RemoveProgramFolderMadeBySetup(setup);
    RemoveRestorePoint(setup);
}

void RemoveProgramFolderMadeBySetup(Setup& setup) {
    const InstallState& install = setup.install;
    const std::wstring& folder = setup.folders.ProgramFolder;
    // A folder this run did not make is never emptied here.
    if (!install.ProgramPathMade || folder.empty())
        return;
    // Only the files FindFiles returns here are deleted. Because the log is skipped, the folder
    // can stay until a later call made after the log is gone.
    for (const std::wstring& path : FindFiles(folder, L"*.*", FindKind::Files, false, false)) {
        // The log waits for the failure notice's answer.
        if (EqualsNoCase(path, setup.log.InstallLogPath))
            continue;
        platform::SetAttributes(path, FILE_ATTRIBUTE_NORMAL);
        platform::DeleteFilePath(path);
    }
    RemoveIfEmpty(folder);
    // Parents are tried in their stored order; any that still hold something stay.
    for (const std::wstring& parent : install.ProgramFolderParents)
        RemoveIfEmpty(parent);
}

} // namespace zev
